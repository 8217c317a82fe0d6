#include "engine/display/TextField.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/GlyphSheet.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/display/TextBlock.hpp"
#include "engine/text/TextLayout.hpp"

namespace engine {

TextField::TextField(double width, double height, const std::string& text, const std::string& fontName,
                     double fontSize, unsigned color, bool bold)
    : w_(width), h_(height), text_(text), font_(fontName), size_(fontSize), color_(color & 0xFFFFFF),
      bold_(bold) {
    GlyphSheet::shared().prepare();
}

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
    offsetStale_ = true;
    if (multiLine_) invalidate();
}
void TextField::setVAlign(VAlign a) {
    vAlign_ = a;
    offsetStale_ = true;
}
void TextField::setBoxSize(double w, double h) {
    w_ = w;
    h_ = h;
    offsetStale_ = true;
}

text::Style TextField::style() const {
    text::Style st;
    st.family = font_;
    st.size = size_;
    st.color = 0xFFFFFF;
    st.bold = bold_;
    st.align = hAlign_ == HAlign::Left    ? text::Align::Left
               : hAlign_ == HAlign::Right ? text::Align::Right
                                          : text::Align::Center;
    st.direction = text::Direction::LeftToRight;
    return st;
}

// The glyphs' quads, when no two glyphs' ink overlaps inside the bitmap: each pixel of the
// bitmap is then one glyph's coverage or nothing, which its quad draws alike.
bool TextField::placeGlyphs(const text::Layout& lay, const text::Style& st, double scale) {
    // The quads of the last text are filled in again where they are (a counter keeps its count
    // of glyphs, and its quads their sheet).
    size_t n = 0, at = 0;
    boxes_.clear();
    bool ok = true;
    int& w = bitmapW_;
    int& h = bitmapH_;
    GlyphSheet& sheet = GlyphSheet::shared();
    text::forEachGlyphSpot(lay, st, w, h, [&](const text::GlyphSpot& s) {
        if (!ok) return;
        if (2 * at + 2 > kept_.size()) kept_.resize(2 * at + 2);
        KeptGlyph* k = &kept_[2 * at++];
        if (!k[0].same(s)) {
            if (k[1].same(s)) {
                std::swap(k[0], k[1]);
            } else {
                // A glyph on the sheet already needs no coverage looked up (or rendered again).
                const GlyphSheet::Entry* had = sheet.find(s);
                GlyphSheet::Entry placed;
                if (!had) {
                    if (!text::glyphAt(s, [&](const text::GlyphPiece& p) { placed = sheet.place(p); })) {
                        // No coverage: nothing drawn, and nothing kept that could be mistaken for it.
                        return;
                    }
                    had = &placed;
                }
                if (had->inkW > 0 && !had->sheet) {  // not on the sheet now; maybe later
                    ok = false;
                    return;
                }
                k[1] = std::move(k[0]);
                k[0].face = s.face;
                k[0].generation = s.generation;
                k[0].index = s.index;
                k[0].dx = s.dx;
                k[0].dy = s.dy;
                k[0].entry = *had;
            }
        }
        // Kept entries are on a sheet or have no ink (those not on one are never kept).
        const GlyphSheet::Entry* e = &k[0].entry;
        if (e->inkW == 0) return;
        // The ink, cut to the bitmap as rasterize cuts it.
        const int ix = s.x + e->offsetX + e->inkX, iy = s.y + e->offsetY + e->inkY;
        const InkBox b{std::max(0, ix), std::max(0, iy), std::min(w, ix + e->inkW), std::min(h, iy + e->inkH)};
        if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
        for (const InkBox& o : boxes_)
            if (b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1) {
                ok = false;
                return;
            }
        boxes_.push_back(b);
        if (n == glyphs_.size()) glyphs_.emplace_back();
        Texture& t = glyphs_[n++];
        if (t.sheet != e->sheet) t.sheet = e->sheet;
        t.region = {double(e->sheetX + b.x0 - ix), double(e->sheetY + b.y0 - iy), double(b.x1 - b.x0),
                    double(b.y1 - b.y0)};
        t.scale = scale;
        t.frameX = b.x0 / scale;
        t.frameY = b.y0 / scale;
    });
    glyphs_.resize(ok ? n : 0);
    return ok;
}

namespace {

// The three ways a drawn coordinate may be made whole: truncated, floored, rounded half away
// from zero, as int(), std::floor and std::lround give them (the floor kept as the float it is),
// without a library call each.
struct Whole {
    int truncated;
    float floored;
    long rounded;
};
Whole whole(float v) {
    const int t = static_cast<int>(v);
    const float frac = v - static_cast<float>(t);  // exact: v less its whole part
    const long f = t - (frac < 0 ? 1 : 0);
    const long r = t + (frac >= 0.5f ? 1 : frac <= -0.5f ? -1 : 0);
    return {t, static_cast<float>(f), r};
}

// std::round (halves away from zero) without a library call, for what is a plain coordinate.
double roundOf(double v) {
    if (!(std::abs(v) < 1e15)) return std::round(v);
    const double t = static_cast<double>(static_cast<long long>(v));
    const double frac = v - t;  // exact
    return frac >= 0.5 ? t + 1 : frac <= -0.5 ? t - 1 : t;
}

}  // namespace

