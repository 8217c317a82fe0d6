/*
 * Keeps a laid-out, rasterised copy of a text and makes it again only when something that shapes
 * it has changed. Setters compare and mark the copy dirty; measuring, hit testing and drawing go
 * through ensure(), which rebuilds layout and texture together. The static texture functions turn
 * a bitmap into a sheet, or overwrite the previous one when nothing else holds it.
 */
#include "engine/display/TextBlock.hpp"

#include <cstring>

#include <SDL.h>

#include "engine/core/Log.hpp"
#include "engine/display/RenderContext.hpp"

namespace engine {

namespace {
// Shared by all blocks. After a change each block finds its builtScale_ different and rebuilds at
// its next ensure().
double gDefaultScale = 1;

// Text is rasterised white and tinted when drawn, so a colour change costs no rasterisation.
constexpr unsigned kWhite = 0xFFFFFF;
}  // namespace

text::Style TextBlock::defaultStyle() {
    text::Style s;
    s.family = "Ara Alm Bon";
    s.direction = text::Direction::RightToLeft;
    s.align = text::Align::Right;
    return s;
}

TextBlock::TextBlock(const std::string& utf8, text::Style style)
    : text_(utf8), style_(std::move(style)) {}

void TextBlock::setDefaultScale(double s) {
    // Zero, negative and NaN values fail this test and leave the former scale in place.
    if (s > 0) gDefaultScale = s;
}
double TextBlock::defaultScale() { return gDefaultScale; }

void TextBlock::setText(const std::string& s) {
    if (s == text_) return;
    text_ = s;
    dirty_ = true;
}

void TextBlock::setStyle(const text::Style& s) {
    const text::Style& o = style_;
    // Colour is left out of the comparison: a style that differs only in colour is still stored
    // below, but causes no rebuild.
    bool same = s.family == o.family && s.size == o.size && s.bold == o.bold && s.align == o.align &&
                s.direction == o.direction && s.leading == o.leading && s.wrapWidth == o.wrapWidth;
    style_ = s;
    if (!same) dirty_ = true;
}

void TextBlock::setFontSize(double size) {
    if (size == style_.size) return;
    style_.size = size;
    dirty_ = true;
}

void TextBlock::setColor(unsigned rgb) { style_.color = rgb & 0xFFFFFF; }

void TextBlock::setWrapWidth(double w) {
    if (w == style_.wrapWidth) return;
    style_.wrapWidth = w;
    dirty_ = true;
}

void TextBlock::setAlign(text::Align a) {
    if (a == style_.align) return;
    style_.align = a;
    dirty_ = true;
}

void TextBlock::setLeading(double l) {
    if (l == style_.leading) return;
    style_.leading = l;
    dirty_ = true;
}

void TextBlock::ensure() const {
    const double scale = defaultScale();
    if (!dirty_ && builtScale_ == scale) return;
    text::Style white = style_;
    white.color = kWhite;
    layout_ = text::layout(text_, white, scale);
    // Moving cache_ gives up this block's own hold, so the use count can be one in the callee.
    // Passing a copy would make it two, and the texture would never be reused.
    cache_ = textureFromBitmap(text::rasterize(layout_, white), scale, std::move(cache_));
    builtScale_ = scale;
    // Cleared even when the texture came out null, so an empty bitmap is not rasterised again
    // every frame.
    dirty_ = false;
    ++rebuilds_;
}

double TextBlock::textWidth() const {
    ensure();
    return layout_.width;
}

double TextBlock::textHeight() const {
    ensure();
    return layout_.height;
}

const text::Layout& TextBlock::currentLayout() const {
    ensure();
    return layout_;
}

Rect TextBlock::localBounds() const {
    ensure();
    return {0, 0, layout_.width, layout_.height};
}

DisplayObject* TextBlock::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

void TextBlock::render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) {
    if (!visible()) return;
    const double a = parentAlpha * alpha();
    if (a <= 0) return;
    // Hidden and fully transparent blocks have returned by now, so drawing them never costs a
    // rebuild.
    ensure();
    if (cache_) ctx.drawTexture(*cache_, toScreen, a, style_.color);
}

TexturePtr TextBlock::textureFromBitmap(const text::Bitmap& bitmap, double scale, TexturePtr reuse) {
    // Only a texture no one else can see changes under its holder's feet.
    if (reuse && reuse.use_count() == 1 && reuse->sheet && reuse->sheet.use_count() == 1 && reuse->scale == scale &&
        reuse->region.x == 0 && reuse->region.y == 0 && reuse->region.width == bitmap.width &&
        reuse->region.height == bitmap.height && bitmap.width > 0 && bitmap.height > 0 &&
        reuse->sheet->replacePixels(bitmap.rgba.data(), bitmap.width, bitmap.height))
        return reuse;
    reuse.reset();  // its GPU copy goes before the new one is made
    return textureFromBitmap(bitmap, scale);
}

TexturePtr TextBlock::textureFromBitmap(const text::Bitmap& bitmap, double scale) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return nullptr;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, bitmap.width, bitmap.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log(std::string("text: cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    // Bitmap rows are packed at four bytes a pixel, so a width of 5 gives 20 bytes. Surface rows
    // start pitch bytes apart, which may be more, hence the copy row by row.
    const size_t row = static_cast<size_t>(bitmap.width) * 4;
    auto* dst = static_cast<unsigned char*>(s->pixels);
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * s->pitch, bitmap.rgba.data() + y * row, row);
    auto sheet = std::make_shared<TextureSheet>(s);
    // Text textures are small; keeping their pixels lets another renderer draw them too.
    sheet->keepPixels(true);
    return Texture::fromSheet(std::move(sheet), scale, "text");
}

}  // namespace engine
