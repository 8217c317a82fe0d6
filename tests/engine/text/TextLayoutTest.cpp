/*
 * Checks text layout and rasterizing with real fonts: how text breaks into lines, where lines and
 * glyphs sit, and which pixels come out. Most tests build a Style through a helper, call layout or
 * rasterize, and compare the result with the input or with a second call made another way, not
 * with stored images. Font registrations, the glyph cache switch and the digit fast path switch
 * outlive a single test, so a test that turns a switch off turns it on again. The fixture
 * registers the system fonts before its tests run; the two plain TESTs at the end make their own
 * registrations.
 */
#include "engine/text/TextLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "tests/support/LogCapture.hpp"

namespace fs = std::filesystem;
using namespace engine::text;

namespace {

// Vowelled Arabic in UTF-8, where a letter or vowel mark takes two bytes. Byte offsets such as a
// glyph's cluster therefore run ahead of the count of characters.
const std::string kTurtle = "هَلْ تَعِيشُ السُّلَحْفَاةُ فِي الصَّحْرَاءِ؟";
const std::string kYear = "أُنْشِئَتِ الْمَحْمِيَّةُ عَامَ 1993 لِحِمَايَةِ الْحَيَوَانَاتِ";
// Fifteen words. The space that ends the first literal keeps the words at the seam apart.
const std::string kLong =
    "يَشْرَبُ الْجَمَلُ مَاءً كَثِيرًا مَرَّةً وَاحِدَةً ثُمَّ يَمْشِي أَيَّامًا طَوِيلَةً فِي الصَّحْرَاءِ "
    "دُونَ أَنْ يَشْرَبَ";

// Sizes are in logical pixels, before the scale given to layout. A wrap of 0 means that only line
// feeds break the text, and leading is the extra space between lines, which may be negative.
Style arabic(double size = 16, double wrap = 0, Align align = Align::Right, double leading = 0) {
    Style s;
    s.family = "Ara Alm Bon";
    s.size = size;
    s.wrapWidth = wrap;
    s.align = align;
    s.leading = leading;
    return s;
}

// Latin digits and words, centred in a left-to-right paragraph.
Style centredLatin() {
    Style s;
    s.family = "Liberation Sans";
    s.size = 21;
    s.align = Align::Center;
    s.direction = Direction::LeftToRight;
    return s;
}

// Width of a text laid out on one line.
double oneLineWidth(const std::string& t, Style s, double scale = 1) {
    // The style is a copy, so clearing its width leaves the caller's style as it was. Only the
    // first line is measured, so the text should hold no line feed.
    s.wrapWidth = 0;
    Layout l = layout(t, s, scale);
    return l.lines.empty() ? 0 : l.lines[0].width;
}

// Splits at spaces and line feeds; runs of them yield no empty words, so "a  b\n" gives "a" and
// "b". Going byte by byte is sound for UTF-8, as no byte of a multi-byte character equals a space
// or a line feed.
std::vector<std::string> words(const std::string& t) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\n')) ++i;
        size_t j = i;
        while (j < t.size() && t[j] != ' ' && t[j] != '\n') ++j;
        // After trailing blanks both indices stand at the end of the text, and this check keeps an
        // empty word out.
        if (j > i) out.push_back(t.substr(i, j - i));
        i = j;
    }
    return out;
}

using testsupport::LogCapture;

class TextLayoutTest : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, the parameterized ones included, so in a
    // full run registerSystemFonts must also succeed when called again.
    static void SetUpTestSuite() { ASSERT_TRUE(registerSystemFonts()); }
};

struct WrapCase {
    const char* name;
    std::string text;
    double size, wrap;
    // Makes googletest show the case name in its messages instead of the raw bytes of the struct.
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
};

class WrapTest : public TextLayoutTest, public ::testing::WithParamInterface<WrapCase> {};

