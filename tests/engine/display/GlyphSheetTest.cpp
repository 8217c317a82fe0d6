// The shared glyph sheet: glyphs' ink kept once each, white with the coverage as alpha, and a
// new sheet when one is full, the old one keeping what texts drawn from it need.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/display/GlyphSheet.hpp"

using namespace engine;

namespace {

// A glyph image of w x h with a filled rectangle of ink (coverage 1 + (x + y) % 250) inside it.
struct FakeGlyph {
    int w, h, inkX, inkY, inkW, inkH;
    std::vector<std::uint8_t> coverage;
    FakeGlyph(int w_, int h_, int ix, int iy, int iw, int ih) : w(w_), h(h_), inkX(ix), inkY(iy), inkW(iw), inkH(ih) {
        coverage.assign(static_cast<size_t>(w) * h, 0);
        for (int y = iy; y < iy + ih; ++y)
            for (int x = ix; x < ix + iw; ++x) coverage[static_cast<size_t>(y) * w + x] = std::uint8_t(1 + (x + y) % 250);
    }
    text::GlyphPiece piece(unsigned index, int dx = 0) const {
        text::GlyphPiece p;
        p.face = this;
        p.index = index;
        p.dx = dx;
        p.width = w;
        p.rows = h;
        p.coverage = coverage.data();
        return p;
    }
};

// The sheet's pixels under an entry match the glyph's ink: white, alpha = coverage.
void expectInkOnSheet(const GlyphSheet::Entry& e, const FakeGlyph& g) {
    ASSERT_NE(e.sheet, nullptr);
    SDL_Surface* s = e.sheet->surface();
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < e.inkH; ++y)
        for (int x = 0; x < e.inkW; ++x) {
            const auto* px = static_cast<const std::uint8_t*>(s->pixels) + (e.sheetY + y) * s->pitch + (e.sheetX + x) * 4;
            const std::uint8_t want = g.coverage[static_cast<size_t>(e.inkY + y) * g.w + e.inkX + x];
            ASSERT_EQ(px[0] & px[1] & px[2], 255) << x << "," << y;
            ASSERT_EQ(px[3], want) << x << "," << y;
        }
}

TEST(GlyphSheet, KeepsEachGlyphsInkOnceAndOnlyItsInk) {
    GlyphSheet sheet;
    const FakeGlyph g(30, 40, 4, 6, 20, 25);
    const GlyphSheet::Entry e = sheet.place(g.piece(7));
    EXPECT_EQ(e.inkX, 4);
    EXPECT_EQ(e.inkY, 6);
    EXPECT_EQ(e.inkW, 20);
    EXPECT_EQ(e.inkH, 25);
    expectInkOnSheet(e, g);
    const GlyphSheet::Entry again = sheet.place(g.piece(7));
    EXPECT_EQ(again.sheet, e.sheet);
    EXPECT_EQ(again.sheetX, e.sheetX);
    EXPECT_EQ(again.sheetY, e.sheetY);
    EXPECT_EQ(sheet.glyphs(), 1);
    // Another sub-pixel origin is another glyph.
    const GlyphSheet::Entry moved = sheet.place(g.piece(7, 32));
    EXPECT_EQ(sheet.glyphs(), 2);
    EXPECT_TRUE(moved.sheetX != e.sheetX || moved.sheetY != e.sheetY);

    const FakeGlyph blank(10, 10, 0, 0, 0, 0);
    const GlyphSheet::Entry none = sheet.place(blank.piece(3));
    EXPECT_EQ(none.inkW, 0);
    EXPECT_EQ(none.sheet, nullptr);
}

// Preparing makes the first sheet before any glyph needs it, once: what is on it stays.
TEST(GlyphSheet, PreparingMakesTheFirstSheetOnce) {
    GlyphSheet sheet;
    EXPECT_FALSE(sheet.hasSheet());
    sheet.prepare();
    EXPECT_TRUE(sheet.hasSheet());
    const FakeGlyph g(30, 40, 4, 6, 20, 25);
    const GlyphSheet::Entry e = sheet.place(g.piece(7));
    sheet.prepare();
    const GlyphSheet::Entry again = sheet.place(g.piece(7));
    EXPECT_EQ(again.sheet, e.sheet);
    EXPECT_EQ(sheet.glyphs(), 1);
    expectInkOnSheet(again, g);
}

