// The shared answer game, played in the lizard games: the gate before Start, one answer, the
// stars by the shown seconds, and the one hand-over to the score screen.
#include <algorithm>

#include "AnswerGameFixture.hpp"
#include "game/ZelvoAndroidApp.hpp"

using namespace gametest;
using Screens::LevelLizzardScreen;

namespace {

// Frames since Start at which `shown` is on the clock, half a second into that second.
int whileShown(int shown) { return (15 - shown) * kFps + 30; }
constexpr int kTimeUp = 15 * kFps;  // the frame (since Start) in which "0" comes

int selectedBoards(Screens::AnswerGame& g) {
    int n = 0;
    for (int k = 1; k <= 3; ++k) n += g.choice(k)->isSelected();
    return n;
}

}  // namespace

TEST(AnswerGame, TapsBeforeStartReachNothing) {
    AnswerGameRun r;
    auto* g = r.enter<LevelLizzardScreen>();
    ASSERT_NE(g, nullptr);
    // While the dim layer is still transparent (1.0 s), dark (2.0 s), and after the landing,
    // when the boards already have their handler (2.5 s, 3 s).
    int t = 1;  // frames since the game was entered
    for (int at : {60, 120, 150, 180}) {
        r.h.runFrames(at - t);
        t = at;
        for (int k = 1; k <= 3; ++k, ++t) {
            engine::Rect b = g->choice(k)->boundsIn(nullptr);
            r.h.tap(b.x + b.width / 2, b.y + b.height / 2);
        }
    }
    EXPECT_EQ(g->answeredSlot(), 0);
    EXPECT_EQ(selectedBoards(*g), 0);
    EXPECT_EQ(r.h.sound().playCount("FallingRock"), 0);
    EXPECT_EQ(r.h.sound().playCount("WrongAnswer"), 0);
    EXPECT_FALSE(g->clock().running());
    r.h.runFrames(10 * kFps);
    EXPECT_EQ(r.scoreScreens(), 0);
    EXPECT_EQ(r.shown(), "15");
}

TEST(AnswerGame, StarsByTheShownSeconds) {
    struct Case {
        int shown;
        double stars;
    };
    const Case cases[] = {{15, 5}, {13, 5}, {12, 4}, {10, 4}, {9, 3}, {7, 3},
                          {6, 2},  {4, 2},  {3, 1},  {1, 1}};
    for (const Case& c : cases) {
        AnswerGameRun r;
        auto* g = r.enter<LevelLizzardScreen>();
        ASSERT_NE(g, nullptr);
        r.start();
        if (c.shown == 15)
            r.runTo(30);  // before the first tick
        else
            r.runTo(whileShown(c.shown));
        ASSERT_EQ(r.shown(), std::to_string(c.shown));
        r.tapSlot(r.rightSlot());
        EXPECT_EQ(g->gameScore, c.stars) << "shown " << c.shown;
        r.runTo(r.sinceStart + 3 * kFps);
        ASSERT_EQ(r.scoreScreens(), 1) << "shown " << c.shown;
        EXPECT_EQ(r.scoreScreen()->score, c.stars * 100) << "shown " << c.shown;
        EXPECT_EQ(r.scoreScreen()->collectedStars(), c.stars) << "shown " << c.shown;
        EXPECT_EQ(r.scoreScreen()->levelNumber(), 2);
        EXPECT_EQ(r.shown(), std::to_string(c.shown)) << "the seconds stay as they were";
    }
    EXPECT_EQ(Screens::AnswerGame::starsForSeconds(0), 0);
}

TEST(AnswerGame, AWrongAnswerGivesNothingAtAnyTime) {
    for (int shown : {15, 12, 4, 1}) {
        AnswerGameRun r;
        auto* g = r.enter<LevelLizzardScreen>();
        ASSERT_NE(g, nullptr);
        r.start();
        r.runTo(shown == 15 ? 30 : whileShown(shown));
        r.tapSlot(r.wrongSlot());
        EXPECT_EQ(g->gameScore, 0);
        r.runTo(r.sinceStart + 2 * kFps);
        ASSERT_EQ(r.scoreScreens(), 1) << "shown " << shown;
        EXPECT_EQ(r.scoreScreen()->score, 0);
        EXPECT_EQ(r.scoreScreen()->collectedStars(), 0);
    }
}

