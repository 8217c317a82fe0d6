#include "engine/display/TextField.hpp"

#include "engine/display/RenderContext.hpp"
#include "engine/display/TextBlock.hpp"
#include "engine/text/TextLayout.hpp"

namespace engine {

TextField::TextField(double width, double height, const std::string& text, const std::string& fontName,
                     double fontSize, unsigned color, bool bold)
    : w_(width), h_(height), text_(text), font_(fontName), size_(fontSize), color_(color & 0xFFFFFF),
      bold_(bold) {}

void TextField::setText(const std::string& s) {
    if (s == text_) return;
    text_ = s;
    invalidate();
}

void TextField::setFontName(const std::string& s) {
    if (s == font_) return;
    font_ = s;
    invalidate();
}

void TextField::setFontSize(double s) {
    if (s == size_) return;
    size_ = s;
    invalidate();
}

// The texture is white and tinted when drawn: a colour change costs no rasterisation.
void TextField::setColor(unsigned rgb) { color_ = rgb & 0xFFFFFF; }

void TextField::setBold(bool b) {
    if (b == bold_) return;
    bold_ = b;
    invalidate();
}

// Alignment and box size only move the cached texture (the lines of a text with line feeds are
// aligned among themselves too).
void TextField::setHAlign(HAlign a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    if (multiLine_) invalidate();
}
void TextField::setVAlign(VAlign a) { vAlign_ = a; }
void TextField::setBoxSize(double w, double h) {
    w_ = w;
    h_ = h;
}

void TextField::rebuild(double scale) {
    text::Style st;
    st.family = font_;
    st.size = size_;
    st.color = 0xFFFFFF;
    st.bold = bold_;
    st.align = hAlign_ == HAlign::Left    ? text::Align::Left
               : hAlign_ == HAlign::Right ? text::Align::Right
                                          : text::Align::Center;
    st.direction = text::Direction::LeftToRight;
    text::Layout lay = text::layout(text_, st, scale);
    cache_ = TextBlock::textureFromBitmap(text::rasterize(lay, st), scale, std::move(cache_));
    textW_ = lay.width;
    textH_ = lay.height;
    multiLine_ = lay.lines.size() > 1;
    builtScale_ = scale;
    dirty_ = false;
    ++rebuilds_;
}

double TextField::textWidth() {
    if (dirty_) rebuild(builtScale_ > 0 ? builtScale_ : TextBlock::defaultScale());
    return textW_;
}

double TextField::textHeight() {
    if (dirty_) rebuild(builtScale_ > 0 ? builtScale_ : TextBlock::defaultScale());
    return textH_;
}

DisplayObject* TextField::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

void TextField::render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) {
    if (!visible()) return;
    const double a = parentAlpha * alpha();
    if (a <= 0) return;
    const double scale = ctx.assetScale() > 0 ? ctx.assetScale() : 1;
    if (dirty_ || builtScale_ != scale) rebuild(scale);
    if (!cache_) return;
    double ox = 0, oy = 0;
    switch (hAlign_) {
        case HAlign::Left: ox = 0; break;
        case HAlign::Center: ox = (w_ - textW_) / 2; break;
        case HAlign::Right: ox = w_ - textW_; break;
    }
    switch (vAlign_) {
        case VAlign::Top: oy = 0; break;
        case VAlign::Center: oy = (h_ - textH_) / 2; break;
        case VAlign::Bottom: oy = h_ - textH_; break;
    }
    Matrix offset;
    offset.tx = ox;
    offset.ty = oy;
    ctx.drawTexture(*cache_, offset.then(toScreen), a, color_);
}

}  // namespace engine