// The ink box is the box of every inked pixel, wherever the extremes lie: in middle rows, in
// one corner, a single pixel, on the image's edges.
TEST(GlyphSheet, TheInkBoxHoldsEveryInkedPixelAndNoMore) {
    struct Shape {
        const char* name;
        int w, h;
        std::vector<std::pair<int, int>> ink;  // (x, y)
    };
    const std::vector<Shape> shapes = {
        {"diagonal", 12, 9, {{2, 1}, {5, 4}, {9, 7}}},
        {"widest in the middle rows", 16, 10, {{7, 2}, {1, 5}, {14, 6}, {8, 8}}},
        {"one pixel", 7, 7, {{6, 6}}},
        {"the corners", 9, 5, {{0, 0}, {8, 4}}},
        {"a ring", 11, 11, {{5, 1}, {1, 5}, {9, 5}, {5, 9}}},
        {"one row", 20, 6, {{3, 3}, {17, 3}}},
    };
    GlyphSheet sheet;
    unsigned index = 0;
    for (const Shape& sh : shapes) {
        FakeGlyph g(sh.w, sh.h, 0, 0, 0, 0);
        int x0 = sh.w, y0 = sh.h, x1 = -1, y1 = -1;
        for (auto [x, y] : sh.ink) {
            g.coverage[static_cast<size_t>(y) * sh.w + x] = std::uint8_t(40 + x + y);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        const GlyphSheet::Entry e = sheet.place(g.piece(index++));
        EXPECT_EQ(e.inkX, x0) << sh.name;
        EXPECT_EQ(e.inkY, y0) << sh.name;
        EXPECT_EQ(e.inkW, x1 - x0 + 1) << sh.name;
        EXPECT_EQ(e.inkH, y1 - y0 + 1) << sh.name;
        expectInkOnSheet(e, g);
    }
}

// Glyphs go side by side without overlapping until the sheet is full; the next starts a new
// sheet, and glyphs on the old one keep their pixels there.
TEST(GlyphSheet, AFullSheetMakesWayForANewOneAndKeepsItsPixels) {
    GlyphSheet sheet;
    const FakeGlyph g(60, 50, 0, 0, 60, 50);
    std::vector<GlyphSheet::Entry> placed;
    unsigned index = 0;
    while (placed.empty() || placed.back().sheet == placed.front().sheet) {
        placed.push_back(sheet.place(g.piece(index++)));
        ASSERT_LT(index, 1000u);
    }
    const auto onFirst = static_cast<int>(placed.size()) - 1;
    EXPECT_GE(onFirst, (GlyphSheet::kWidth / 61) * (GlyphSheet::kHeight / 51));
    for (int i = 0; i < onFirst; ++i) {
        for (int j = 0; j < i; ++j) {
            const auto &a = placed[i], &b = placed[j];
            const bool apart = a.sheetX + a.inkW <= b.sheetX || b.sheetX + b.inkW <= a.sheetX ||
                               a.sheetY + a.inkH <= b.sheetY || b.sheetY + b.inkH <= a.sheetY;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
        EXPECT_LE(placed[i].sheetX + placed[i].inkW, GlyphSheet::kWidth);
        EXPECT_LE(placed[i].sheetY + placed[i].inkH, GlyphSheet::kHeight);
    }
    EXPECT_EQ(sheet.glyphs(), 1) << "the new sheet holds the new glyph only";
    expectInkOnSheet(placed.front(), g);
    expectInkOnSheet(placed[onFirst - 1], g);
    expectInkOnSheet(placed.back(), g);
}

text::GlyphSpot spotOf(const text::GlyphPiece& p) {
    text::GlyphSpot s;
    s.face = p.face;
    s.generation = p.generation;
    s.index = p.index;
    s.dx = p.dx;
    s.dy = p.dy;
    return s;
}

// Each glyph is found as itself, among keys that differ in one part only, until the table is
// full: then a new sheet starts, the glyphs before it are not found, and their entries keep the
// old sheet's pixels.
TEST(GlyphSheet, FindsEachGlyphItHoldsAndStartsAgainWhenTheTableIsFull) {
    GlyphSheet sheet;
    const FakeGlyph small(3, 3, 1, 1, 1, 1), other(3, 3, 0, 0, 2, 1);
    std::vector<text::GlyphPiece> pieces;
    for (unsigned i = 0; pieces.size() < GlyphSheet::kMaxEntries; ++i) {
        text::GlyphPiece p = (i % 2 ? other : small).piece(i / 8 % 300, int(i % 8) * 8);
        p.dy = int(i / 2400) * 16;
        p.generation = i / 8 / 300 % 2;
        pieces.push_back(p);
    }
    std::vector<GlyphSheet::Entry> placed;
    for (const auto& p : pieces) {
        ASSERT_EQ(sheet.find(spotOf(p)), nullptr);
        placed.push_back(sheet.place(p));
    }
    ASSERT_EQ(static_cast<std::size_t>(sheet.glyphs()), GlyphSheet::kMaxEntries);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const GlyphSheet::Entry* e = sheet.find(spotOf(pieces[i]));
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->sheetX, placed[i].sheetX) << i;
        EXPECT_EQ(e->sheetY, placed[i].sheetY) << i;
        EXPECT_EQ(e->inkW, i % 2 ? 2 : 1) << i;
    }
    const text::GlyphPiece more = small.piece(1000);
    const GlyphSheet::Entry next = sheet.place(more);
    EXPECT_EQ(sheet.glyphs(), 1);
    EXPECT_NE(next.sheet, placed.front().sheet);
    EXPECT_EQ(sheet.find(spotOf(pieces.front())), nullptr);
    EXPECT_NE(sheet.find(spotOf(more)), nullptr);
    expectInkOnSheet(placed.front(), small);
    expectInkOnSheet(placed.back(), other);
}

TEST(GlyphSheet, GlyphsWithoutInkAreBounded) {
    GlyphSheet sheet;
    const FakeGlyph blank(8, 8, 0, 0, 0, 0);
    for (unsigned i = 0; i < GlyphSheet::kMaxEntries + 100; ++i) sheet.place(blank.piece(i));
    EXPECT_LE(static_cast<std::size_t>(sheet.glyphs()), GlyphSheet::kMaxEntries);
}

}  // namespace
