// Numbers (a counting score, a clock) are laid out from kept digit advances: with the packaged
// fonts that must give, to the bit, the layout and the glyphs the full shaping path gives.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/TextLayout.hpp"

#ifndef ZELVO_ASSETS_DIR
#error "ZELVO_ASSETS_DIR must name the baked asset folder"
#endif

namespace {

using namespace engine::text;

class DigitsLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(registerDefaultFonts(std::string(ZELVO_ASSETS_DIR) + "/fonts")); }
    void TearDown() override { detail::setDigitsFastPath(true); }
};

bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Empty when equal, else what differs first.
std::string difference(const Layout& a, const Layout& b) {
    if (a.family != b.family) return "family";
    if (!same(a.width, b.width) || !same(a.height, b.height) || !same(a.lineHeight, b.lineHeight) ||
        !same(a.ascent, b.ascent) || !same(a.scale, b.scale))
        return "block metrics";
    if (a.lines.size() != b.lines.size()) return "line count";
    for (size_t i = 0; i < a.lines.size(); ++i) {
        const Line &p = a.lines[i], &q = b.lines[i];
        if (p.text != q.text || !same(p.x, q.x) || !same(p.y, q.y) || !same(p.width, q.width)) return "line";
        if (p.glyphs.size() != q.glyphs.size()) return "glyph count";
        for (size_t k = 0; k < p.glyphs.size(); ++k) {
            const Glyph &g = p.glyphs[k], &h = q.glyphs[k];
            if (g.index != h.index || g.cluster != h.cluster || !same(g.x, h.x) || !same(g.y, h.y) ||
                g.fallback != h.fallback)
                return "glyph " + std::to_string(k);
        }
    }
    return {};
}

Style field(const std::string& family, double size, bool bold) {
    Style s;
    s.family = family;
    s.size = size;
    s.bold = bold;
    s.color = 0xFFFFFF;
    s.align = Align::Center;
    s.direction = Direction::LeftToRight;
    return s;
}

struct Case {
    const char* name;
    Style style;
};

// The game's number fields (the count-up, the score badge, the clock) and an Arabic block.
std::vector<Case> cases() {
    Style arabic;
    arabic.family = "Ara Alm Bon";
    arabic.size = 16;
    return {{"count-up", field("", 22, true)},
            {"badge", field("Arial", 8, true)},
            {"clock", field("sans-serif", 18, true)},
            {"regular", field("sans-serif", 18, false)},
            {"arabic block", arabic}};
}

Layout full(const std::string& t, const Style& s, double scale) {
    detail::setDigitsFastPath(false);
    Layout l = layout(t, s, scale);
    detail::setDigitsFastPath(true);
    return l;
}

TEST_F(DigitsLayout, EveryNumberToTwentyThousandLaysOutAsTheFullPathDoes) {
    for (const Case& c : cases())
        for (double scale : {1.0, 2.0})
            for (int n = 0; n <= 20000; ++n) {
                const std::string t = std::to_string(n);
                const std::string d = difference(layout(t, c.style, scale), full(t, c.style, scale));
                ASSERT_EQ(d, "") << c.name << " at scale " << scale << ": \"" << t << "\"";
            }
}

// Texts that are not digits alone, or that wrap, keep to the full path and still match it.
TEST_F(DigitsLayout, OtherTextsAreLaidOutAsBefore) {
    Style wrapped = field("", 22, true);
    wrapped.wrapWidth = 30;
    const std::vector<std::string> texts = {"", "007", "12 34", "-5", "1.5", "99\n100", "12345678901234567890",
                                            "\xd9\xa1\xd9\xa2", "ab12"};
    for (const Case& c : cases())
        for (double scale : {1.0, 2.0})
            for (const std::string& t : texts) {
                EXPECT_EQ(difference(layout(t, c.style, scale), full(t, c.style, scale)), "") << c.name << ": " << t;
                EXPECT_EQ(difference(layout(t, wrapped, scale), full(t, wrapped, scale)), "") << t;
            }
}

// A layout made into the last one (a counter's, kept from change to change) is the one made
// afresh, whatever came before: more lines, a wider number, another path, no font at all.
TEST_F(DigitsLayout, ALayoutIntoTheLastOneIsTheFreshOne) {
    const std::vector<std::string> texts = {"0",  "5",      "1234", "99\n100", "7",     "",   "ab12",
                                            "20000", "12 34", "10",   "\xd9\xa1\xd9\xa2", "8", "315"};
    for (const Case& c : cases())
        for (double scale : {1.0, 2.0}) {
            Layout kept;
            for (const std::string& t : texts) {
                layout(t, c.style, scale, kept);
                EXPECT_EQ(difference(kept, layout(t, c.style, scale)), "") << c.name << ": " << t;
            }
            layout("42", c.style, 0, kept);
            EXPECT_EQ(difference(kept, layout("42", c.style, 0)), "") << c.name << " at scale 0";
        }
}

// The glyphs drawn from a fast layout are the full path's, pixel for pixel.
TEST_F(DigitsLayout, ANumberRasterisesAsTheFullPathDoes) {
    for (const Case& c : cases())
        for (double scale : {1.0, 2.0})
            for (const char* t : {"0", "1234", "98765", "20000"}) {
                const Bitmap a = rasterize(layout(t, c.style, scale), c.style);
                const Bitmap b = rasterize(full(t, c.style, scale), c.style);
                EXPECT_GT(a.width, 0) << c.name;
                EXPECT_EQ(a.width, b.width);
                EXPECT_EQ(a.height, b.height);
                EXPECT_TRUE(a.rgba == b.rgba) << c.name << " at scale " << scale << ": " << t;
            }
}

// The game's number styles do take the fast path (else the table above proves nothing).
TEST_F(DigitsLayout, TheGamesNumberFacesShapeDigitsPlainly) {
    for (const Case& c : cases())
        for (double scale : {1.0, 2.0})
            EXPECT_TRUE(detail::digitsShapePlainly(c.style, scale)) << c.name << " at scale " << scale;
}

}  // namespace
