#include "engine/display/GlyphSheet.hpp"

#include <algorithm>
#include <functional>
#include <vector>

#include <SDL.h>

namespace engine {

namespace {
constexpr int kGap = 1;  // between glyphs on the sheet
}

GlyphSheet& GlyphSheet::shared() {
    static GlyphSheet s;
    return s;
}

std::size_t GlyphSheet::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.face);
    h ^= (static_cast<std::size_t>(k.index) * 0x9E3779B97F4A7C15ull) + (h << 6) + (h >> 2);
    h ^= (static_cast<std::size_t>(k.dx & 0xFF) << 8 | static_cast<std::size_t>(k.dy & 0xFF) |
          static_cast<std::size_t>(k.generation) << 16) * 0xC2B2AE3D27D4EB4Full;
    return h;
}

void GlyphSheet::prepare() {
    if (!sheet_) startSheet();
}

bool GlyphSheet::startSheet() {
    entries_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    sheet_.reset();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    sheet_ = std::make_shared<TextureSheet>(s);
    sheet_->keepPixels(true);  // glyphs come later, after its upload
    return true;
}

const GlyphSheet::Entry* GlyphSheet::find(const text::GlyphSpot& s) const {
    auto it = entries_.find(Key{s.face, s.generation, s.index, s.dx, s.dy});
    return it == entries_.end() ? nullptr : &it->second;
}

GlyphSheet::Entry GlyphSheet::place(const text::GlyphPiece& p) {
    const Key key{p.face, p.generation, p.index, p.dx, p.dy};
    if (auto it = entries_.find(key); it != entries_.end()) return it->second;

    Entry e;
    e.offsetX = p.offsetX;
    e.offsetY = p.offsetY;
    // The ink box: rows from the top and the bottom until one has ink, then in each inked row the
    // columns from both ends until ink, within what the box holds so far.
    auto rowInk = [&](int r) {
        const std::uint8_t* row = p.coverage + static_cast<std::size_t>(r) * p.width;
        return std::find_if(row, row + p.width, [](std::uint8_t v) { return v != 0; }) != row + p.width;
    };
    int y0 = 0, y1 = p.rows - 1;
    while (y0 < p.rows && !rowInk(y0)) ++y0;
    while (y1 > y0 && !rowInk(y1)) --y1;
    int x0 = p.width, x1 = -1;
    for (int r = y0; r < p.rows && r <= y1; ++r) {
        const std::uint8_t* row = p.coverage + static_cast<std::size_t>(r) * p.width;
        for (int c = 0; c < x0; ++c)
            if (row[c]) {
                x0 = c;
                break;
            }
        for (int c = p.width - 1; c > x1; --c)
            if (row[c]) {
                x1 = c;
                break;
            }
    }
    if (x1 < 0) {  // no ink: nothing to draw, ever
        // Such entries take no room on the sheet: the table is bounded on its own.
        if (entries_.size() >= kMaxEntries) startSheet();
        entries_.emplace(key, e);
        return e;
    }
    e.inkX = x0, e.inkY = y0, e.inkW = x1 - x0 + 1, e.inkH = y1 - y0 + 1;
    if (e.inkW > kWidth || e.inkH > kHeight) return e;  // no sheet: not drawable from here

    auto fits = [&] {
        if (!sheet_) return false;
        const int y = shelfX_ + e.inkW > kWidth ? shelfY_ + shelfH_ + kGap : shelfY_;
        return y + e.inkH <= kHeight;
    };
    if (!fits() && !startSheet()) return e;
    if (shelfX_ + e.inkW > kWidth) {  // the next shelf
        shelfY_ += shelfH_ + kGap;
        shelfX_ = shelfH_ = 0;
    }
    e.sheetX = shelfX_, e.sheetY = shelfY_;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(e.inkW) * e.inkH * 4, 0xFF);
    for (int r = 0; r < e.inkH; ++r) {
        const std::uint8_t* src = p.coverage + static_cast<std::size_t>(r + y0) * p.width + x0;
        std::uint8_t* dst = rgba.data() + static_cast<std::size_t>(r) * e.inkW * 4;
        for (int c = 0; c < e.inkW; ++c) dst[c * 4 + 3] = src[c];
    }
    if (!sheet_->replaceRegion(e.sheetX, e.sheetY, e.inkW, e.inkH, rgba.data())) return e;
    e.sheet = sheet_;
    shelfX_ += e.inkW + kGap;
    shelfH_ = std::max(shelfH_, e.inkH);
    entries_.emplace(key, e);
    return e;
}

}  // namespace engine
