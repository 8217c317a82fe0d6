/*
 * Builds the game's buttons, particle burst and level table directly and holds their measurable
 * looks and behaviour to fixed numbers. The button tests read label boxes, styles, pictures and
 * hit targets, on a Stage where position, scale or touch matters and standalone otherwise. The
 * burst tests step the shared main FrameClock by hand, so time passes only as counted frames.
 * Fonts, the particle asset folder and the level factories are static state that outlives a single
 * test: the suite sets up the first two once, and the level test restores the factories itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FrameClock.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Stage.hpp"
#include "engine/text/TextLayout.hpp"
#include "game/objects/AnswerButton.hpp"
#include "game/objects/LevelTable.hpp"
#include "game/objects/MapLevelButton.hpp"
#include "game/objects/MatchingCircleButton.hpp"
#include "game/objects/PuzzleCircleButton.hpp"
#include "game/objects/PuzzleWhiteButton.hpp"
#include "game/objects/StarRevealParticles.hpp"
#include "tests/support/LogCapture.hpp"

using namespace engine;

namespace {

using testsupport::LogCapture;

// Each test gets a fresh fixture and so its own two pictures. Both are 200 x 60 and blank, so the
// tests tell the normal look (board) from the selected one (boardOn) by comparing pointers, while
// the shared size gives the numbers expected below, such as a label box of 200 - 2 * 25 = 150.
class Widgets : public ::testing::Test {
protected:
    // Runs once, before the first test. Fonts come first because labels are measured with them; a
    // failed ASSERT leaves this function at once, so the particle folder is then not set either.
    static void SetUpTestSuite() {
        ASSERT_TRUE(text::registerDefaultFonts(std::string(ZELVO_ASSETS_DIR) + "/fonts"));
        objects::StarRevealParticles::setAssetFolder(ZELVO_ASSETS_DIR);
    }
    // The folder and the cache belong to the class, not to a burst, and would otherwise carry over
    // into other suites run in the same process.
    static void TearDownTestSuite() {
        objects::StarRevealParticles::setAssetFolder({});
        objects::StarRevealParticles::clearCache();
    }
    // Advances the one main clock, so whatever is registered with it moves on, not just the object
    // a test is looking at.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) FrameClock::main().advance();
    }
    TexturePtr board = Texture::empty(200, 60, "board");
    TexturePtr boardOn = Texture::empty(200, 60, "boardOn");
};

// The box comes from the board's width and never from the label: a one-word text and a long
// sentence must give the same x, y and width. The number of lines is what changes, which the long
// label after the loop shows.
TEST_F(Widgets, AnswerLabelBoxIsTheBoardLess25EachSideWhateverTheText) {
    for (const std::string& label :
         {std::string("نَعَمْ"),
          std::string("تَعِيشُ السُّلَحْفَاةُ فِي الصَّحْرَاءِ وَتَحْفِرُ جُحْرًا عَمِيقًا تَخْتَبِئُ فِيهِ مِنَ الْحَرِّ")}) {
        objects::AnswerButton b("", label, nullptr, "ans1", boardOn, board, true);
        auto* l = b.label();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->parent(), &b);
        EXPECT_EQ(b.childIndex(l), static_cast<int>(b.numChildren()) - 1) << "above the board's pictures";
        EXPECT_DOUBLE_EQ(l->x(), 25);
        EXPECT_DOUBLE_EQ(l->y(), 17);
        // These bounds are in the button's coordinates, so they repeat the label's own position of
        // 25, 17 rather than starting at 0, 0.
        const Rect r = l->bounds();
        EXPECT_DOUBLE_EQ(r.width, 150) << label;
        EXPECT_DOUBLE_EQ(r.x, 25);
        EXPECT_DOUBLE_EQ(r.y, 17) << "the first line starts 17 below the top, not centred";
        const auto& st = l->style();
        EXPECT_EQ(st.family, "Ara Alm Bon");
        EXPECT_FALSE(st.bold);
        EXPECT_EQ(st.size, 8);
        EXPECT_EQ(st.color, 0xFFFFFFu);
        EXPECT_EQ(st.align, text::Align::Center);
        EXPECT_EQ(st.direction, text::Direction::RightToLeft);
        EXPECT_EQ(st.leading, -1);
        EXPECT_EQ(b.name(), "ans1");
        EXPECT_TRUE(b.isCorrect());
        EXPECT_EQ(b.upState(), board);
    }
    objects::AnswerButton longOne("", "تَعِيشُ السُّلَحْفَاةُ فِي الصَّحْرَاءِ وَتَحْفِرُ جُحْرًا عَمِيقًا تَخْتَبِئُ فِيهِ مِنَ الْحَرِّ",
                                  nullptr, "", boardOn, board);
    EXPECT_GT(longOne.label()->currentLayout().lines.size(), 1u) << "word-wrapped in the 150 box";
}

TEST_F(Widgets, AnswerLabelFollowsTheBoard) {
    auto stage = std::make_shared<Stage>();
    auto b = std::make_shared<objects::AnswerButton>("", "لا", nullptr, "", boardOn, board);
    stage->addChild(b);
    b->setPosition(40, 100);
    b->setScale(0.5);
    // With no target space the bounds include the button's place and scale. The label's offset of
    // 25, 17 is halved to 12.5, 8.5 and added to 40, 100, and its width of 150 becomes 75.
    const Rect g = b->label()->boundsIn(nullptr);
    EXPECT_DOUBLE_EQ(g.x, 40 + 12.5);
    EXPECT_DOUBLE_EQ(g.y, 100 + 8.5);
    EXPECT_DOUBLE_EQ(g.width, 75);
}

// Turning the label black also puts its size back to the built 8. Black and then 12 therefore ends
// at 12, while 12 and then black ends at 8. Callers that want both must set the colour first.
TEST_F(Widgets, AnswerLabelSizeAndColourFollowTheOrderOfTheCalls) {
    struct Case {
        bool blackFirst;
        double size;
    };
    for (Case k : {Case{true, 12}, Case{false, 8}}) {
        objects::AnswerButton b("", "نَعَمْ", nullptr, "", boardOn, board);
        if (k.blackFirst) {
            b.changeColorToBlack();
            b.changeFontSize(12);
        } else {
            b.changeFontSize(12);
            b.changeColorToBlack();
        }
        EXPECT_EQ(b.label()->style().size, k.size) << k.blackFirst;
        EXPECT_EQ(b.label()->style().color, 0x000000u);
        EXPECT_EQ(b.label()->text(), "نَعَمْ");
        EXPECT_DOUBLE_EQ(b.label()->bounds().width, 150) << "the box stays";
        // The recorded size is the one the button was built with; neither call changes it, in
        // either order.
        EXPECT_EQ(b.textSize(), 8);
    }
}

TEST_F(Widgets, AnswerPlaceholderWhenNoLabelIsGiven) {
    objects::AnswerButton b;
    EXPECT_EQ(b.label()->text(), objects::AnswerButton::placeholderLabel);
    EXPECT_FALSE(b.isCorrect());
}

TEST_F(Widgets, SelectedLookRoundTripsOnEveryButtonKind) {
    // The constructors do not take their pictures in one order: MapLevelButton has the normal
    // picture first and the selected one last, while the other three take boardOn just before the
    // normal board. Swapping them would still compile, since both are textures.
    objects::AnswerButton a("", "x", nullptr, "", boardOn, board);
    objects::MatchingCircleButton m("", board, "r3", boardOn, board);
    objects::MapLevelButton l(board, "7", nullptr, boardOn);
    objects::PuzzleCircleButton c("", board, "tilal", boardOn, board, Texture::empty(200, 60, "tilal"));
    // Takes the same object twice: as a Button to read the picture shown, and as its own type to
    // reach setSelectedState and isSelected without needing them on Button.
    auto check = [&](Button& b, auto& self) {
        EXPECT_EQ(b.upState(), board);
        self.setSelectedState(true);
        EXPECT_TRUE(self.isSelected());
        EXPECT_EQ(b.upState(), boardOn);
        self.setSelectedState(false);
        EXPECT_FALSE(self.isSelected());
        EXPECT_EQ(b.upState(), board);
    };
    check(a, a);
    check(m, m);
    check(l, l);
    check(c, c);
    EXPECT_EQ(m.name(), "r3");
    // The map button turns and scales about the middle of its 200 x 60 picture, hence 100 and 30.
    EXPECT_DOUBLE_EQ(l.pivotX(), 100);
    EXPECT_DOUBLE_EQ(l.pivotY(), 30);
    EXPECT_EQ(l.text(), "7");
}

// A choice circle's picture lies over the ring from its top-left corner and takes no touches:
// a tap on it is a tap on the circle, also while the circle shows its selected look.
TEST_F(Widgets, ChoiceCirclePictureIsOnTopAndTapsGoToTheCircle) {
    auto stage = std::make_shared<Stage>();
    auto circle = std::make_shared<objects::PuzzleCircleButton>("", board, "rimal", boardOn, board,
                                                                Texture::empty(200, 60, "rimal"));
    stage->addChild(circle);
    circle->setPosition(40, 100);
    const auto& thumb = circle->thumb();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->texture()->name, "rimal");
    EXPECT_EQ(thumb->x(), 0);
    EXPECT_EQ(thumb->y(), 0);
    EXPECT_EQ(circle->childIndex(thumb.get()), static_cast<int>(circle->numChildren()) - 1);
    // Unselected comes first so that the loop leaves the circle selected, which the disabled check
    // after it depends on.
    for (bool selected : {false, true}) {
        circle->setSelectedState(selected);
        // With the circle at 40, 100 this point is 100, 30 inside it, the middle of the ring and
        // of the picture over it. The picture is on top there, yet the circle must be the target.
        EXPECT_EQ(stage->hitTest(Point{140, 130}), circle.get());
    }
    circle->setEnabled(false);
    EXPECT_EQ(circle->upState(), boardOn) << "disabled while selected keeps the selected picture";
}

// A piece's label box depends on its shape and its picture's size: the middle down on shape 1,
// the middle half from 50 down on shape 2, from 40 down on shapes 3 and 4 (4 reaching 10 units
// past the left edge), the top-left corner for any other shape. Black, centred, the label the
// piece's last child, above its picture.
TEST_F(Widgets, PieceLabelBoxFollowsItsShape) {
    // Worked out for the 120 x 80 picture below. Shape 1 starts at 80 / 2 = 40; shape 2 starts at
    // 120 / 4 = 30 and is 120 / 2 = 60 wide. Shape 4 keeps the full width of 120 although it
    // starts at -10, so it ends at 110. Shapes 7 and 0 stand for the values without a rule of
    // their own.
    const struct {
        int shape;
        double x, y, width;
    } boxes[] = {{1, 0, 40, 120}, {2, 30, 50, 60}, {3, 0, 40, 120}, {4, -10, 40, 120}, {7, 0, 0, 120}, {0, 0, 0, 120}};
    auto up = Texture::empty(120, 80, "puzzleN");
    for (const auto& b : boxes) {
        SCOPED_TRACE("shape " + std::to_string(b.shape));
        objects::PuzzleWhiteButton p("", "الزُّرْزورُ", up, board, boardOn, "zarzorP", b.shape);
        auto* l = p.description();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(p.childIndex(l), static_cast<int>(p.numChildren()) - 1);
        EXPECT_DOUBLE_EQ(l->x(), b.x);
        EXPECT_DOUBLE_EQ(l->y(), b.y);
        EXPECT_DOUBLE_EQ(l->style().wrapWidth, b.width);
        EXPECT_EQ(l->text(), "الزُّرْزورُ");
        EXPECT_EQ(l->style().family, "Ara Alm Bon");
        EXPECT_EQ(l->style().size, 11);
        EXPECT_EQ(l->style().color, 0u);
        EXPECT_EQ(l->style().leading, -1);
        EXPECT_EQ(l->style().align, text::Align::Center);
        EXPECT_EQ(p.name(), "zarzorP");
        EXPECT_EQ(p.text(), "") << "no button text";
    }
}

// A larger size keeps the box: the same width, so a label that filled a line wraps onto more.
TEST_F(Widgets, PieceFontSizeKeepsTheBox) {
    // A shape-2 piece whose middle half is a little wider than the label at 11.
    const std::string label = "بَصَرُهُ حادٌّ جِدًّا";
    text::Style at11 = objects::boardLabelStyle(11, 0, 0);
    // The box of a shape-2 piece is half its picture, so the picture is made twice the wanted box.
    // A label 100 wide gives a box of 115 and a picture of 230. It fits at size 11, but at 15 it
    // grows to about 136 and must wrap. The margin of 1.15 has to stay below 15 / 11, about 1.36,
    // for the test to work.
    const double w = std::ceil(text::layout(label, at11).width * 1.15) * 2;
    auto up = Texture::empty(w, 100, "puzzle2");
    objects::PuzzleWhiteButton p("", label, up, board, boardOn, "brownEagleP", 2);
    EXPECT_EQ(p.description()->currentLayout().lines.size(), 1u);
    p.setFontSize(15);
    // Fetched again after the size change, so the checks do not rely on the earlier label object
    // having been kept.
    const auto* l = p.description();
    EXPECT_EQ(l->style().size, 15);
    EXPECT_EQ(l->style().color, 0u);
    EXPECT_DOUBLE_EQ(l->style().wrapWidth, w / 2);
    EXPECT_DOUBLE_EQ(l->x(), w / 4);
    EXPECT_DOUBLE_EQ(l->y(), 50);
    EXPECT_GT(l->currentLayout().lines.size(), 1u);
    EXPECT_EQ(p.textSize(), 11) << "the built size stays recorded";
}

// Crossed out, a piece still takes touches and shows its pressed picture while held, until its
// screen takes its handler and its touchability away.
TEST_F(Widgets, CrossedOutPieceStillAnswersUntilItsScreenStopsIt) {
    auto stage = std::make_shared<Stage>();
    auto up = Texture::empty(120, 80, "puzzle1"), down = Texture::empty(120, 80, "puzzle1Selected"),
         xed = Texture::empty(120, 80, "puzzle1Xed");
    auto p = std::make_shared<objects::PuzzleWhiteButton>("", "x", up, down, xed, "washaqP", 1);
    stage->addChild(p);
    p->setPosition(20, 30);
    int triggered = 0;
    p->addEventListener(events::kTriggered, [&](Event&) { ++triggered; });
    // Crossing out replaces only the normal picture; the pressed one stays as built.
    p->setXed();
    EXPECT_EQ(p->upState(), xed);
    EXPECT_EQ(p->downState(), down);
    // The point is 40, 20 inside the piece. Began only presses it; the trigger is counted once
    // Ended arrives over it.
    EXPECT_EQ(stage->touch(TouchPhase::Began, 60, 50), p.get());
    EXPECT_TRUE(p->pressed());
    stage->touch(TouchPhase::Ended, 60, 50);
    EXPECT_EQ(triggered, 1);
    // The listener is still attached here, so the count staying at 1 is due to touchability alone.
    p->setTouchable(false);
    EXPECT_EQ(stage->touch(TouchPhase::Began, 60, 50), nullptr);
    stage->touch(TouchPhase::Ended, 60, 50);
    EXPECT_EQ(triggered, 1);
}

TEST_F(Widgets, ButtonsWithoutPicturesLogAndKeepWorking) {
    // The capture has to exist before the buttons are built, or messages from their constructors
    // would be missed. The map button is named in the log by its text, the answer button by its
    // name.
    LogCapture log;
    objects::MapLevelButton l(nullptr, "3", nullptr, nullptr);
    l.setSelectedState(true);
    objects::AnswerButton a("", "x", nullptr, "a", nullptr, nullptr);
    a.setSelectedState(true);
    a.changeFontSize(10);
    EXPECT_TRUE(log.has("MapLevelButton 3"));
    EXPECT_TRUE(log.has("AnswerButton a"));
}

// The particle system is made when the burst reaches a stage, so before that there is nothing to
// emit from: the call logs and leaves the burst empty.
TEST_F(Widgets, BurstBeforeTheStageIsANoOp) {
    LogCapture log;
    objects::StarRevealParticles fx;
    fx.explode(1);
    EXPECT_EQ(fx.particleSystem(), nullptr);
    EXPECT_EQ(fx.numChildren(), 0u);
    EXPECT_TRUE(log.has("explode before"));
}

TEST_F(Widgets, BurstEmitsForItsSecondsThenFadesOnItsOwnLifespan) {
    auto stage = std::make_shared<Stage>();
    auto fx = std::make_shared<objects::StarRevealParticles>();
    stage->addChild(fx);
    auto* ps = fx->particleSystem();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(fx->numChildren(), 1u);
    EXPECT_EQ(fx->childAt(0).get(), ps);
    EXPECT_DOUBLE_EQ(ps->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(ps->scaleY(), 0.5);
    EXPECT_DOUBLE_EQ(ps->x(), 0);
    EXPECT_TRUE(FrameClock::main().contains(ps));
    EXPECT_EQ(ps->numParticles(), 0u) << "idle until explode";

    fx->setPosition(97, 240);
    // One second of emission has to end between the two checks: still running after 30 frames,
    // over after 61.
    fx->explode(1);
    run(30);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GT(ps->numParticles(), 0u);
    run(31);
    EXPECT_FALSE(ps->isEmitting()) << "one second of emission";
    EXPECT_GT(ps->numParticles(), 0u) << "what is out lives on";
    const double maxLife = ps->config().lifespan + ps->config().lifespanVariance;
    // Lifespan plus variance is the longest a particle can live. Emission has already stopped, so
    // waiting that long, with two frames to spare, outlasts even the last one.
    run(secondsToTicks(maxLife) + 2);
    EXPECT_EQ(ps->numParticles(), 0u);
}

TEST_F(Widgets, BurstIsBuiltOnceWhateverItsParents) {
    auto stage = std::make_shared<Stage>();
    auto a = std::make_shared<Container>();
    auto b = std::make_shared<Container>();
    stage->addChild(a);
    stage->addChild(b);
    auto fx = std::make_shared<objects::StarRevealParticles>();
    a->addChild(fx);
    auto* first = fx->particleSystem();
    ASSERT_NE(first, nullptr);
    // Covers both ways of changing parents: taken off and put back, then moved straight to another
    // container while still in the first. Neither may build a second system or add a second child.
    fx->removeFromParent();
    a->addChild(fx);
    b->addChild(fx);
    EXPECT_EQ(fx->particleSystem(), first);
    EXPECT_EQ(fx->numChildren(), 1u);
}

TEST_F(Widgets, LevelTableKnowsEveryLevelAndBuildsNothingNotWritten) {
    // The factories are shared by the whole process, so the test starts from the defaults whatever
    // ran before it.
    objects::LevelTable::restoreDefaults();
    const char* interludes[] = {"MapPuzzleScreen", "TF1QuestionScreen", "Puzzle1Screen", "TF2QuestionScreen",
                                "TF3QuestionScreen", "Puzzle2Screen", "DevuvLevel7QuestionScreen",
                                "DevuvLevel8QuestionScreen", "Puzzle3Screen", "DevuvLevel10QuestionScreen",
                                "Puzzle4Screen", "DevuvLevel12QuestionScreen", "DevuvLevel13QuestionScreen",
                                "DevuvLevel14QuestionScreen", "DevuvLevel15QuestionScreen",
                                "DevuvLevel16QuestionScreen", "Puzzle5Screen", "DevuvLevel18QuestionScreen",
                                "DevuvLevel19QuestionScreen", "DevuvLevel20QuestionScreen"};
    const char* games[] = {"LevelEagleScreen", "LevelLizzardScreen", "LevelGoatScreen", "LevelMatchingScreen",
                           "LevelEagleScreen2", "LevelGoatScreen2", "LevelMatchingScreen2", "LevelLizzardScreen2",
                           "LevelGoatScreen3", "LevelEagleScreen3", "Level11GoatScreen6", "LevelLizzardScreen3",
                           "LevelGoatScreen4", "LevelMatchingScreen4", "LevelEagleScreen4", "LevelMatchingScreen5",
                           "LevelLizzardScreen4", "LevelGoatScreen5", "LevelMatchingScreen6", "LevelMatchingMap20"};
    for (int n = 1; n <= 20; ++n) {
        const auto* r = objects::LevelTable::row(n);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->level, n);
        // Compares the characters; EXPECT_EQ on C strings would compare their addresses.
        EXPECT_STREQ(r->interlude, interludes[n - 1]);
        EXPECT_STREQ(r->game, games[n - 1]);
        // A level whose screens are not written (yet) builds nothing and says so once each.
        objects::LevelTable::setInterludeFactory(n, {});
        objects::LevelTable::setGameFactory(n, {});
        // A new capture for each level, opened after the factories are emptied, so the two lines
        // counted are exactly those of the two make calls, interlude first.
        LogCapture log;
        EXPECT_EQ(objects::LevelTable::makeInterlude(n), nullptr);
        EXPECT_EQ(objects::LevelTable::makeGame(n), nullptr);
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0], "Level " + std::to_string(n) + ": " + interludes[n - 1] + " not built yet");
        EXPECT_EQ(log.lines[1], "Level " + std::to_string(n) + ": " + games[n - 1] + " not built yet");
    }
    objects::LevelTable::restoreDefaults();
    // Levels are looked up by a double: 0 and 21 are the nearest whole numbers outside 1 to 20,
    // and 2.5 must find no row rather than be rounded to one.
    for (double bad : {0.0, 21.0, 2.5, -1.0}) {
        EXPECT_EQ(objects::LevelTable::row(bad), nullptr) << bad;
        EXPECT_EQ(objects::LevelTable::makeGame(bad), nullptr);
    }
    EXPECT_FALSE(objects::LevelTable::setGameFactory(21, [] { return std::make_shared<State>(); }));
    auto mine = std::make_shared<State>();
    // The factory hands out one known object, so getting that same pointer back proves that
    // makeGame used it. After restoreDefaults the pointer must differ, which shows the replacement
    // is gone.
    EXPECT_TRUE(objects::LevelTable::setGameFactory(4, [mine] { return mine; }));
    EXPECT_EQ(objects::LevelTable::makeGame(4), mine);
    objects::LevelTable::restoreDefaults();
    EXPECT_NE(objects::LevelTable::makeGame(4), mine);
}

}  // namespace
