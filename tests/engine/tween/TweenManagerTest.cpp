#include "engine/tween/TweenManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/FrameClock.hpp"

using namespace engine;

namespace {

// Runs frames the way the run loop does: the frame clock first, then the tweens.
struct MainLoopFixture : ::testing::Test {
    FrameClock& clock = FrameClock::main();
    TweenManager& tweens = TweenManager::main();
    Ticks frame = 0;

    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    void reset() {
        clock.purge();
        tweens.killAll();
        clock.advance(1);
        tweens.advance(1);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            clock.advance(1);
            tweens.advance(1);
        }
    }
};

TEST_F(MainLoopFixture, StaticHelpersUseTheMainManager) {
    auto obj = std::make_shared<DisplayObject>();
    auto t = Tween::to(obj, 1.0, {{Prop::X, 100}, {Prop::Alpha, 0}},
                       TweenOptions{.delay = 0.5, .ease = Ease::elasticOut(1, 0.3), .repeat = 1,
                                    .yoyo = true});
    Tween::from(obj, 1.0, {{Prop::Y, 50}});
    Tween::delayedCall(1.0, [] {});
    EXPECT_EQ(tweens.count(), 3u);
    EXPECT_TRUE(tweens.isTweening(obj.get()));
    run(30 + 120);
    EXPECT_EQ(obj->x(), 0);  // yoyo back home
    EXPECT_EQ(obj->alpha(), 1);
    EXPECT_EQ(obj->y(), 0);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(MainLoopFixture, KillAllLeavesTheClocksDelayedCallsRunning) {
    auto obj = std::make_shared<DisplayObject>();
    int clockCalls = 0, tweenCalls = 0;
    bool completed = false;
    clock.delayCall([&] { ++clockCalls; }, 1.0, 5);
    Tween::to(obj, 2.0, {{Prop::X, 100}}, {.onComplete = [&] { completed = true; }});
    Tween::delayedCall(2.0, [&] { ++tweenCalls; });
    run(90);
    tweens.killAll();
    double x = obj->x();
    run(300);
    EXPECT_EQ(clockCalls, 5);
    EXPECT_EQ(tweenCalls, 0);  // the tween library's own delayed call died with killAll
    EXPECT_FALSE(completed);
    EXPECT_EQ(obj->x(), x);
}

TEST_F(MainLoopFixture, PurgingTheClockLeavesTweensRunning) {
    auto obj = std::make_shared<DisplayObject>();
    int clockCalls = 0, tweenCalls = 0;
    clock.delayCall([&] { ++clockCalls; }, 1.0);
    Tween::to(obj, 2.0, {{Prop::X, 100}});
    Tween::delayedCall(1.5, [&] { ++tweenCalls; });
    run(30);
    clock.purge();
    run(200);
    EXPECT_EQ(clockCalls, 0);
    EXPECT_EQ(tweenCalls, 1);
    EXPECT_EQ(obj->x(), 100);
}

TEST_F(MainLoopFixture, MapButtonOrderEmptiesBothAndTheNewScreenRuns) {
    // Clock purge, then every tween stopped, then the next screen starts its own.
    auto oldObj = std::make_shared<DisplayObject>();
    auto newObj = std::make_shared<DisplayObject>();
    int oldCalls = 0, newCalls = 0;
    double xWhenMade = 0;
    clock.delayCall([&] { ++oldCalls; }, 1.0, 50);
    Tween::to(oldObj, 1.0, {{Prop::X, 100}});
    clock.delayCall(
        [&] {
            clock.purge();
            tweens.killAll();
            Tween::from(newObj, 1.0, {{Prop::X, 320}});
            xWhenMade = newObj->x();
            clock.delayCall([&] { ++newCalls; }, 1.0);
        },
        0.5);
    run(30);
    EXPECT_EQ(xWhenMade, 320);
    EXPECT_LT(newObj->x(), 320);  // made by a clock call: its first step is in the same frame
    double oldX = oldObj->x();
    run(60);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(oldObj->x(), oldX);
    EXPECT_EQ(newObj->x(), 0);
    EXPECT_EQ(newCalls, 1);
}

TEST_F(MainLoopFixture, ClockCallOfAFrameIsSeenByTweensOfTheSameFrame) {
    // Frame order: a tween made by a delayed call already takes its first step in that frame.
    auto obj = std::make_shared<DisplayObject>();
    clock.delayCall([&] { Tween::to(obj, 1.0, {{Prop::X, 60}}, {.ease = Ease::linear}); }, 1.0);
    run(60);
    EXPECT_DOUBLE_EQ(obj->x(), 1);
    run(59);
    EXPECT_EQ(obj->x(), 60);
}

TEST(TweenDelayedCall, FiresOnItsTickAndCanBeKilled) {
    struct Case { double seconds; Ticks at; };
    for (Case c : {Case{2.0, 120}, Case{0.5, 30}, Case{1.0 / 60, 1}, Case{0, 1}}) {
        TweenManager m;
        std::vector<Ticks> at;
        Ticks now = 0;
        m.delayedCall(c.seconds, [&] { at.push_back(now); });
        auto killed = m.delayedCall(c.seconds, [&] { at.push_back(-1); });
        killed->kill();
        for (now = 1; now <= 200; ++now) m.advance(1);
        EXPECT_EQ(at, (std::vector<Ticks>{c.at})) << c.seconds;
    }
}

TEST(TweenDelayedCall, KilledByKillAllButNotByKillTweensOf) {
    TweenManager m;
    auto obj = std::make_shared<DisplayObject>();
    int a = 0, b = 0;
    m.delayedCall(1.0, [&] { ++a; });
    m.killTweensOf(obj.get());
    m.advance(60);
    EXPECT_EQ(a, 1);
    m.delayedCall(1.0, [&] { ++b; });
    m.advance(30);
    m.killAll();
    m.advance(60);
    EXPECT_EQ(b, 0);
}

TEST(TweenDelayedCall, ChainsFromItsOwnCallbackOneTickLater) {
    TweenManager m;
    std::vector<Ticks> at;
    Ticks now = 0;
    m.delayedCall(0.5, [&] {
        at.push_back(now);
        m.delayedCall(0.5, [&] { at.push_back(now); });
    });
    for (now = 1; now <= 100; ++now) m.advance(1);
    // Made during tick 30, it counts from there like a call made between frames.
    EXPECT_EQ(at, (std::vector<Ticks>{30, 60}));
}

TEST(TweenManager, InstancesAreIndependent) {
    TweenManager a, b;
    auto obj = std::make_shared<DisplayObject>();
    a.to(obj, 1.0, {{Prop::X, 10}});
    b.to(obj, 1.0, {{Prop::Y, 10}});
    b.killAll();
    a.advance(60);
    b.advance(60);
    EXPECT_EQ(obj->x(), 10);
    EXPECT_EQ(obj->y(), 0);
    EXPECT_EQ(&TweenManager::main(), &TweenManager::main());
}

TEST(TweenManager, KillAllFromACallbackDuringAnAdvanceIsSafe) {
    TweenManager m;
    std::vector<std::shared_ptr<DisplayObject>> objs;
    for (int i = 0; i < 20; ++i) objs.push_back(std::make_shared<DisplayObject>());
    int completes = 0;
    for (int i = 0; i < 20; ++i)
        m.to(objs[i], i <= 4 ? 0.1 : 0.5, {{Prop::X, 1.0 + i}}, {.onComplete = [&, i] {
                 ++completes;
                 m.to(objs[i], 0.1, {{Prop::Y, 1}});
                 if (i == 3) {
                     m.killAll();
                     m.to(objs[i], 0.1, {{Prop::X, -1}});
                 }
             }});
    m.advance(200);
    // Tweens 0 to 4 end in the same tick, in order. Tween 3 stops every tween made so far
    // (4, which has not had its step yet, and the ones 0 to 3 just made); what it makes after
    // its killAll runs.
    EXPECT_EQ(completes, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(objs[i]->y(), 0) << i;
    EXPECT_EQ(objs[3]->x(), -1);
    EXPECT_DOUBLE_EQ(objs[4]->x(), 5 * Ease::quadOut(5 / 6.0));  // where it stood
    EXPECT_DOUBLE_EQ(objs[5]->x(), 6 * Ease::quadOut(5 / 30.0));
    EXPECT_EQ(m.count(), 0u);
}

TEST(TweenManager, DestructorsOfReleasedCallbacksMayUseTheManager) {
    // A screen held only by a tween's callback goes when the tween is killed; its destructor
    // cancels its own tweens and may even start a new one.
    TweenManager m;
    auto obj = std::make_shared<DisplayObject>();
    auto after = std::make_shared<DisplayObject>();
    struct Screen {
        TweenManager& m;
        std::shared_ptr<DisplayObject> mine, after;
        ~Screen() {
            m.killTweensOf(mine.get());
            for (int i = 0; i < 50; ++i) m.delayedCall(1.0, [] {});  // grows the list
            m.to(after, 0.1, {{Prop::X, 5}});
        }
    };
    auto screen = std::make_shared<Screen>(Screen{m, obj, after});
    m.to(obj, 1.0, {{Prop::X, 1}}, {.onComplete = [screen] {}});
    for (int i = 0; i < 10; ++i) m.to(obj, 1.0, {{Prop::Y, 1.0 + i}});
    screen.reset();
    m.killAll();
    EXPECT_FALSE(m.isTweening(obj.get()));
    EXPECT_EQ(m.count(), 51u);  // made while killAll ran: they live on
    m.advance(6);
    EXPECT_EQ(after->x(), 5);
}

}  // namespace