// Greedy fill at the allowed breaks: every line fits, no word is lost or split, and the first
// word of the next line would not have fitted on the line before it.
TEST_P(WrapTest, FillsEachLineGreedilyAtWordBreaksWithinTheWidth) {
    const WrapCase& c = GetParam();
    Style st = arabic(c.size, c.wrap);
    Layout l = layout(c.text, st);
    ASSERT_GE(l.lines.size(), 2u) << "case should wrap";
    // With a wrap width set, the block is as wide as that width, even if no line fills it.
    EXPECT_DOUBLE_EQ(l.width, c.wrap);

    std::vector<std::string> joined;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const Line& line = l.lines[i];
        auto w = words(line.text);
        ASSERT_FALSE(w.empty());
        // Words are not split, so a line with a single word may be wider than the wrap width. Only
        // lines with two or more words have to fit.
        if (w.size() > 1) {
            EXPECT_LE(line.width, c.wrap + 1e-6) << "line " << i;
        }
        // The space at a break belongs to neither line, which is why the check below puts one back
        // when it joins them.
        EXPECT_NE(line.text.back(), ' ');
        joined.insert(joined.end(), w.begin(), w.end());
        if (i + 1 < l.lines.size()) {
            // Measures the line with the next word as one string rather than adding two widths, so
            // the space and the shaping across the join count as they would in a real line.
            std::string more = line.text + " " + words(l.lines[i + 1].text).front();
            EXPECT_GT(oneLineWidth(more, st), c.wrap) << "line " << i << " could hold one more word";
        }
    }
    // Comparing the whole sequence catches a word that was lost, repeated, split or moved.
    EXPECT_EQ(joined, words(c.text));
}

// The Latin case also goes through arabic(), so it keeps that family and the right alignment. The
// case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTest,
    ::testing::Values(WrapCase{"question", kTurtle, 16, 150}, WrapCase{"year", kYear, 16, 200},
                      WrapCase{"longNarrow", kLong, 16, 120}, WrapCase{"longWide", kLong, 17, 240},
                      WrapCase{"latin", "the quick brown fox jumps over the lazy dog", 16, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, AWordLongerThanTheWidthStandsAloneOnItsLine) {
    std::string text = "مِنْ الْمُسْتَكْشِفِينَ مَعًا";
    Style st = arabic(16, 0);
    double longWord = oneLineWidth("الْمُسْتَكْشِفِينَ", st);
    // At 0.6 of its own width the middle word cannot fit, alone or with a neighbour, so three
    // words give three lines.
    st.wrapWidth = longWord * 0.6;
    Layout l = layout(text, st);
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[1].text, "الْمُسْتَكْشِفِينَ");
    EXPECT_GT(l.lines[1].width, st.wrapWidth);
    // The right edge stays at the wrap width: a word 100 wide in a width of 60 would start at x =
    // -40.
    EXPECT_NEAR(l.lines[1].x + l.lines[1].width, st.wrapWidth, 0.5);  // overflows to the left
}

struct AlignCase {
    Align align;
    const char* name;
    friend void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }
};

class AlignTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignTest, LinesSitAtTheirAlignedEdgeOfTheWrapWidth) {
    const double wrap = 180;
    Layout l = layout(kLong, arabic(16, wrap, GetParam().align));
    ASSERT_GE(l.lines.size(), 3u);
    for (const Line& line : l.lines) {
        switch (GetParam().align) {
            case Align::Right: EXPECT_NEAR(line.x + line.width, wrap, 0.5) << line.text; break;
            case Align::Center: EXPECT_NEAR(line.x + line.width / 2, wrap / 2, 0.5) << line.text; break;
            case Align::Left: EXPECT_NEAR(line.x, 0, 0.5) << line.text; break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Aligns, AlignTest,
                         ::testing::Values(AlignCase{Align::Right, "right"}, AlignCase{Align::Center, "centre"},
                                           AlignCase{Align::Left, "left"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, WithoutWrapWidthTheBlockIsAsWideAsItsWidestLine) {
    Layout l = layout("قصير\n" + kYear, arabic(16, 0, Align::Right));
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(l.width, std::max(l.lines[0].width, l.lines[1].width));
    // The year sentence is the wider line and so fills the block from 0, while the short line is
    // pushed right until both end at the same edge.
    EXPECT_NEAR(l.lines[1].x, 0, 1e-9);
    EXPECT_NEAR(l.lines[0].x + l.lines[0].width, l.width, 1e-9);
}

// The lines field holds the exact texts expected, in order, without the characters that caused the
// breaks.
struct FeedCase {
    const char* name;
    std::string text;
    double wrap;
    std::vector<std::string> lines;
    friend void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }
};

class LineFeedTest : public TextLayoutTest, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(LineFeedTest, ALineFeedForcesABreakEvenWhenTheTextWouldFit) {
    const FeedCase& c = GetParam();
    Layout l = layout(c.text, arabic(16, c.wrap));
    std::vector<std::string> got;
    for (const Line& line : l.lines) got.push_back(line.text);
    EXPECT_EQ(got, c.lines);
}

// The cases pin the rules at a feed: a space before it is dropped, CR LF counts as one break, two
// feeds in a row leave an empty line between them, a feed at the very end opens no further line,
// and empty text has no lines.
INSTANTIATE_TEST_SUITE_P(
    Feeds, LineFeedTest,
    ::testing::Values(FeedCase{"wideWrap", "هَلْ تَعِيشُ\nالسُّلَحْفَاةُ", 300, {"هَلْ تَعِيشُ", "السُّلَحْفَاةُ"}},
                      FeedCase{"noWrap", "هَلْ تَعِيشُ\nالسُّلَحْفَاةُ", 0, {"هَلْ تَعِيشُ", "السُّلَحْفَاةُ"}},
                      FeedCase{"spaceBeforeFeed", "هَلْ \nتَعِيشُ", 300, {"هَلْ", "تَعِيشُ"}},
                      FeedCase{"crlf", "هَلْ\r\nتَعِيشُ", 300, {"هَلْ", "تَعِيشُ"}},
                      FeedCase{"emptyLine", "هَلْ\n\nتَعِيشُ", 300, {"هَلْ", "", "تَعِيشُ"}},
                      FeedCase{"trailingFeed", "هَلْ تَعِيشُ\n", 300, {"هَلْ تَعِيشُ"}},
                      FeedCase{"empty", "", 300, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The four digits of a year keep their reading order inside right-to-left Arabic.
TEST_F(TextLayoutTest, WesternDigitsInsideArabicComeOutInReadingOrder) {
    for (double scale : {1.0, 2.0}) {
        Layout l = layout(kYear, arabic(16), scale);
        ASSERT_EQ(l.lines.size(), 1u);
        const Line& line = l.lines[0];
        std::vector<std::pair<double, char>> digits;
        // These start values make the last check fail if no glyph of the first letter or of the
        // year turns up, since -1 is not greater than 1e9.
        double firstWordX = -1, yearX = 1e9;
        for (const Glyph& g : line.glyphs) {
            // The cluster is a byte offset into the line's text. Digits are single bytes in UTF-8,
            // so this byte is the whole character.
            char c = line.text[g.cluster];
            if (c >= '0' && c <= '9') {
                digits.push_back({g.x, c});
                yearX = std::min(yearX, g.x);
            }
            // Several glyphs can share the first cluster, a letter and its marks for instance, so
            // the rightmost of them is kept.
            if (g.cluster == 0) firstWordX = std::max(firstWordX, g.x);
        }
        // Sorting by x gives the order seen on screen from left to right, whatever order the
        // glyphs have in the array.
        std::sort(digits.begin(), digits.end());
        std::string order;
        for (auto& d : digits) order += d.second;
        EXPECT_EQ(order, "1993") << "scale " << scale;
        // Right to left: the sentence's first letter is right of the year.
        EXPECT_GT(firstWordX, yearX);
    }
}

// Latin punctuation inside Arabic, which the Arabic face lacks, is drawn from the fallback face:
// a real glyph with ink where it stands, beside Arabic letters drawn from the Arabic face.
TEST_F(TextLayoutTest, CharactersTheArabicFaceLacksComeFromTheFallbackFace) {
    struct Case {
        std::string text;
        char punctuation;
    };
    for (const Case& c : {Case{"أَسْرِعْ!", '!'}, Case{"الوَقْتُ.", '.'}, Case{"بِأَنَّهُ:", ':'}})
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(c.text + " at scale " + std::to_string(scale));
            Layout l;
            // The layout comes back from the same call, so the glyph positions below belong to
            // exactly these pixels.
            Bitmap b = rasterize(c.text, arabic(16), scale, &l);
            ASSERT_EQ(l.lines.size(), 1u);
            int fromFallback = 0, arabicLetters = 0;
            for (const Glyph& g : l.lines[0].glyphs) {
                // Index 0 is the glyph a font draws for a character it does not have.
                EXPECT_NE(g.index, 0u) << "an empty box at byte " << g.cluster;
                const bool punct = l.lines[0].text[g.cluster] == c.punctuation;
                // Checks both directions: the punctuation must come from the fallback face, and no
                // Arabic letter may.
                EXPECT_EQ(g.fallback, punct) << "byte " << g.cluster;
                if (!punct) {
                    ++arabicLetters;
                    continue;
                }
                ++fromFallback;
                // Ink in the glyph's own column band (it is the leftmost glyph: it ends the line).
                const int x0 = static_cast<int>(std::floor((l.lines[0].x + g.x) * scale));
                // Counts pixels more than half opaque in a band four logical pixels wide, clipped
                // to the bitmap. At scale 2 the band is 8 columns. The glyph's x is relative to
                // its line, so x0 adds the line's x before scaling.
                int ink = 0;
                for (int y = 0; y < b.height; ++y)
                    for (int x = std::max(0, x0); x < std::min(b.width, x0 + static_cast<int>(4 * scale)); ++x)
                        ink += b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3] > 128;
                EXPECT_GT(ink, 0);
            }
            EXPECT_EQ(fromFallback, 1);
            EXPECT_GT(arabicLetters, 2);
        }
}

// "؟" after a space must not wrap alone: pick the width where the words fit exactly but the
// question mark does not, so a break at every space would leave it on its own line.
TEST_F(TextLayoutTest, ArabicQuestionMarkNeverStandsAloneAtALineStart) {
    // This string hides the words() helper for the rest of the test.
    const std::string words = "هَلْ تَعِيشُ السُّلَحْفَاةُ فِي الصَّحْرَاءِ";
    const std::string text = words + " ؟";
    Style st = arabic(16);
    const double fitsWords = oneLineWidth(words, st);
    // The space and the mark must add more than 1, so that the width of fitsWords + 0.5 below is
    // still too narrow for them.
    ASSERT_GT(oneLineWidth(text, st), fitsWords + 1);
    // The first two widths hold all the words but not the mark, so the last word has to move down
    // with it. The two smaller ones try the same rule where the words themselves wrap.
    for (double wrap : {fitsWords, fitsWords + 0.5, fitsWords * 0.7, fitsWords * 0.45}) {
        st.wrapWidth = wrap;
        Layout l = layout(text, st);
        ASSERT_GE(l.lines.size(), 2u) << wrap;
        // rfind with position 0 can match only at the start of the line, so a result of 0 means
        // the line begins with the mark.
        for (const Line& line : l.lines) EXPECT_NE(line.text.rfind("؟", 0), 0u) << "wrap " << wrap;
        const std::string& last = l.lines.back().text;
        EXPECT_GT(last.size(), std::string("؟").size());
        // The Arabic question mark takes two bytes in UTF-8, hence the last two bytes of the line.
        EXPECT_EQ(last.substr(last.size() - 2), "؟");
    }
}

struct HeightCase {
    const char* name;
    std::string text;
    double leading;
    size_t lines;
    friend void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }
};

class HeightTest : public TextLayoutTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(HeightTest, HeightIsLinesTimesLineHeightPlusLeadings) {
    const HeightCase& c = GetParam();
    Layout l = layout(c.text, arabic(16, 200, Align::Right, c.leading));
    ASSERT_EQ(l.lines.size(), c.lines);
    double n = static_cast<double>(c.lines);
    // Leading stands between lines and not after the last: three lines with leading 3 add 6, and
    // two lines with leading -1 lose 1. Line i therefore starts at i times the line height plus
    // leading.
    EXPECT_NEAR(l.height, n * l.lineHeight + (n - 1) * c.leading, 1e-9);
    for (size_t i = 0; i < l.lines.size(); ++i)
        EXPECT_NEAR(l.lines[i].y, static_cast<double>(i) * (l.lineHeight + c.leading), 1e-9);
}

// The first three cases are short enough to break only at their feeds. The count of 4 in the last
// one rests on the measured widths of the Arabic font, so another font file may change it.
INSTANTIATE_TEST_SUITE_P(Heights, HeightTest,
                         ::testing::Values(HeightCase{"one", "هَلْ تَعِيشُ", 0, 1},
                                           HeightCase{"twoTight", "هَلْ\nتَعِيشُ", -1, 2},
                                           HeightCase{"threeLoose", "هَلْ\nتَعِيشُ\nهنا", 3, 3},
                                           HeightCase{"wrappedTight", kLong, -1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The Arabic font stores a positive descender: a line must still be taller than the letters
// reach (about twice the size), not the small height FreeType reports for it.
TEST_F(TextLayoutTest, ArabicLineHeightCoversAscenderAndDescender) {
    Layout ar = layout("هَلْ", arabic(16));
    // At size 16 this asks for a line taller than 24, with more than 14.4 of it above the
    // baseline.
    EXPECT_GT(ar.lineHeight, 16 * 1.5);
    EXPECT_GT(ar.ascent, 16 * 0.9);
    Style sans;
    sans.size = 20;
    Layout la = layout("Hg", sans);
    EXPECT_NEAR(la.lineHeight, 20 * 1.15, 0.1);  // ascender + descender + line gap
}

TEST_F(TextLayoutTest, SameLogicalLayoutAtScaleOneAndTwo) {
    for (const std::string& text : {kTurtle, kYear, kLong, std::string("Score 12300")}) {
        Style st = arabic(16, 170);
        // Only the Latin sample starts with the byte 'S', so it alone gets a Latin family.
        if (text[0] == 'S') st.family = "Arial";
        Layout a = layout(text, st, 1), b = layout(text, st, 2);
        // Stops the test on a mismatch, because the loop below uses the first layout's line count
        // to index the second.
        ASSERT_EQ(a.lines.size(), b.lines.size()) << text;
        EXPECT_NEAR(a.width, b.width, 0.5);
        EXPECT_NEAR(a.height, b.height, 0.5);
        for (size_t i = 0; i < a.lines.size(); ++i) {
            EXPECT_EQ(a.lines[i].text, b.lines[i].text);
            EXPECT_NEAR(a.lines[i].width, b.lines[i].width, 0.5) << a.lines[i].text;
            EXPECT_NEAR(a.lines[i].x, b.lines[i].x, 0.5) << a.lines[i].text;
        }
    }
}

TEST_F(TextLayoutTest, RasterizedBitmapHasTheLayoutSizeAndColouredInkWhereTheLinesAre) {
    const unsigned color = 0x3366CC;
    Style st = arabic(16, 0, Align::Right, -1);
    // Ten more than the long line needs, so that the feed is the only break and the bitmap is as
    // wide as the wrap width.
    st.wrapWidth = oneLineWidth(kYear, st) + 10;
    st.color = color;
    for (double scale : {1.0, 2.0}) {
        Layout l;
        Bitmap b = rasterize("قصير\n" + kYear, st, scale, &l);
        ASSERT_EQ(l.lines.size(), 2u);
        // The size is rounded up to whole pixels. Taking off 1e-6 first keeps a product such as
        // 200.0000001 at 200 instead of adding an empty column.
        ASSERT_EQ(b.width, static_cast<int>(std::ceil(l.width * scale - 1e-6)));
        ASSERT_EQ(b.height, static_cast<int>(std::ceil(l.height * scale - 1e-6)));
        ASSERT_EQ(b.rgba.size(), static_cast<size_t>(b.width) * b.height * 4);

        // Ink per line band; the short first line is right-aligned, so left of it is blank.
        int ink[2] = {0, 0}, strayInk = 0;
        // Leaves a margin of two logical pixels left of the short line, so that soft edges or a
        // slight overhang do not count as stray ink.
        const int shortLeft = static_cast<int>(std::floor(l.lines[0].x * scale)) - 2 * static_cast<int>(scale);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
                if (p[3] == 0) continue;
                // The colour is not multiplied by alpha: even a faintly covered pixel carries the
                // full 33, 66, CC, and only its alpha is lower.
                EXPECT_EQ((p[0] << 16) | (p[1] << 8) | p[2], static_cast<int>(color));
                int band = y < (l.lines[1].y * scale) ? 0 : 1;
                ++ink[band];
                // Only the top 80% of the first line is searched, as marks of the long line below
                // may reach up into the rest.
                if (band == 0 && x < shortLeft && y < l.lines[0].y * scale + l.lineHeight * scale * 0.8)
                    ++strayInk;
            }
        // Ink covers an area, so the minimum grows with the square of the scale: 20 pixels at
        // scale 1 and 80 at scale 2.
        EXPECT_GT(ink[0], 20 * scale * scale) << "scale " << scale;
        EXPECT_GT(ink[1], 4 * ink[0] / 2) << "the long line carries more ink";
        EXPECT_EQ(strayInk, 0);
    }
}

// Kept glyphs are reused at every sub-pixel origin they were rendered at: a text drawn from
// them, alone or after texts that share its glyphs at other origins, has the very bytes of the
// same text with every glyph rendered afresh.
TEST_F(TextLayoutTest, KeptGlyphsDrawTheSameBytesAsGlyphsRenderedAfresh) {
    const Style latin = centredLatin();
    Style boldLatin = latin;
    boldLatin.bold = true;
    boldLatin.size = 13.5;
    struct Case {
        std::string text;
        Style style;
    };
    // Neighbouring cases repeat glyphs in other places, as "120" and "201" do, so that a glyph
    // kept for one text is asked for again at another origin. Fractional sizes and different
    // alignments vary the origins further.
    const std::vector<Case> cases = {
        {"0", latin},
        {"120", latin},
        {"201", latin},
        {"1209 3487 56", latin},
        {"9999", boldLatin},
        {"Score: 408!", boldLatin},
        {kTurtle, arabic(16)},
        {kYear, arabic(17.5, 150, Align::Center, -1)},
        {kLong, arabic(15, 200, Align::Left, 2)},
        {"أَسْرِعْ!", arabic(22)},
    };
    for (double scale : {1.0, 2.0}) {
        // The reference bitmaps must all be made while the cache is off. It is turned on again
        // before the first check, so a failed assertion cannot leave it off for later tests.
        setGlyphCacheEnabled(false);
        std::vector<Bitmap> fresh;
        for (const Case& c : cases) fresh.push_back(rasterize(c.text, c.style, scale));
        setGlyphCacheEnabled(true);
        for (int pass = 0; pass < 2; ++pass)  // glyphs kept first, then drawn from what was kept
            for (size_t i = 0; i < cases.size(); ++i) {
                SCOPED_TRACE(cases[i].text + " at scale " + std::to_string(scale) + ", pass " +
                             std::to_string(pass));
                const Bitmap b = rasterize(cases[i].text, cases[i].style, scale);
                // Two empty bitmaps would compare as equal, so the reference must have some width.
                ASSERT_GT(fresh[i].width, 0);
                EXPECT_EQ(b.width, fresh[i].width);
                EXPECT_EQ(b.height, fresh[i].height);
                EXPECT_TRUE(b.rgba == fresh[i].rgba) << "the pixels differ";
            }
    }
}

// The spots of a layout lead to the very glyphs forEachGlyph hands out, in its order: same
// glyph, origin and place, and a spot's glyph keeps its place from the spot's pixel.
TEST_F(TextLayoutTest, EachGlyphSpotLeadsToTheGlyphBlitThere) {
    const Style latin = centredLatin();
    for (double scale : {1.0, 2.0})
        for (const auto& [text, style] : std::vector<std::pair<std::string, Style>>{
                 {"1209 3487", latin}, {"Score: 408!", latin}, {kTurtle, arabic(16)}, {kLong, arabic(15, 200)}}) {
            SCOPED_TRACE(text);
            const Layout l = layout(text, style, scale);
            // The reference list, in drawing order. Both walks also report the bitmap size through
            // their reference arguments, and the sizes must agree.
            std::vector<GlyphPiece> blit;
            int w = 0, h = 0;
            ASSERT_TRUE(forEachGlyph(l, style, w, h, [&](const GlyphPiece& p) { blit.push_back(p); }));
            std::vector<GlyphPiece> viaSpots;
            int sw = 0, sh = 0;
            ASSERT_TRUE(forEachGlyphSpot(l, style, sw, sh, [&](const GlyphSpot& s) {
                // The checks inside run only if glyphAt hands out a glyph; a spot that leads to
                // none shows up later as a difference in the list sizes.
                glyphAt(s, [&](const GlyphPiece& p) {
                    EXPECT_EQ(p.face, s.face);
                    EXPECT_EQ(p.index, s.index);
                    EXPECT_EQ(p.dx, s.dx);
                    EXPECT_EQ(p.dy, s.dy);
                    // The offsets run from the spot's pixel to the glyph's corner: a spot at x =
                    // 40 with an offset of 2 puts the glyph at 42.
                    EXPECT_EQ(p.x, s.x + p.offsetX);
                    EXPECT_EQ(p.y, s.y + p.offsetY);
                    viaSpots.push_back(p);
                });
            }));
            EXPECT_EQ(sw, w);
            EXPECT_EQ(sh, h);
            ASSERT_EQ(viaSpots.size(), blit.size());
            // Keeps the comparison from passing on an empty or nearly empty list.
            ASSERT_GT(blit.size(), 3u);
            for (size_t i = 0; i < blit.size(); ++i) {
                EXPECT_EQ(viaSpots[i].index, blit[i].index);
                EXPECT_EQ(viaSpots[i].x, blit[i].x);
                EXPECT_EQ(viaSpots[i].y, blit[i].y);
                EXPECT_EQ(viaSpots[i].width, blit[i].width);
                EXPECT_EQ(viaSpots[i].rows, blit[i].rows);
            }
        }
}

// A face without digits draws numbers from the fallback face: such a style never takes the
// kept-advances way for digits, and its numbers lay out as the full path lays them out.
TEST_F(TextLayoutTest, DigitsAFaceLacksKeepToTheFullPath) {
    // The test needs this font on the machine and stops here if it is not installed.
    const std::string path = "/usr/share/fonts/truetype/noto/NotoSansLinearB-Regular.ttf";
    ASSERT_TRUE(fs::exists(path));
    ASSERT_TRUE(registerFont("No Digits", path));
    Style s;
    s.family = "No Digits";
    s.size = 20;
    s.direction = Direction::LeftToRight;
    EXPECT_FALSE(detail::digitsShapePlainly(s, 1));
    Style latin = s;
    latin.family = "Liberation Sans";
    // The same style with a family that has digits must qualify, which shows that the refusal
    // above is due to the face and not to size or direction.
    EXPECT_TRUE(detail::digitsShapePlainly(latin, 1));
    for (const char* t : {"7", "42", "1234", "90210"}) {
        const Layout fast = layout(t, s, 1);
        detail::setDigitsFastPath(false);
        const Layout full = layout(t, s, 1);
        // Turned on again before any assertion can end the test, so that later tests do not run
        // with the fast path off.
        detail::setDigitsFastPath(true);
        ASSERT_EQ(fast.lines.size(), 1u);
        ASSERT_EQ(fast.lines[0].glyphs.size(), full.lines[0].glyphs.size());
        for (size_t i = 0; i < full.lines[0].glyphs.size(); ++i) {
            EXPECT_TRUE(fast.lines[0].glyphs[i].fallback) << t;
            EXPECT_EQ(fast.lines[0].glyphs[i].index, full.lines[0].glyphs[i].index);
            // Exact equality is meant here: with the fast path refused, both layouts should take
            // the same steps and reach the same numbers.
            EXPECT_EQ(fast.lines[0].glyphs[i].x, full.lines[0].glyphs[i].x);
        }
        EXPECT_EQ(fast.width, full.width);
    }
}

TEST_F(TextLayoutTest, EmptyTextGivesAnEmptyBitmap) {
    Layout l;
    Bitmap b = rasterize("", arabic(), 2, &l);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 0);
    EXPECT_TRUE(b.rgba.empty());
    EXPECT_DOUBLE_EQ(l.height, 0);
}

TEST_F(TextLayoutTest, SystemFontNamesMapToLiberationSansSilently) {
    LogCapture log;
    for (const char* name : {"Arial", "sans-serif", "_sans", "", "Liberation Sans"})
        EXPECT_EQ(resolveFamily(name), "Liberation Sans") << name;
    // A registered family resolves to itself, so only the other names are mapped to Liberation
    // Sans.
    EXPECT_EQ(resolveFamily("Ara Alm Bon"), "Ara Alm Bon");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TextLayoutTest, UnknownFamilyFallsBackToLiberationSansWithOneLogLine) {
    // Must exist before the first use of the unknown name. Both layout and resolveFamily look the
    // name up, yet one line is expected, so the notice comes once per name and not once per
    // lookup.
    LogCapture log;
    Style st;
    st.family = "Zelvo Fancy Script";
    Layout fallback = layout("Score 42", st);
    EXPECT_EQ(resolveFamily("Zelvo Fancy Script"), "Liberation Sans");
    EXPECT_EQ(fallback.family, "Liberation Sans");
    st.family = "Liberation Sans";
    // Equal widths show that the text was really measured with the fallback face, not just
    // labelled with its name.
    EXPECT_DOUBLE_EQ(fallback.width, layout("Score 42", st).width);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Zelvo Fancy Script"), std::string::npos);
}

TEST_F(TextLayoutTest, BoldSelectsTheBoldFace) {
    Style st;
    st.family = "Arial";
    st.size = 20;
    double regular = layout("Score", st).width;
    st.bold = true;
    double bold = layout("Score", st).width;
    EXPECT_GT(bold, regular + 0.5);
}

TEST_F(TextLayoutTest, LeftToRightFieldsKeepLatinOrder) {
    Style st;
    st.family = "Arial";
    st.direction = Direction::LeftToRight;
    Layout l = layout("AB 12", st);
    ASSERT_EQ(l.lines.size(), 1u);
    const auto& g = l.lines[0].glyphs;
    ASSERT_EQ(g.size(), 5u);
    // One glyph for each of the five bytes, with clusters rising strictly, means that nothing was
    // reordered, merged or dropped.
    for (size_t i = 1; i < g.size(); ++i) EXPECT_GT(g[i].cluster, g[i - 1].cluster);
}

TEST(TextFonts, RegisteringANonFontFailsAndLogs) {
    LogCapture log;
    EXPECT_FALSE(registerFont("Broken", "/nonexistent/font.ttf"));
    std::string notAFont = std::string(ZELVO_SOURCE_DIR) + "/CMakeLists.txt";
    EXPECT_FALSE(registerFont("Broken", notAFont));
    // A folder in the font's place threw out of the stream read.
    EXPECT_FALSE(registerFont("Broken", std::string(ZELVO_SOURCE_DIR) + "/tests"));
    EXPECT_FALSE(hasFont("Broken"));
    // One line for each refused path: the missing file, the file that is not a font, and the
    // folder. None of them may leave the family registered.
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST(TextFonts, DefaultFontsComeFromThePackagedFolder) {
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("zelvo_fonts_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    EXPECT_FALSE(registerDefaultFonts(dir.string()));  // nothing there yet
    // The copy carries the file name the loader looks for. Its content is a TrueType font despite
    // the .otf ending, so registration has to go by the content.
    fs::copy_file("/usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf", dir / "AraAlmBon.otf");
    for (const char* f : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"})
        fs::copy_file(fs::path("/usr/share/fonts/truetype/liberation2") / f, dir / f);
    EXPECT_TRUE(registerDefaultFonts(dir.string()));
    EXPECT_TRUE(hasFont("Ara Alm Bon"));
    EXPECT_TRUE(hasFont("Liberation Sans"));
    EXPECT_EQ(layout(kTurtle, arabic()).lines.size(), 1u);
    // The checks above do not end the test when they fail, so the folder is still removed. A
    // leftover would matter, as copy_file refuses to overwrite an existing file by default.
    fs::remove_all(dir);
}

}  // namespace
