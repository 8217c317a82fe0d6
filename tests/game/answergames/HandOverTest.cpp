// The one pending hand-over, on the frame clock alone.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/FrameClock.hpp"
#include "game/objects/HandOver.hpp"

namespace {

// Drives a HandOver by moving the shared main frame clock forward by hand, with no stage or game
// behind it. The clock is purged before and after each test, because a call left on it would run
// in the next test or be counted there.
struct Clock : ::testing::Test {
    void SetUp() override { engine::FrameClock::main().purge(); }
    void TearDown() override { engine::FrameClock::main().purge(); }
    static void seconds(double s) { engine::FrameClock::main().advance(engine::secondsToTicks(s)); }
};

using HandOverTest = Clock;

TEST_F(HandOverTest, TheFirstDueRunsOnceWhateverTheOrderTheyWereMade) {
    struct Case {
        double first, second;  // delays, in the order they are scheduled
    };
    const Case cases[] = {{2, 3}, {3, 2}, {2, 2}, {1, 1.5}, {1.5, 1}};
    for (const Case& c : cases) {
        int runs = 0;
        double at = -1;
        // Elapsed time runs on from case to case, so the moment of the run is measured from this
        // case's own start.
        const engine::Ticks t0 = engine::FrameClock::main().elapsed();
        objects::HandOver h([&] {
            ++runs;
            at = static_cast<double>(engine::FrameClock::main().elapsed() - t0) / engine::kTicksPerSecond;
        });
        h.schedule(c.first);
        const engine::CallId second = h.schedule(c.second);
        EXPECT_EQ(h.delayedCall(), second);
        EXPECT_EQ(h.waiting(), 2);
        seconds(10);
        EXPECT_EQ(runs, 1) << c.first << " then " << c.second;
        // For {3, 2} the call made second fires at 2 s; the 3 s call must then be dropped,
        // although the clock goes on to 10 s.
        EXPECT_DOUBLE_EQ(at, std::min(c.first, c.second));
        EXPECT_EQ(h.waiting(), 0);
        EXPECT_TRUE(h.done());
        // An id of 0 means the schedule was refused.
        EXPECT_EQ(h.schedule(1), 0u);
        seconds(5);
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(HandOverTest, MadeInTheSameTickAsItFiresAndFromInsideItself) {
    int runs = 0;
    std::unique_ptr<objects::HandOver> h;
    h = std::make_unique<objects::HandOver>([&] {
        ++runs;
        h->schedule(0.5);  // refused: the game has handed over
    });
    h->schedule(1);
    // Runs past 1.5 s, where an accepted inner call would show up as a second run.
    seconds(3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(engine::FrameClock::main().callCount(), 0u);
}

TEST_F(HandOverTest, GoneWithItsGame) {
    int runs = 0;
    {
        objects::HandOver h([&] { ++runs; });
        h.schedule(1);
        h.schedule(2);
    }
    // Checked before time moves: a call that outlived the object would fire into a destroyed
    // HandOver.
    EXPECT_EQ(engine::FrameClock::main().callCount(), 0u);
    seconds(5);
    EXPECT_EQ(runs, 0);
}

TEST_F(HandOverTest, APurgedClockLeavesNothingToRun) {
    int runs = 0;
    objects::HandOver h([&] { ++runs; });
    h.schedule(1);
    engine::FrameClock::main().purge();  // the settings overlay's map button
    seconds(5);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(h.waiting(), 0);
}

}  // namespace
