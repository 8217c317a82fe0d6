// The house spellings hold in every Arabic text of the game, and the reserve's name keeps its
// words together on one line wherever a text wraps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextSources.hpp"
#include "engine/text/TextLayout.hpp"

namespace {

using texttest::Text;

const std::string kNbsp = "\u00a0";
const std::string kWadi = "وادي";

std::vector<Text> allTexts() {
    std::vector<Text> all = texttest::sourceTexts();
    for (Text& t : texttest::manifestTexts()) all.push_back(std::move(t));
    return all;
}

// Spellings that the game writes one way only: what is written wrongly, and how it is written.
TEST(Spellings, EveryTextUsesTheHouseForms) {
    struct Rule {
        std::string wrong, right;
    };
    const std::vector<Rule> rules = {
        // the imperative of lamasa "touch": one form everywhere
        {"اِلْمَسْ", "اِلْمِسْ"},
        {"المُسِ", "الْمِسِ"},
        {"المُسْ", "الْمِسْ"},
        {"اُلْمُسْ", "اِلْمِسْ"},
        // the term children learn for an endangered species
        {"مُهَدَّدٌ عالَمِيًّا", "مُهَدَّدٌ بِالانْقِراضِ"},
        {"بِمَحْمِيَّةِ", "في مَحْمِيَّةِ"},
    };
    const std::vector<Text> texts = allTexts();
    ASSERT_FALSE(texts.empty());
    for (const Text& t : texts)
        for (const Rule& r : rules)
            EXPECT_EQ(t.text.find(r.wrong), std::string::npos)
                << t.where << ": \"" << t.text << "\" writes \"" << r.wrong << "\"; write \"" << r.right << "\"";
}

// "وادي" followed by the valley's name is joined by a no-break space in every text.
TEST(Spellings, TheValleysTwoWordsAreJoinedByANoBreakSpace) {
    int named = 0;
    for (const Text& t : allTexts()) {
        for (size_t at = t.text.find(kWadi); at != std::string::npos; at = t.text.find(kWadi, at + 1)) {
            const size_t after = at + kWadi.size();
            if (t.text.find("الزَّيْتون", after) > after + 3) continue;  // another valley, or none
            ++named;
            EXPECT_EQ(t.text.compare(after, kNbsp.size(), kNbsp), 0)
                << t.where << ": \"" << t.text << "\" separates the valley's words with a breaking space";
        }
    }
    EXPECT_GT(named, 0) << "the game names its reserve";
}

// However narrow the line, the layout never ends a line between words joined by a no-break space.
TEST(Spellings, ANoBreakSpaceHoldsItsWordsOnOneLine) {
    ASSERT_TRUE(engine::text::registerSystemFonts());
    const std::string name = "مَحْمِيَّةِ وادي" + kNbsp + "الزَّيْتونِ";
    for (double wrap : {1.0, 40.0, 80.0}) {
        engine::text::Style st;
        st.family = "Ara Alm Bon";
        st.size = 13;
        st.wrapWidth = wrap;
        const auto lay = engine::text::layout("في " + name + " ثَلاثَةُ مُناخاتٍ", st);
        ASSERT_GE(lay.lines.size(), 2u) << wrap;
        bool together = false;
        for (const auto& line : lay.lines) {
            EXPECT_NE(line.text, kWadi) << "wrap " << wrap;
            together = together || line.text.find(kWadi + kNbsp + "الزَّيْتونِ") != std::string::npos;
        }
        EXPECT_TRUE(together) << "wrap " << wrap;
    }
}

}  // namespace
