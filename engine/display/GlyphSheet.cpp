#include "engine/display/GlyphSheet.hpp"

#include <algorithm>
#include <vector>

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
constexpr int kGap = 1;  // between glyphs on the sheet

// n pixels of white (bytes R, G, B, A) with the coverage as alpha: sixteen at a time where the
// processor has the instructions for it (a new glyph's ink is a thousand pixels or more).
void whiteWithAlpha(const std::uint8_t* cov, std::uint8_t* rgba, int n) {
    int c = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i white = _mm_set1_epi32(0x00FFFFFF);  // R, G, B 255 and A 0, as bytes in memory
    for (; c + 16 <= n; c += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cov + c));
        // Each coverage byte moved to the top byte of its own 32-bit pixel.
        const __m128i lo = _mm_unpacklo_epi8(zero, a), hi = _mm_unpackhi_epi8(zero, a);
        __m128i* out = reinterpret_cast<__m128i*>(rgba + static_cast<std::size_t>(c) * 4);
        _mm_storeu_si128(out + 0, _mm_or_si128(white, _mm_unpacklo_epi16(zero, lo)));
        _mm_storeu_si128(out + 1, _mm_or_si128(white, _mm_unpackhi_epi16(zero, lo)));
        _mm_storeu_si128(out + 2, _mm_or_si128(white, _mm_unpacklo_epi16(zero, hi)));
        _mm_storeu_si128(out + 3, _mm_or_si128(white, _mm_unpackhi_epi16(zero, hi)));
    }
#endif
    for (; c < n; ++c) {
        std::uint8_t* px = rgba + static_cast<std::size_t>(c) * 4;
        px[0] = px[1] = px[2] = 0xFF;
        px[3] = cov[c];
    }
}
}  // namespace

GlyphSheet& GlyphSheet::shared() {
    static GlyphSheet s;
    return s;
}

std::size_t GlyphSheet::slotOf(const Key& k) {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.face) >> 4;
    h ^= (static_cast<std::uint64_t>(k.index) << 16 | static_cast<std::uint64_t>(k.dx & 0xFF) << 8 |
          static_cast<std::uint64_t>(k.dy & 0xFF)) ^
         static_cast<std::uint64_t>(k.generation) << 40;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 40) & (kSlots - 1);
}

const GlyphSheet::Entry* GlyphSheet::lookup(const Key& k) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = slotOf(k);; i = (i + 1) & (kSlots - 1)) {
        const std::uint16_t at = slots_[i];
        if (at == 0) return nullptr;
        if (keys_[at - 1u] == k) return &entries_[at - 1u];
    }
}

void GlyphSheet::add(const Key& k, const Entry& e) {
    if (slots_.empty()) slots_.assign(kSlots, 0);
    std::size_t i = slotOf(k);
    while (slots_[i] != 0) i = (i + 1) & (kSlots - 1);
    keys_.push_back(k);
    entries_.push_back(e);
    slots_[i] = static_cast<std::uint16_t>(entries_.size());
}

void GlyphSheet::prepare() {
    if (!sheet_) startSheet();
}

bool GlyphSheet::startSheet() {
    keys_.clear();
    entries_.clear();
    if (!slots_.empty()) std::fill(slots_.begin(), slots_.end(), std::uint16_t{0});
    shelfX_ = shelfY_ = shelfH_ = 0;
    sheet_.reset();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    sheet_ = std::make_shared<TextureSheet>(s);
    sheet_->keepPixels(true);  // glyphs come later, after its upload
    return true;
}

const GlyphSheet::Entry* GlyphSheet::find(const text::GlyphSpot& s) const {
    return lookup(Key{s.face, s.generation, s.index, s.dx, s.dy});
}

GlyphSheet::Entry GlyphSheet::place(const text::GlyphPiece& p) {
    const Key key{p.face, p.generation, p.index, p.dx, p.dy};
    if (const Entry* had = lookup(key)) return *had;
    // The table holds kMaxEntries; a full one starts again as a full sheet does (before a glyph
    // is put on the sheet, so no entry is left pointing at a sheet it is not on).
    if (entries_.size() >= kMaxEntries) startSheet();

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
        add(key, e);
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
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(e.inkW) * e.inkH * 4);
    for (int r = 0; r < e.inkH; ++r) {
        const std::uint8_t* src = p.coverage + static_cast<std::size_t>(r + y0) * p.width + x0;
        std::uint8_t* dst = rgba.data() + static_cast<std::size_t>(r) * e.inkW * 4;
        whiteWithAlpha(src, dst, e.inkW);
    }
    if (!sheet_->replaceRegion(e.sheetX, e.sheetY, e.inkW, e.inkH, rgba.data())) return e;
    e.sheet = sheet_;
    shelfX_ += e.inkW + kGap;
    shelfH_ = std::max(shelfH_, e.inkH);
    add(key, e);
    return e;
}

}  // namespace engine
