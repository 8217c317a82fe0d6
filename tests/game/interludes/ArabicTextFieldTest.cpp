// The Arabic text block of the questions: wrapping, forced breaks, right alignment, restyling.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/TextLayout.hpp"
#include "game/objects/ArabicTextField.hpp"

namespace {

// Lays out Arabic strings through ArabicTextField and reads the outcome back from its text block:
// setSize restyles the field, then description() gives the layout and style to check. The fonts
// are registered once, before the first test of the suite, because line widths and breaks depend
// on them.
class ArabicText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(engine::text::registerDefaultFonts(std::string(ZELVO_ASSETS_DIR) + "/fonts"));
    }
};

const char* kLong = "أَيُّ طائِرٍ في مَحْمِيَّةِ وادي الزَّيْتون لا يَعْتَمِدُ عَلى الشَّمِّ، بَلْ يَرى طَعامَهُ مِنْ أَعالي السَّماءِ؟";

TEST_F(ArabicText, WrapsAtWordsAndAlignsEveryLineRight) {
    objects::ArabicTextField f(kLong);
    f.setSize(16, 200, "right", 0);
    const engine::text::Layout& l = f.description()->currentLayout();
    ASSERT_GE(l.lines.size(), 2u);
    for (const auto& line : l.lines) {
        EXPECT_LE(line.width, 200 + 1e-6);
        EXPECT_NEAR(line.x + line.width, 200, 1e-6) << line.text;
        EXPECT_NE(line.text.back(), ' ');
    }
    // Word boundaries: the lines put back together with single spaces give the text again.
    std::string joined;
    // The space at each wrap belongs to neither line, so one is put back between them; a lost,
    // doubled or split word would make the texts differ.
    for (const auto& line : l.lines) joined += (joined.empty() ? "" : " ") + line.text;
    EXPECT_EQ(joined, kLong);
    EXPECT_DOUBLE_EQ(f.height(), l.height);
    EXPECT_NEAR(f.width(), 200, 1e-6);
}

TEST_F(ArabicText, ALineFeedBreaksEvenWhenTheLineWouldFit) {
    objects::ArabicTextField f("أَيُّ حَيَوانٍ\nمُهَدَّدٌ؟");
    f.setSize(17, 280, "right", 0);
    const engine::text::Layout& l = f.description()->currentLayout();
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].text, "أَيُّ حَيَوانٍ");
    EXPECT_EQ(l.lines[1].text, "مُهَدَّدٌ؟");
    // The same words with a space for the line feed fit on one line at this size and width, which
    // shows that the feed alone caused the break.
    objects::ArabicTextField one("أَيُّ حَيَوانٍ مُهَدَّدٌ؟");
    one.setSize(17, 280, "right", 0);
    EXPECT_EQ(one.description()->currentLayout().lines.size(), 1u);
    EXPECT_GT(f.height(), one.height());
}

TEST_F(ArabicText, SetSizeChangesSizeColourWidthAlignmentAndKeepsTheRest) {
    objects::ArabicTextField f(kLong);
    const engine::text::Style& built = f.description()->style();
    EXPECT_EQ(built.family, "Ara Alm Bon");
    EXPECT_EQ(built.size, 30);
    EXPECT_EQ(built.color, 0x111111u);
    EXPECT_EQ(built.wrapWidth, 280);
    EXPECT_EQ(built.leading, -1);
    EXPECT_EQ(built.align, engine::text::Align::Right);
    EXPECT_EQ(f.textSize(), 30);

    f.setSize(17, 190, "center", 0x224466);
    const engine::text::Style& s = f.description()->style();
    EXPECT_EQ(s.size, 17);
    EXPECT_EQ(s.color, 0x224466u);
    EXPECT_EQ(s.wrapWidth, 190);
    EXPECT_EQ(s.align, engine::text::Align::Center);
    // Leading and family are not arguments of setSize, so the values set at construction must
    // survive it.
    EXPECT_EQ(s.leading, -1);
    EXPECT_EQ(s.family, "Ara Alm Bon");
    EXPECT_EQ(f.text(), kLong);
    EXPECT_EQ(f.textSize(), 17);
    // Still one child: a restyle that added a second text block would draw the words twice.
    EXPECT_EQ(f.numChildren(), 1u);
    EXPECT_EQ(f.description()->x(), 0);

    // Leading -1 brings the lines one unit closer than the font's own spacing.
    const engine::text::Layout& l = f.description()->currentLayout();
    ASSERT_GE(l.lines.size(), 2u);
    // With a line height of 20, the second line starts 19 below the first.
    EXPECT_NEAR(l.lines[1].y - l.lines[0].y, l.lineHeight - 1, 1e-6);
}

}  // namespace
