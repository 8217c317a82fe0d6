#pragma once
// Shortcuts for the interlude scenarios: a map with every level open, a quiz opened from it by a
// tap, a clock counted from the frame that built the screen, and a stand-in level game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../levelmap/ProgressFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/display/Stage.hpp"
#include "engine/runtime/State.hpp"
#include "game/Screens/MapState.hpp"
#include "game/Screens/QuizInterludeScreen.hpp"
#include "game/objects/LevelTable.hpp"

namespace gametest {

// A level game stand-in: the play button's target, known by the level it was made for.
class StubLevelGame : public engine::State {
public:
    explicit StubLevelGame(int level) : level(level) {}
    std::string className() const override { return "StubLevelGame"; }
    int level;
};

// Every level's game becomes a StubLevelGame for the test; the table is put back after it.
class StubGames : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 1; n <= 20; ++n)
            objects::LevelTable::setGameFactory(n, [n] { return std::make_shared<StubLevelGame>(n); });
    }
    void TearDown() override { objects::LevelTable::restoreDefaults(); }
};

// Time since a screen was built, in ticks of 1/60 s: the frame that built it already advanced
// its tweens once.
struct Clock {
    GameHarness* h = nullptr;
    std::uint64_t builtAt = 0;
    int ticks() const { return static_cast<int>(h->frame() - builtAt) + 1; }
    double seconds() const { return ticks() / 60.0; }
    // Runs frames until `s` seconds have passed; a tap made next sees the screen as it is then.
    void runTo(double s) {
        const int target = static_cast<int>(std::lround(s * 60));
        while (ticks() < target) h->runFrames(1);
    }
};

inline std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The sounds played since the harness's sound log was last cleared, in order.
inline std::vector<std::string> plays(GameHarness& h) { return h.sound().plays(); }

// The object a tap at a stage point would land on.
inline engine::DisplayObject* hitAt(GameHarness& h, double x, double y) {
    return h.app().stage().hitTest(engine::Point{x, y});
}

// A map with every level open (no walk due), entered from the booted title, and the quiz of
// `level` opened by a tap on its button.
struct QuizRun {
    GameHarness h;
    Screens::MapState* map = nullptr;
    Screens::QuizInterludeScreen* quiz = nullptr;
    Clock clock;
    double startedAt = -1;  // seconds at the tap on Start

    // `seed` (when not negative) seeds the shared random source just before the tap.
    explicit QuizRun(int level, double multiplier = 3, int scale = 1, long seed = -1) : h(options(scale)) {
        EXPECT_TRUE(h.bootToMainMenu());
        map = enter(h, std::make_shared<Screens::MapState>());
        ZelvoAndroidApp::multiplier = multiplier;
        if (seed >= 0) engine::Random::shared().seed(static_cast<std::uint64_t>(seed));
        EXPECT_TRUE(h.tapOn("level" + std::to_string(level)));
        clock = {&h, h.frame()};
        if (map && map->numChildren())
            quiz = dynamic_cast<Screens::QuizInterludeScreen*>(map->childAt(map->numChildren() - 1).get());
        h.sound().clearEvents();
    }
    static GameHarness::Options options(int scale) {
        Progress p;
        p.unlockedUpTo = 20;
        p.flag = 20;
        return withProgress(p, scale);
    }

    // Start, tapped a few frames after the board has landed (2.4 s).
    void tapStart() {
        clock.runTo(2.5);
        startedAt = clock.seconds();  // the tap's frame is the first tick of what Start begins
        h.tap(160, 305);
    }
    // Runs to `s` seconds after Start.
    void runToAfterStart(double s) { clock.runTo(startedAt + s); }
};

}  // namespace gametest
