// The level clock as the player sees and hears it in a lizard game.
#include <algorithm>

#include "AnswerGameFixture.hpp"

using namespace gametest;

namespace {
int logCount(const GameHarness& h, const std::string& line) {
    return static_cast<int>(std::count(h.log().begin(), h.log().end(), line));
}
}  // namespace

TEST(LevelClock, CountsDownFromFifteenOnceASecondThenTimeIsUp) {
    AnswerGameRun r;
    auto* g = r.enter<Screens::LevelLizzardScreen>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(r.shown(), "15");
    r.start();
    EXPECT_TRUE(g->clock().running());
    for (int k = 1; k <= 14; ++k) {
        r.runTo(60 * k - 1);
        EXPECT_EQ(r.shown(), std::to_string(16 - k)) << "just before tick " << k;
        EXPECT_EQ(r.h.sound().playCount("ClockTickSfx"), k - 1);
        r.runTo(60 * k);
        EXPECT_EQ(r.shown(), std::to_string(15 - k)) << "tick " << k;
        EXPECT_EQ(r.h.sound().playCount("ClockTickSfx"), k);
    }
    // The call at 15 s finds "1": no tick sound, "0", "Time Is Up", "WrongAnswer", the lizard sad.
    r.runTo(899);
    EXPECT_EQ(r.shown(), "1");
    EXPECT_EQ(logCount(r.h, "Time Is Up"), 0);
    EXPECT_EQ(r.h.sound().playCount("WrongAnswer"), 0);
    r.runTo(900);
    EXPECT_EQ(r.shown(), "0");
    EXPECT_EQ(r.h.sound().playCount("ClockTickSfx"), 14);
    EXPECT_EQ(r.h.sound().playCount("WrongAnswer"), 1);
    EXPECT_EQ(logCount(r.h, "Time Is Up"), 1);
    EXPECT_EQ(g->lizzardClip()->currentLabel(), "sad");
    EXPECT_TRUE(g->lizzardClip()->isPlaying());
    EXPECT_FALSE(g->clock().running());
    EXPECT_EQ(g->gameScore, 0);
    // The hand-over comes 2 s later, once, with nothing won.
    r.runTo(1019);
    EXPECT_EQ(r.scoreScreens(), 0);
    r.runTo(1020);
    ASSERT_EQ(r.scoreScreens(), 1);
    EXPECT_EQ(r.scoreScreen()->score, 0);
    EXPECT_EQ(r.scoreScreen()->levelNumber(), 2);
    EXPECT_EQ(r.scoreScreen()->collectedStars(), 0);
    // Nothing more: no tick, no second time-up, "0" stays (the score screen's own fade also
    // logs "Time Is Up", at its fifth step 5 s after it was added).
    r.runTo(1020 + 100 * kFps);
    EXPECT_EQ(r.shown(), "0");
    EXPECT_EQ(r.h.sound().playCount("ClockTickSfx"), 14);
    EXPECT_EQ(r.scoreScreens(), 1);
    EXPECT_EQ(g->handOversRun(), 1);
}

TEST(LevelClock, NothingRunsBeforeStart) {
    AnswerGameRun r;
    auto* g = r.enter<Screens::LevelLizzardScreen>();
    ASSERT_NE(g, nullptr);
    r.h.runFrames(60 * kFps);
    EXPECT_EQ(r.shown(), "15");
    EXPECT_FALSE(g->clock().running());
    EXPECT_EQ(r.h.sound().playCount("ClockTickSfx"), 0);
    EXPECT_EQ(r.scoreScreens(), 0);
}

TEST(LevelClock, AnAnswerFreezesTheShownSeconds) {
    AnswerGameRun r;
    auto* g = r.enter<Screens::LevelLizzardScreen3>();
    ASSERT_NE(g, nullptr);
    r.start();
    r.runTo(7 * kFps + 30);  // "8" shown
    ASSERT_EQ(r.shown(), "8");
    r.tapSlot(r.wrongSlot());
    const int ticks = r.h.sound().playCount("ClockTickSfx");
    r.runTo(r.sinceStart + 60 * kFps);
    EXPECT_EQ(r.shown(), "8");
    EXPECT_EQ(r.h.sound().playCount("ClockTickSfx"), ticks);
    EXPECT_EQ(logCount(r.h, "Time Is Up"), 1);  // the score screen's fade, not the clock
    EXPECT_EQ(r.scoreScreens(), 1);
    // Still on screen, under the score screen.
    EXPECT_TRUE(g->clock().gameTimerTxtField->onStage());
    EXPECT_TRUE(g->clock().clockImg->onStage());
}