TEST(AnswerGame, OnlyTheFirstAnswerCounts) {
    for (bool firstRight : {true, false}) {
        AnswerGameRun r;
        auto* g = r.enter<LevelLizzardScreen>();
        ASSERT_NE(g, nullptr);
        r.start();
        r.runTo(90);
        // A right answer then a wrong one, or a wrong answer then the right one.
        const int first = firstRight ? r.rightSlot() : r.wrongSlot();
        const int second = firstRight ? r.wrongSlot() : r.rightSlot();
        r.tapSlot(first);
        const auto soundsAfterFirst = r.h.sound().plays().size();
        r.runTo(r.sinceStart + 6);
        r.tapSlot(second);
        r.tapSlot(first);
        EXPECT_EQ(r.h.sound().plays().size(), soundsAfterFirst) << "a later tap makes no sound";
        EXPECT_EQ(g->answeredSlot(), first);
        EXPECT_TRUE(g->choice(first)->isSelected());
        EXPECT_FALSE(g->choice(second)->isSelected());
        r.runTo(r.sinceStart + 10 * kFps);
        EXPECT_EQ(r.scoreScreens(), 1);
        EXPECT_EQ(g->handOversRun(), 1);
        EXPECT_EQ(r.scoreScreen()->collectedStars(), firstRight ? 5 : 0);
        EXPECT_EQ(r.h.sound().playCount("CorrectSfx"), firstRight ? 1 : 0);
        EXPECT_EQ(r.h.sound().playCount("FallingRock"), firstRight ? 0 : 1);
        // The boards keep their enabled look: only the handlers went.
        for (int k = 1; k <= 3; ++k) EXPECT_TRUE(g->choice(k)->enabled());
    }
}

TEST(AnswerGame, TheQuestionBoardOnlyShows) {
    AnswerGameRun r;
    auto* g = r.enter<LevelLizzardScreen>();
    ASSERT_NE(g, nullptr);
    auto q = g->question();
    EXPECT_EQ(q->name(), "Q1");
    EXPECT_EQ(q->upState(), q->downState());
    EXPECT_EQ(q->upState(), q->selectedTexture());
    EXPECT_FALSE(q->hasEventListener(engine::events::kTriggered));
    // Its top edge lies at y 10, centred on the stage.
    r.h.runFrames(2 * kFps);
    engine::Rect b = q->boundsIn(nullptr);
    EXPECT_NEAR(b.y, 10, 1e-9);
    EXPECT_NEAR(b.x + b.width / 2, 160, 1e-9);
    r.start();
    const auto sounds = r.h.sound().plays().size();
    r.h.tap(b.x + b.width / 2, b.y + b.height / 2);
    ++r.sinceStart;
    EXPECT_EQ(r.h.sound().plays().size(), sounds);
    EXPECT_TRUE(g->clock().running());
    EXPECT_EQ(g->answeredSlot(), 0);
}

// Time-up closes nothing: an answer in the 2 s after it plays in full and still scores 0,
// and the score screen comes once, 2 s after time-up.
TEST(AnswerGame, AnswersAfterTimeUpPlayButScoreNothing) {
    struct Case {
        bool right;
        int after;  // frames after the time-up frame
    };
    const Case cases[] = {{true, 3}, {true, 60}, {true, 117}, {false, 3}, {false, 60}, {false, 117}};
    for (const Case& c : cases) {
        AnswerGameRun r;
        auto* g = r.enter<LevelLizzardScreen>();
        ASSERT_NE(g, nullptr);
        r.start();
        r.runTo(kTimeUp + c.after - 1);
        ASSERT_EQ(r.shown(), "0");
        r.tapSlot(c.right ? r.rightSlot() : r.wrongSlot());
        ASSERT_EQ(r.sinceStart, kTimeUp + c.after);
        EXPECT_EQ(g->answeredSlot() != 0, true);
        EXPECT_EQ(g->gameScore, 0);
        if (c.right) {
            EXPECT_EQ(g->lizzardClip()->currentLabel(), "happy");
        } else {
            EXPECT_EQ(r.h.sound().playCount("FallingRock"), 1);
        }
        r.runTo(kTimeUp + 2 * kFps - 1);
        EXPECT_EQ(r.scoreScreens(), 0) << c.after;
        r.runTo(kTimeUp + 2 * kFps);
        ASSERT_EQ(r.scoreScreens(), 1) << c.after;
        EXPECT_EQ(r.scoreScreen()->collectedStars(), 0);
        EXPECT_EQ(r.scoreScreen()->score, 0);
        r.runTo(kTimeUp + 10 * kFps);
        EXPECT_EQ(r.scoreScreens(), 1) << c.after;
        EXPECT_EQ(g->handOversRun(), 1);
        EXPECT_EQ(r.scoreScreen()->collectedStars(), 0);
        if (c.right) {
            // The celebration ran in full, under the score screen if need be.
            EXPECT_EQ(r.h.sound().playCount("CorrectSfx"), 1) << c.after;
            EXPECT_EQ(r.h.sound().playCount("StarfishFoundSfx") >= 1, true);
            EXPECT_EQ(g->lizzardClip()->scaleX(), 0);
            EXPECT_EQ(g->lizzardClip()->alpha(), 0);
        }
        EXPECT_FALSE(r.h.logged("ScoreScreen: a result is already shown, level 2 ignored"));
    }
}

