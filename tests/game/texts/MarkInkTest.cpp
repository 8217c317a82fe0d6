// Every Arabic text the game shows keeps its vowel marks off its letters and away from the places
// where a dotted twin's dots would be, in the packaged Arabic face, at both asset scales.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MarkInk.hpp"
#include "engine/text/TextLayout.hpp"
#include "TextSources.hpp"

#ifndef ZELVO_ASSETS_DIR
#error "ZELVO_ASSETS_DIR must name the baked asset folder"
#endif

namespace {

using texttest::manifestTexts;
using texttest::sourceTexts;
using texttest::Text;

const std::string kShipped = "Ara Alm Bon";
const std::string kLemonada = "Mark Check Lemonada Bold";

class VowelMarks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The packaged fonts, as the game registers them (with the fallback face).
        ASSERT_TRUE(engine::text::registerDefaultFonts(std::string(ZELVO_ASSETS_DIR) + "/fonts"));
        marktest::registerFamily(kShipped, std::string(ZELVO_ASSETS_DIR) + "/fonts/AraAlmBon.otf");
        marktest::registerFamily(kLemonada, "/usr/share/fonts/opentype/lemonada/Lemonada-Bold.otf");
    }
    static std::string describe(const marktest::Report& r) {
        std::string s;
        for (const auto& f : r.faults)
            s += "\n  " + f.kind + " (" + std::to_string(f.value) + ") on \"" + f.letter + "\" (glyph " + std::to_string(f.markIndex) +
                 ") of \"" + f.line + "\"";
        return s;
    }
};

// The sizes the game draws Arabic at: answer labels (8), puzzle labels (11), quiz questions (13),
// and the larger words of the pages and pictures.
constexpr double kSizes[] = {8, 13, 17};
constexpr double kScales[] = {1, 2};

TEST_F(VowelMarks, EveryTextOfTheGameReadsAsWritten) {
    std::vector<Text> texts = sourceTexts();
    const size_t fromSources = texts.size();
    for (Text& t : manifestTexts()) texts.push_back(std::move(t));
    ASSERT_GT(fromSources, 0u) << "no Arabic found in the game's sources";
    ASSERT_GT(texts.size(), fromSources) << "no Arabic found in the asset manifests";
    std::set<std::string> seen;
    int marks = 0;
    for (const Text& t : texts) {
        if (!seen.insert(t.text).second) continue;
        for (double scale : kScales)
            for (double size : kSizes) {
                const marktest::Report r = marktest::measure(t.text, kShipped, size, scale);
                marks += r.marks;
                EXPECT_TRUE(r.faults.empty()) << t.where << ": \"" << t.text << "\" at size " << size << ", scale "
                                              << scale << describe(r);
            }
    }
    EXPECT_GT(marks, 0) << "the texts carry vowel marks";
}

// No character of any text shows as an empty box: what the Arabic face lacks comes from the
// fallback face, and that has it.
TEST_F(VowelMarks, EveryCharacterOfEveryTextHasAGlyph) {
    std::vector<Text> texts = sourceTexts();
    for (Text& t : manifestTexts()) texts.push_back(std::move(t));
    engine::text::Style st;
    st.family = kShipped;
    st.size = 13;
    for (const Text& t : texts)
        for (double scale : kScales)
            for (const auto& line : engine::text::layout(t.text, st, scale).lines)
                for (const auto& g : line.glyphs)
                    EXPECT_NE(g.index, 0u) << t.where << ": \"" << t.text << "\" has no glyph for the character at byte "
                                           << g.cluster << " of line \"" << line.text << "\"";
}

// The measure tells faces apart: Lemonada Bold's sukuun over the raa of "al-hirbaa" sits on the
// dot a zaay would have there (the word reads "al-jizbaa"); the shipped face keeps it clear.
TEST_F(VowelMarks, TellsAFaceThatMisplacesMarksFromOneThatDoesNot) {
    struct Case {
        std::string family;
        std::string text;
        bool readable;
    };
    const std::vector<Case> cases = {
        {kLemonada, "الحِرْباءُ", false},
        {kLemonada, "تَرْكُ النُّفاياتِ", false},
        {kShipped, "الحِرْباءُ", true},
        {kShipped, "تَرْكُ النُّفاياتِ", true},
        {kShipped, "هَلْ تَرى الحِرْباءُ في كُلِّ اتِّجاهٍ ؟", true},
    };
    for (const Case& c : cases)
        for (double scale : kScales)
            for (double size : kSizes) {
                const marktest::Report r = marktest::measure(c.text, c.family, size, scale);
                SCOPED_TRACE(c.family + ": \"" + c.text + "\" at size " + std::to_string(size) + ", scale " +
                             std::to_string(scale));
                EXPECT_GT(r.marks, 0);
                if (c.readable) EXPECT_TRUE(r.faults.empty()) << describe(r);
                else {
                    bool dot = false;
                    for (const auto& f : r.faults) dot = dot || (f.kind == "dot" && f.letter == "رْ");
                    EXPECT_TRUE(dot) << "the sukuun over the raa should read as a zaay's dot" << describe(r);
                }
            }
}

}  // namespace