// The software renderer draws an upright quad as a copy to the rectangle its vertices give,
// cut to whole pixels, and stretches the copy when that rectangle is not the texture's size: the
// bitmap's quad then is stretched, and glyph quads would not be. The glyphs are drawn only where
// the bitmap's quad and each glyph's come out at their own size, the glyphs at their place in
// it whichever way a position is made whole.
bool TextField::glyphsLandAsBitmap(const RenderContext& ctx, const Matrix& m, double scale) const {
    const SDL_FPoint b0 = ctx.outputPoint(m, 0, 0);
    const SDL_FPoint b1 = ctx.outputPoint(m, bitmapW_ / scale, bitmapH_ / scale);
    if (b1.x - b0.x != float(bitmapW_) || b1.y - b0.y != float(bitmapH_)) return false;
    const Whole ox = whole(b0.x), oy = whole(b0.y);
    auto sameShift = [](float at, const Whole& origin, double by) {
        const Whole w = whole(at);
        return w.truncated - origin.truncated == by && w.floored - origin.floored == by &&
               w.rounded - origin.rounded == by;
    };
    for (const Texture& g : glyphs_) {
        const SDL_FPoint p0 = ctx.outputPoint(m, g.frameX, g.frameY);
        const SDL_FPoint p1 =
            ctx.outputPoint(m, g.frameX + g.region.width / scale, g.frameY + g.region.height / scale);
        if (p1.x - p0.x != float(g.region.width) || p1.y - p0.y != float(g.region.height)) return false;
        if (!sameShift(p0.x, ox, roundOf(g.frameX * scale)) || !sameShift(p0.y, oy, roundOf(g.frameY * scale)))
            return false;
    }
    return true;
}

bool TextField::landsAsBitmap(const RenderContext& ctx, const Matrix& m, double scale) {
    if (!landChecked_ || !sameBits(m, landM_) || ctx.scaleX() != landSx_ || ctx.scaleY() != landSy_) {
        landResult_ = glyphsLandAsBitmap(ctx, m, scale);
        landChecked_ = true;
        landM_ = m;
        landSx_ = ctx.scaleX();
        landSy_ = ctx.scaleY();
    }
    return landResult_;
}

void TextField::rebuild(double scale) {
    const text::Style st = style();
    // Laid out into the last layout: a counter's line and glyphs keep their room.
    text::layout(text_, st, scale, layout_);
    const text::Layout& lay = layout_;
    textW_ = lay.width;
    textH_ = lay.height;
    offsetStale_ = true;
    multiLine_ = lay.lines.size() > 1;
    builtScale_ = scale;
    dirty_ = false;
    ++rebuilds_;
    landChecked_ = false;
    // A text that changes is likely to change again (a counter): glyph by glyph from then on.
    glyphMode_ = rebuilds_ > 1 && placeGlyphs(lay, st, scale);
    if (glyphMode_) {
        bitmapStale_ = true;
        return;
    }
    cache_ = TextBlock::textureFromBitmap(text::rasterize(lay, st), scale, std::move(cache_));
}

bool TextField::prepareGlyphs(const std::vector<std::string>& texts) {
    const double scale = builtScale_ > 0 ? builtScale_ : TextBlock::defaultScale();
    const text::Style st = style();
    GlyphSheet& sheet = GlyphSheet::shared();
    text::Layout lay;
    std::size_t bytes = 0;
    bool within = true;
    for (const std::string& s : texts) {
        text::layout(s, st, scale, lay);
        int w = 0, h = 0;
        text::forEachGlyphSpot(lay, st, w, h, [&](const text::GlyphSpot& spot) {
            if (!within || sheet.find(spot)) return;
            if (bytes >= text::kKeptGlyphBytes / 8) {
                within = false;
                return;
            }
            text::glyphAt(spot, [&](const text::GlyphPiece& p) {
                bytes += static_cast<std::size_t>(p.width) * p.rows;
                sheet.place(p);
            });
        });
        if (!within) break;
    }
    return within;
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

// Where the text's bitmap sits in the box (kept: most texts stay where they are, frame after frame).
void TextField::placeInBox() {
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
    offsetX_ = ox;
    offsetY_ = oy;
}

void TextField::render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) {
    if (!visible()) return;
    const double a = parentAlpha * alpha();
    if (a <= 0) return;
    const double scale = ctx.assetScale() > 0 ? ctx.assetScale() : 1;
    if (dirty_ || builtScale_ != scale) rebuild(scale);
    if (offsetStale_) {
        placeInBox();
        offsetStale_ = false;
    }
    Matrix offset;
    offset.tx = offsetX_;
    offset.ty = offsetY_;
    const Matrix m = offset.then(toScreen);
    if (glyphMode_) {
        // A bitmap pixel on an output pixel: the quads draw what the bitmap would.
        if (m.b == 0 && m.c == 0 && m.a * ctx.scaleX() == scale && m.d * ctx.scaleY() == scale &&
            landsAsBitmap(ctx, m, scale)) {
            for (const Texture& g : glyphs_) ctx.drawTexture(g, m, a, color_);
            return;
        }
        if (bitmapStale_) {
            cache_ = TextBlock::textureFromBitmap(text::rasterize(layout_, style()), scale, std::move(cache_));
            bitmapStale_ = false;
        }
    }
    if (cache_) ctx.drawTexture(*cache_, m, a, color_);
}

}  // namespace engine