// Whatever the order of a last answer and the time-up around the same frame, one score screen.
TEST(AnswerGame, OneScoreScreenInEveryRace) {
    struct Case {
        int tapAt;       // frame since Start of the tap
        double stars;    // what the score screen shows
        int screenAt;    // frame since Start at which it comes
    };
    const Case cases[] = {
        // "1" shown: in time. The tap's own frame is the first of its 3 s.
        {kTimeUp - 1, 1, kTimeUp - 1 + 3 * kFps - 1},
        {kTimeUp, 1, kTimeUp + 3 * kFps - 1},  // the tap is taken before that frame's tick
        {kTimeUp + 1, 0, kTimeUp + 2 * kFps},      // the frame after: late, "0"
        {kTimeUp + 2 * kFps - 1, 0, kTimeUp + 2 * kFps},
        {kTimeUp + 2 * kFps, 0, kTimeUp + 2 * kFps},  // in the very frame the hand-over is due
    };
    for (const Case& c : cases) {
        AnswerGameRun r;
        auto* g = r.enter<LevelLizzardScreen>();
        ASSERT_NE(g, nullptr);
        r.start();
        r.runTo(c.tapAt - 1);
        r.tapSlot(r.rightSlot());
        EXPECT_EQ(g->answeredSlot(), r.rightSlot()) << c.tapAt;
        if (c.screenAt > c.tapAt) {
            r.runTo(c.screenAt - 1);
            EXPECT_EQ(r.scoreScreens(), 0) << c.tapAt;
            r.runTo(c.screenAt);
        }
        ASSERT_EQ(r.scoreScreens(), 1) << c.tapAt;
        EXPECT_EQ(r.scoreScreen()->collectedStars(), c.stars) << c.tapAt;
        r.runTo(c.screenAt + 10 * kFps);
        EXPECT_EQ(r.scoreScreens(), 1) << c.tapAt;
        EXPECT_EQ(g->handOversRun(), 1) << c.tapAt;
        EXPECT_EQ(g->handOver().waiting(), 0) << c.tapAt;
    }
    // A tap once the score screen is up lands on its dim layer.
    AnswerGameRun r;
    auto* g = r.enter<LevelLizzardScreen>();
    r.start();
    r.runTo(kTimeUp + 2 * kFps);
    ASSERT_EQ(r.scoreScreens(), 1);
    r.tapSlot(r.rightSlot());
    EXPECT_EQ(g->answeredSlot(), 0);
    r.runTo(r.sinceStart + 10 * kFps);
    EXPECT_EQ(r.scoreScreens(), 1);
}

// The score screen multiplies by what the interlude set; a result without stars leaves the
// multiplier as it was, so it still counts for the next score screen.
TEST(AnswerGame, AWrongAnswerLeavesTheMultiplier) {
    for (bool right : {false, true}) {
        AnswerGameRun r;
        auto* g = r.enter<LevelLizzardScreen>();
        ASSERT_NE(g, nullptr);
        ZelvoAndroidApp::multiplier = 2;
        r.start();
        r.runTo(30);
        r.tapSlot(right ? r.rightSlot() : r.wrongSlot());
        r.runTo(r.sinceStart + 3 * kFps);
        ASSERT_EQ(r.scoreScreens(), 1);
        EXPECT_EQ(r.scoreScreen()->score, right ? 1000 : 0);
        r.runTo(r.sinceStart + 10 * kFps);  // the count-up and the star reveal are over
        EXPECT_TRUE(r.scoreScreen()->countUpDone());
        EXPECT_EQ(ZelvoAndroidApp::multiplier, right ? 1 : 2);
    }
}
