/*
 * Boots a headless game from a prepared progress record, puts the final score screen on stage and
 * checks its total, held background, layout, sounds and way back to the title. Most tests enter
 * the screen directly after the title; one reaches it through the map, which shares the next level
 * and the final-score flag with it as statics of the app class. Expected times are counted in
 * frames, 60 to the second. The last test takes screenshots of each band at both scales, to prove
 * that drawing succeeds rather than to compare pictures.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "ProgressFixture.hpp"
#include "game/Screens/FinalScoreScreen.hpp"
#include "game/Screens/MainMenu.hpp"
#include "game/Screens/MapState.hpp"

using namespace gametest;
using Screens::FinalScoreScreen;

namespace {

// Each band takes its lower bound; below 1000 no label is asked for and the clip plays on.
TEST(FinalScoreScreen, TheTotalsBandHoldsTheBackground) {
    struct Case {
        double total;
        const char* label;
    };
    // The totals sit on both sides of each threshold: 999 still has no label while 1000 gives
    // "two", and 5900 is still "three" while 6000 gives "four".
    const Case cases[] = {{0, nullptr},      {900, nullptr},    {999, nullptr},   {1000, "two"},
                          {1100, "two"},     {2900, "two"},     {3000, "three"},  {5900, "three"},
                          {6000, "four"},    {9900, "four"},    {10000, "five"},  {10100, "five"},
                          {30000, "five"}};
    for (const Case& c : cases) {
        Progress p;
        p.unlockedUpTo = 20;
        p.flag = 20;
        p.total = c.total;
        GameHarness h(withProgress(p));
        ASSERT_TRUE(h.bootToMainMenu());
        FinalScoreScreen* f = enter(h, std::make_shared<FinalScoreScreen>());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->totalText()->text(), engine::formatNumber(c.total));
        engine::Clip* bg = f->background();
        if (c.label) {
            EXPECT_FALSE(bg->isPlaying()) << c.total;
            EXPECT_EQ(bg->currentLabel(), c.label) << c.total;
        } else {
            EXPECT_TRUE(bg->isPlaying()) << c.total;
            // A clip held on its first frame could not be told from a playing one at entry, so the
            // state is read again half a second later.
            h.runFrames(30);
            EXPECT_TRUE(bg->isPlaying()) << c.total << ": plays on from its first frame";
            EXPECT_FALSE(bg->hasLabel(bg->currentLabel()) && bg->currentFrame() > 2);
        }
        // bandLabel returns null below 1000, and a std::string must not be built from null, so
        // both sides turn null into an empty string before comparing.
        EXPECT_EQ(FinalScoreScreen::bandLabel(c.total) ? std::string(FinalScoreScreen::bandLabel(c.total)) : "",
                  c.label ? c.label : "");
    }
}

TEST(FinalScoreScreen, ShowsTheSavedTotalAndLeadsBackToTheTitle) {
    Progress p;
    p.unlockedUpTo = 20;
    p.flag = 20;
    // Two level scores make the saved total: 1500 + 800 = 2300.
    p.scores[0] = 1500;
    p.scores[19] = 800;
    GameHarness h(withProgress(p));
    ASSERT_TRUE(h.bootToMainMenu());
    // Memory moved on since the title read the record; the final screen reads it again.
    auto& store = objects::LevelData::getInstance();
    // Level 3 adds 900 in memory only, so the store holds 2300 + 900 = 3200 while the saved record
    // still says 2300. The two must differ, or the test could not tell which one the screen shows.
    store.setLevelScore(3, 900, 3);
    store.setScore(0);
    ASSERT_EQ(store.getScore(), 3200);
    h.runFrames(30);  // the title's own swooshes are done
    h.clearTrace();
    FinalScoreScreen* f = enter(h, std::make_shared<FinalScoreScreen>());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->totalText()->text(), "2300");
    EXPECT_TRUE(h.logged("Final Score is 2300"));
    EXPECT_EQ(f->totalText()->x(), 110);
    EXPECT_EQ(f->totalText()->y(), 155);
    EXPECT_EQ(f->totalText()->boxWidth(), 100);
    EXPECT_EQ(f->totalText()->boxHeight(), 80);
    EXPECT_EQ(f->totalText()->fontSize(), 18);
    EXPECT_EQ(f->totalText()->color(), 0x663300u);
    EXPECT_TRUE(f->totalText()->bold());
    EXPECT_FALSE(h.tools().visible());
    EXPECT_EQ(h.tools().x(), 320 - h.tools().width());
    // Children are in drawing order, so the background has to be first and the button last to stay
    // on top.
    ASSERT_EQ(f->numChildren(), 3u);
    EXPECT_EQ(f->childAt(0).get(), f->background());
    EXPECT_EQ(f->childAt(1).get(), f->totalText());
    EXPECT_EQ(f->childAt(2).get(), f->menuButton());

    // The button grows in (elastic, 0.7 s) with a swoosh as it starts.
    EXPECT_LT(f->menuButton()->scaleX(), 0.2);
    EXPECT_EQ(h.sound().playCount("CheerFinal"), 1);
    // 42 frames at 60 a second are the 0.7 s of the button's growth.
    h.runFrames(42);
    EXPECT_NEAR(f->menuButton()->scaleX(), 1, 1e-9);
    EXPECT_EQ(f->menuButton()->alpha(), 1);
    // Measured on the stage by the button's bounds, so the check holds wherever its pivot lies.
    engine::Rect b = f->menuButton()->boundsIn(nullptr);
    EXPECT_NEAR(b.x + b.width / 2, 160, 1e-9);
    EXPECT_NEAR(b.y + b.height / 2, 280, 1e-9);
    EXPECT_EQ(h.events({"sound"}), (std::vector<std::string>{"sound CheerFinal", "sound SwooshSfx"}));
    EXPECT_EQ(h.sound().playCount("CheerFinal"), 1) << "once, on entry";

    ASSERT_TRUE(h.tapOn("returnMenu"));
    EXPECT_EQ(h.sound().plays().back(), "ButtonSfx");
    h.runFrames(1);
    EXPECT_EQ(h.stateName(), "MainMenu");
    EXPECT_TRUE(h.tools().visible());
    EXPECT_EQ(saves(h), 0);
}

// Won level 20 -> final screen -> title -> map: the flag stays set, so the map stays, usable.
TEST(FinalScoreScreen, ComesOnceUntilALevelTwentyGameEndsAgain) {
    Progress p;
    p.unlockedUpTo = 20;
    p.flag = 20;
    GameHarness h(withProgress(p));
    ASSERT_TRUE(h.bootToMainMenu());
    // 21 is one past the last level and ahead of the flag at 20, which is what sends the map on to
    // the final screen.
    ZelvoAndroidApp::nextLevel = 21;
    enter(h, std::make_shared<Screens::MapState>());
    ASSERT_TRUE(h.runUntilState("FinalScoreScreen", 60));
    // Longer than the 42 frames the button needs to reach full size, so the tap finds it.
    h.runFrames(45);
    ASSERT_TRUE(h.tapOn("returnMenu"));
    ASSERT_TRUE(h.runUntilState("MainMenu", 5));
    enter(h, std::make_shared<Screens::MapState>());
    // Twice the limit given to the first visit, so a second switch to the final screen would have
    // shown by now.
    h.runFrames(120);
    EXPECT_EQ(h.stateName(), "MapState");
    // A level-20 game's end clears the flag: the next map entry shows the final screen again.
    ZelvoAndroidApp::finalScoreReached = false;
    enter(h, std::make_shared<Screens::MapState>());
    EXPECT_TRUE(h.runUntilState("FinalScoreScreen", 60));
}

}  // namespace

namespace {

// Every band's picture is drawn at both scales (rotated rays reach past the stage's edges).
TEST(FinalScoreScreen, DrawsEveryBandAtBothScales) {
    for (int scale : {1, 2}) {
        // One total from each band: 0 for the clip that plays on, then the lower bound of each
        // label.
        for (double total : {0.0, 1000.0, 3000.0, 6000.0, 10000.0}) {
            Progress p;
            p.unlockedUpTo = 20;
            p.flag = 20;
            p.total = total;
            GameHarness h(withProgress(p, scale));
            ASSERT_TRUE(h.bootToMainMenu());
            ASSERT_NE(enter(h, std::make_shared<FinalScoreScreen>()), nullptr);
            // Pictures are taken 14, 28 and 42 frames after entry, so the button is caught while
            // growing and at full size.
            for (int i = 0; i < 3; ++i) {
                h.runFrames(14);
                std::string error;
                const std::string path = ::testing::TempDir() + "final.png";
                ASSERT_TRUE(h.headless().screenshot(path, &error)) << error;
                std::remove(path.c_str());
            }
        }
    }
}

}  // namespace
