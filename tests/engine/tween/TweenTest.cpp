/*
 * Checks how tweens move object properties over time, tick by tick, at 60 ticks per second. A test
 * makes tweens through a TweenManager it owns, moves time with advance(), and then reads the
 * object, the returned handle or what the callbacks recorded. No real time passes, so the tick
 * numbers are exact. Within one tick the tweens run in the order they were made, and several tests
 * depend on that for overlapping properties, kills and callbacks.
 */
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/display/Image.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so no tween or object state carries over from one
// test to the next.
struct TweenFixture : ::testing::Test {
    TweenManager tm;
    // This is the strong reference that keeps the target alive; resetting it is how a test lets
    // the object die. After that obj is null and track() must not be called.
    std::shared_ptr<DisplayObject> obj = std::make_shared<DisplayObject>();

    // Advances one tick at a time and records a property after each tick (index 0 = tick 1).
    std::vector<double> track(Prop p, int ticks) {
        std::vector<double> v;
        // Single steps are needed to see the values in between; one advance(ticks) would leave
        // only the last one to read.
        for (int i = 0; i < ticks; ++i) {
            tm.advance(1);
            v.push_back(obj->getProp(p));
        }
        return v;
    }
};

// The 60 units of travel over 60 ticks make x grow by 1 per tick, so tick k should show 10 + k.
TEST_F(TweenFixture, ToTweenFollowsTheEaseAndEndsExactlyOnTime) {
    obj->setX(10);
    int completes = 0;
    double xAtComplete = 0;
    auto t = tm.to(obj, 1.0, {{Prop::X, 70}},
                   {.ease = Ease::linear, .onComplete = [&] {
                        ++completes;
                        xAtComplete = obj->x();
                    }});
    EXPECT_EQ(t->durationTicks(), 60);
    EXPECT_DOUBLE_EQ(obj->x(), 10);  // nothing moves before the first frame
    // Runs 10 ticks past the end, so a second onComplete or a late write would show up in the
    // checks below.
    auto xs = track(Prop::X, 70);
    for (int k = 1; k < 60; ++k) EXPECT_NEAR(xs[k - 1], 10 + k, 1e-9) << "tick " << k;
    EXPECT_EQ(xs[59], 70);  // exactly, at tick 60
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(xAtComplete, 70);  // onComplete sees the final value
    EXPECT_TRUE(t->completed());
    EXPECT_FALSE(t->active());
    // A finished tween writes nothing more.
    obj->setX(5);
    // The 5 set from outside has to survive these ticks, which shows that the finished tween has
    // let go of the property.
    tm.advance(10);
    EXPECT_EQ(obj->x(), 5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tm.count(), 0u);
}

TEST_F(TweenFixture, LandsExactlyOnItsEndAndYoyoExactlyOnItsStart) {
    // 0.2 + (0.9 - 0.2) is not 0.9 in doubles; the last frame must be.
    obj->setX(0.2);
    // 0.2 s is 12 ticks. The x tween ends there, while the y tween turns round and needs 12 more
    // to come home, hence the two advances.
    tm.to(obj, 0.2, {{Prop::X, 0.9}});
    obj->setY(0.7);
    tm.to(obj, 0.2, {{Prop::Y, 0.1}}, {.repeat = 1, .yoyo = true});
    tm.advance(12);
    EXPECT_EQ(obj->x(), 0.9);
    tm.advance(12);
    EXPECT_EQ(obj->y(), 0.7);
}

TEST_F(TweenFixture, NoEaseNamedMeansQuadOut) {
    tm.to(obj, 1.0, {{Prop::Y, 100}});
    tm.advance(30);
    EXPECT_DOUBLE_EQ(obj->y(), 75);  // 100 * (1 - 0.5^2)
    tm.advance(15);
    EXPECT_DOUBLE_EQ(obj->y(), 100 * Ease::quadOut(0.75));
}

// Alpha is left out because it is clamped to 1 and could not read back 3.5; width and height have
// their own test. Rotation is expected to come back as 3.5 without being wrapped, although that is
// more than pi.
TEST_F(TweenFixture, EveryPropertyTweensThroughSetProp) {
    const Prop props[] = {Prop::X, Prop::Y, Prop::ScaleX, Prop::ScaleY, Prop::Rotation,
                          Prop::PivotX, Prop::PivotY};
    for (Prop p : props) {
        auto o = std::make_shared<DisplayObject>();
        // The start is read from the object because defaults differ: a scale starts at 1, so
        // halfway it must be 2.25, while x starts at 0 and must be 1.75.
        double from = o->getProp(p);
        tm.to(o, 0.5, {{p, 3.5}}, {.ease = Ease::linear});
        tm.advance(15);
        EXPECT_DOUBLE_EQ(o->getProp(p), from + (3.5 - from) * 0.5) << int(p);
        tm.advance(15);
        EXPECT_EQ(o->getProp(p), 3.5) << int(p);
    }
}

// The quad is 100 by 50 at scale 1, so a width of 200 must end as scaleX 2 and a height of 25 as
// scaleY 0.5.
TEST_F(TweenFixture, WidthAndHeightTweenThroughTheScale) {
    auto quad = std::make_shared<Quad>(100, 50);
    tm.to(quad, 1.0, {{Prop::Width, 200}, {Prop::Height, 25}}, {.ease = Ease::linear});
    tm.advance(30);
    EXPECT_DOUBLE_EQ(quad->width(), 150);
    EXPECT_DOUBLE_EQ(quad->height(), 37.5);
    tm.advance(30);
    EXPECT_DOUBLE_EQ(quad->scaleX(), 2);
    EXPECT_DOUBLE_EQ(quad->scaleY(), 0.5);
    // From a width: it starts at that width and grows back to its own.
    tm.from(quad, 0.5, {{Prop::Width, 50}});
    // The current width of 200, not the original 100, was taken as the end, and the start value is
    // written by from() itself before any tick.
    EXPECT_DOUBLE_EQ(quad->width(), 50);
    tm.advance(30);
    EXPECT_DOUBLE_EQ(quad->width(), 200);
}

TEST_F(TweenFixture, ToTweenReadsItsStartWhenItReallyStarts) {
    obj->setX(0);
    std::vector<Ticks> startedAt;
    Ticks tick = 0;
    tm.to(obj, 1.0, {{Prop::X, 100}},
          {.delay = 0.5, .ease = Ease::linear, .onStart = [&] { startedAt.push_back(tick); }});
    // onStart records the shared tick variable, so the second loop goes on from 11 without
    // resetting it.
    for (tick = 1; tick <= 10; ++tick) tm.advance(1);
    obj->setX(40);  // moved during the delay, e.g. by an earlier tween
    for (; tick <= 30; ++tick) tm.advance(1);
    EXPECT_EQ(startedAt, (std::vector<Ticks>{30}));
    EXPECT_EQ(obj->x(), 40);  // the start frame shows the start value
    // The delay takes 30 ticks and the play 60, so tick 60 is the midpoint: 40 + (100 - 40) * 0.5
    // = 70.
    tm.advance(30);
    EXPECT_DOUBLE_EQ(obj->x(), 70);  // halfway from 40, not from 0
    tm.advance(30);
    EXPECT_EQ(obj->x(), 100);
}

TEST_F(TweenFixture, OnStartAfterTheDelayAndOnCompleteOnceAtTheEnd) {
    // Both tick columns count from 1. With 0.3 s of delay and 0.7 s of play, the start is at 18
    // and the end at 18 + 42 = 60. A play of zero length starts and ends in the same tick, and
    // with no delay either that is tick 1, not the call itself.
    struct Case { double delay; double seconds; Ticks start; Ticks end; };
    const Case cases[] = {{0, 1.0, 1, 60}, {0.3, 0.7, 18, 60}, {1.0, 2.0, 60, 180},
                          {0.4, 0, 24, 24}, {0, 0, 1, 1}};
    for (const Case& c : cases) {
        TweenManager m;
        auto o = std::make_shared<DisplayObject>();
        std::vector<Ticks> starts, ends;
        Ticks now = 0;
        m.to(o, c.seconds, {{Prop::X, 1}},
             {.delay = c.delay,
              .onStart = [&] { starts.push_back(now); },
              .onComplete = [&] { ends.push_back(now); }});
        // Running to 300, well past the latest end at 180, lets the one-element vectors below
        // prove that each callback fired just once.
        for (now = 1; now <= 300; ++now) m.advance(1);
        EXPECT_EQ(starts, (std::vector<Ticks>{c.start})) << c.delay << " " << c.seconds;
        EXPECT_EQ(ends, (std::vector<Ticks>{c.end})) << c.delay << " " << c.seconds;
        EXPECT_EQ(o->x(), 1);
    }
}

// The delay is 18 ticks and the play 42, so the midpoint comes 21 ticks after the start.
TEST_F(TweenFixture, FromTweenShowsItsStartValuesAtOnceAndDuringTheDelay) {
    obj->setPosition(0, 0);
    obj->setScale(1);
    obj->setAlpha(1);
    bool started = false;
    tm.from(obj, 0.7, {{Prop::ScaleX, 0}, {Prop::ScaleY, 0}, {Prop::Alpha, 0}},
            {.delay = 0.3, .ease = Ease::elasticOut(1, 0.5), .onStart = [&] { started = true; }});
    // Before any frame: already in its start state.
    EXPECT_EQ(obj->scaleX(), 0);
    EXPECT_EQ(obj->scaleY(), 0);
    EXPECT_EQ(obj->alpha(), 0);
    for (int k = 1; k < 18; ++k) {
        tm.advance(1);
        // ASSERT stops at the first wrong tick, which keeps one early jump from filling the log.
        ASSERT_EQ(obj->scaleX(), 0) << k;
        ASSERT_EQ(obj->alpha(), 0) << k;
    }
    EXPECT_FALSE(started);
    tm.advance(1);  // tick 18: starts, still at the start values
    EXPECT_TRUE(started);
    EXPECT_EQ(obj->scaleX(), 0);
    tm.advance(21);  // halfway
    // With period 0.5 the sine is at its low point here, so the value is 1 - 1/32 = 0.96875.
    EXPECT_DOUBLE_EQ(obj->scaleX(), Ease::elasticOutAt(0.5, 1, 0.5));
    tm.advance(21);
    EXPECT_EQ(obj->scaleX(), 1);
    EXPECT_EQ(obj->scaleY(), 1);
    EXPECT_EQ(obj->alpha(), 1);
}

TEST_F(TweenFixture, FromTweenEndsAtTheValuesOfWhenItWasMade) {
    obj->setX(12);
    tm.from(obj, 1.0, {{Prop::X, 320}});
    EXPECT_EQ(obj->x(), 320);
    // The next tick overwrites this 500, and the tween still heads for the 12 it read when it was
    // made.
    obj->setX(500);  // ignored: the end was fixed when the tween was made
    tm.advance(60);
    EXPECT_EQ(obj->x(), 12);
}

TEST_F(TweenFixture, YoyoPlaysTheSameCurveBackwards) {
    // 0.1 s to pi/6 and one repeat back, default ease.
    const double angle = std::numbers::pi / 6;
    int completes = 0;
    tm.to(obj, 0.1, {{Prop::Rotation, angle}},
          {.repeat = 1, .yoyo = true, .onComplete = [&] { ++completes; }});
    auto r = track(Prop::Rotation, 14);
    // Ticks 1 to 6 are the forward play, and r[k - 1] holds tick k.
    for (int k = 1; k <= 6; ++k) EXPECT_DOUBLE_EQ(r[k - 1], angle * Ease::quadOut(k / 6.0)) << k;
    // On the way back the value at 6 + j is the value at 6 - j: f(1 - t), not a second ease-out.
    for (int j = 1; j < 6; ++j) EXPECT_DOUBLE_EQ(r[6 + j - 1], r[6 - j - 1]) << j;
    // At tick 7 the reversed curve gives quadOut(5/6) = 35/36 of the angle. A fresh ease-out
    // towards 0 would already be down to 25/36.
    EXPECT_NE(r[7 - 1], angle * (1 - Ease::quadOut(1 / 6.0)));
    EXPECT_EQ(r[11], 0);  // back at rest at tick 12
    EXPECT_EQ(r[13], 0);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenFixture, RepeatWithoutYoyoRestarts) {
    int completes = 0;
    tm.to(obj, 0.1, {{Prop::X, 6}},
          {.ease = Ease::linear, .repeat = 2, .onComplete = [&] { ++completes; }});
    auto x = track(Prop::X, 20);
    // Three plays of 6 ticks. The tick after a 6 shows 1, not 0, since the new play has already
    // used one tick by then. The last two entries are the value left standing after the end.
    const std::vector<double> expected = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 6, 6};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(x[i], expected[i], 1e-12) << i + 1;
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenFixture, ARepeatedTweenCompletesOnItsLastTickWithItsFinalValue) {
    struct Case { double delay; double seconds; int repeat; bool yoyo; Ticks end; double x; };
    // The end tick is the delay plus (repeat + 1) plays: 30 + 3 * 6 = 48 for the 0.5 s delay. With
    // yoyo an odd repeat finishes on a backward play at 0, and an even one on a forward play at 6.
    const Case cases[] = {{0, 0.1, 1, false, 12, 6},   {0, 0.1, 1, true, 12, 0},
                          {0.5, 0.1, 2, false, 48, 6}, {0.5, 0.1, 2, true, 48, 6},
                          {0, 1.0 / 60, 3, true, 4, 0}, {0.2, 0.05, 0, false, 15, 6}};
    for (const Case& c : cases) {
        TweenManager m;
        auto o = std::make_shared<DisplayObject>();
        std::vector<Ticks> ends;
        // Starts at -1, a value no case expects, so a callback that never ran cannot pass for an
        // end at 0.
        double xAtEnd = -1;
        Ticks now = 0;
        auto t = m.to(o, c.seconds, {{Prop::X, 6}},
                      {.delay = c.delay, .ease = Ease::linear, .repeat = c.repeat, .yoyo = c.yoyo,
                       .onComplete = [&] { ends.push_back(now); xAtEnd = o->x(); }});
        for (now = 1; now <= 100; ++now) {
            m.advance(1);
            // One tick before the end the tween must still be running; this catches an end that
            // comes too early even if the final value is right.
            if (now == c.end - 1) {
                EXPECT_TRUE(t->active()) << c.end;
            }
        }
        EXPECT_EQ(ends, (std::vector<Ticks>{c.end})) << c.end;
        EXPECT_EQ(xAtEnd, c.x) << c.end;
        EXPECT_TRUE(t->completed());
    }
}

TEST_F(TweenFixture, RepeatForeverYoyoNeverCompletes) {
    bool completed = false;
    auto t = tm.to(obj, 0.5, {{Prop::Y, 10}},
                   {.repeat = kRepeatForever, .yoyo = true, .onComplete = [&] { completed = true; }});
    // One large advance crosses 100 turns, so a rounding drift or a miscounted direction would
    // show in the exact comparisons.
    tm.advance(30 * 101);  // 101 plays: ends on a forward one
    EXPECT_EQ(obj->y(), 10);
    tm.advance(30);
    EXPECT_EQ(obj->y(), 0);
    EXPECT_TRUE(t->active());
    EXPECT_FALSE(completed);
    // Without a final play, kill() is what ends this tween, and it leaves the count at once, with
    // no further tick.
    t->kill();
    EXPECT_EQ(tm.count(), 0u);
}

TEST_F(TweenFixture, AlphaTowardSixtyShowsFullFromTheFirstFrame) {
    obj->setAlpha(0);
    tm.to(obj, 0.5, {{Prop::Alpha, 60}});
    // After one of 30 ticks the eased value is 60 * (1 - (29/30)^2), about 3.9, which the object
    // clamps to 1.
    tm.advance(1);
    EXPECT_EQ(obj->alpha(), 1);
    // From-tween from 60: the stored start (60) drives every frame, not the clamped read-back.
    auto other = std::make_shared<DisplayObject>();
    other->setAlpha(0);
    tm.from(other, 1.0, {{Prop::Alpha, 60}}, {.ease = Ease::linear});
    EXPECT_EQ(other->alpha(), 1);
    tm.advance(58);
    // Had the start been read back from the object as 1, alpha would be only 2/60 by now.
    EXPECT_EQ(other->alpha(), 1);  // 60 * 2/60 = 2, still clamped
    tm.advance(1);
    EXPECT_DOUBLE_EQ(other->alpha(), 1);  // 60 * 1/60
    tm.advance(1);
    EXPECT_EQ(other->alpha(), 0);
}

TEST_F(TweenFixture, KillAllStopsWithoutCompletingAndValuesStay) {
    bool completed = false;
    tm.to(obj, 1.0, {{Prop::X, 100}}, {.ease = Ease::linear, .onComplete = [&] { completed = true; }});
    auto waiting = std::make_shared<DisplayObject>();
    // The start value 0 is written at once, while the 120 tick delay is still running when
    // killAll() comes at tick 30.
    tm.from(waiting, 1.0, {{Prop::Alpha, 0}}, {.delay = 2});
    tm.advance(30);
    tm.killAll();
    EXPECT_EQ(tm.count(), 0u);
    tm.advance(100);
    EXPECT_DOUBLE_EQ(obj->x(), 50);
    EXPECT_FALSE(completed);
    EXPECT_EQ(waiting->alpha(), 0);  // a from-tween killed in its delay keeps its start values
}

TEST_F(TweenFixture, KillingOneTweenByItsHandle) {
    auto a = tm.to(obj, 1.0, {{Prop::X, 100}}, {.ease = Ease::linear});
    auto b = tm.to(obj, 1.0, {{Prop::Y, 100}}, {.ease = Ease::linear});
    tm.advance(6);
    // Six of 60 ticks have passed, so x stands at 10 and must stay there while b runs on to its
    // end.
    a->kill();
    EXPECT_FALSE(a->active());
    EXPECT_FALSE(a->completed());
    tm.advance(54);
    EXPECT_DOUBLE_EQ(obj->x(), 10);
    EXPECT_EQ(obj->y(), 100);
    EXPECT_TRUE(b->completed());
    a->kill();  // again, after it is gone: harmless
}

TEST_F(TweenFixture, KillTweensOfOneObjectLeavesTheOthersAndTheDelayedCalls) {
    auto other = std::make_shared<DisplayObject>();
    int calls = 0;
    tm.to(obj, 1.0, {{Prop::X, 100}});
    // Still waiting in its delay when the kill comes. At tick 61 it would be 31 ticks into its
    // play, so y staying 0 shows that waiting tweens are stopped too.
    tm.to(obj, 1.0, {{Prop::Y, 100}}, {.delay = 0.5});
    tm.to(other, 1.0, {{Prop::X, 100}});
    tm.delayedCall(0.5, [&] { ++calls; });
    EXPECT_TRUE(tm.isTweening(obj));
    tm.advance(1);
    tm.killTweensOf(obj);
    EXPECT_FALSE(tm.isTweening(obj.get()));
    EXPECT_TRUE(tm.isTweening(other.get()));
    double x = obj->x();
    tm.advance(60);
    EXPECT_EQ(obj->x(), x);
    EXPECT_EQ(obj->y(), 0);
    EXPECT_EQ(other->x(), 100);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenFixture, DeadTargetIsDroppedSilently) {
    bool started = false, completed = false;
    auto waiting = std::make_shared<DisplayObject>();
    std::weak_ptr<DisplayObject> watch = obj;
    tm.to(obj, 1.0, {{Prop::X, 100}}, {.onComplete = [&] { completed = true; }});
    tm.from(waiting, 1.0, {{Prop::X, 100}}, {.delay = 1, .onStart = [&] { started = true; }});
    tm.advance(10);
    // Dropping the owners covers both states: one tween is in mid-play and the other is still in
    // its delay. Neither may fire a callback from here on.
    obj.reset();
    waiting.reset();
    EXPECT_TRUE(watch.expired());  // tweens held no strong reference
    tm.advance(200);
    EXPECT_FALSE(started);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tm.count(), 0u);
}

TEST_F(TweenFixture, TargetDyingInsideACallbackOfAnotherTween) {
    auto victim = std::make_shared<DisplayObject>();
    // The lambda captures victim by reference, so the reset drops the last owner at tick 6, before
    // the later-made second tween has had its turn in that tick.
    tm.to(obj, 0.1, {{Prop::X, 1}}, {.onComplete = [&] { victim.reset(); }});
    tm.to(victim, 1.0, {{Prop::X, 1}});
    tm.advance(60);
    EXPECT_EQ(tm.count(), 0u);
}

TEST_F(TweenFixture, ObjectNotHeldBySharedPtrIsNeverTouchedAfterTheCall) {
    // The lambda's scope destroys the object when it returns, while the tween handle outlives it.
    auto handle = [&] {
        DisplayObject onStack;
        return tm.to(onStack, 1.0, {{Prop::X, 1}});
    }();
    tm.advance(2);  // must not write into the dead stack object
    EXPECT_FALSE(handle->active());
    // An empty pointer still yields a handle that can be used, so callers need not check it for
    // null.
    auto none = tm.to(std::shared_ptr<DisplayObject>(), 1.0, {{Prop::X, 1}});
    EXPECT_FALSE(none->active());
}

TEST_F(TweenFixture, LaterTweenOnTheSamePropertyWinsEveryFrame) {
    tm.to(obj, 2.0, {{Prop::X, 120}}, {.ease = Ease::linear});  // x = tick
    tm.advance(30);
    EXPECT_DOUBLE_EQ(obj->x(), 30);
    // The second one starts in the next frame, after the first has written 31 there, reads
    // that as its start and heads to 0 within 0.25 s.
    tm.to(obj, 0.25, {{Prop::X, 0}}, {.ease = Ease::linear});
    // Tick 31 runs both in order: the first writes 31, then the second reads it as its start and
    // takes one of its 15 steps, leaving 31 * 14/15.
    tm.advance(1);
    EXPECT_DOUBLE_EQ(obj->x(), 31 * (14 / 15.0));
    tm.advance(14);
    EXPECT_EQ(obj->x(), 0);
    // The first one never stopped and writes again once the later one is over.
    tm.advance(1);
    // The first tween kept counting while it was being overwritten, so x jumps to its tick number,
    // 46, instead of going on from 0.
    EXPECT_DOUBLE_EQ(obj->x(), 46);
}

TEST_F(TweenFixture, LaterTweenInItsDelayLeavesTheEarlierInCharge) {
    tm.to(obj, 1.0, {{Prop::ScaleX, 0}}, {.ease = Ease::linear});
    tm.to(obj, 0.1, {{Prop::ScaleX, 1}}, {.delay = 0.5, .ease = Ease::linear});
    tm.advance(29);
    EXPECT_DOUBLE_EQ(obj->scaleX(), 1 - 29 / 60.0);
    // The delay ends at tick 30, where the earlier tween has just written 0.5; the start frame
    // shows that value unchanged.
    tm.advance(1);  // the later one starts from what the earlier one just wrote
    EXPECT_DOUBLE_EQ(obj->scaleX(), 0.5);
    // The later tween writes last through tick 36 and lands on 1, although the earlier one put 0.4
    // there in the same tick.
    tm.advance(6);
    EXPECT_EQ(obj->scaleX(), 1);
}

TEST_F(TweenFixture, CallbacksMayKillAllAndMakeNewTweens) {
    auto other = std::make_shared<DisplayObject>();
    bool otherCompleted = false;
    tm.to(other, 1.0, {{Prop::X, 100}}, {.onComplete = [&] { otherCompleted = true; }});
    Tween::Ptr fresh;
    tm.to(obj, 0.5, {{Prop::X, 10}}, {.onComplete = [&] {
                                          // The order matters: killAll() also stops tweens made
                                          // just before it, so the new one has to be made
                                          // afterwards.
                                          tm.killAll();
                                          fresh = tm.to(obj, 0.5, {{Prop::Y, 10}});
                                      }});
    tm.advance(30);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->active());
    EXPECT_EQ(obj->y(), 0);  // made during the tick: starts with the next one
    // This tween was made first and had its step in tick 30 before the callback ran, so its value
    // is read after that tick.
    double otherX = other->x();
    tm.advance(30);
    EXPECT_EQ(obj->y(), 10);
    EXPECT_EQ(other->x(), otherX);
    EXPECT_FALSE(otherCompleted);
}

TEST_F(TweenFixture, TweenMayKillItselfInOnStart) {
    Tween::Ptr t;
    bool completed = false;
    // The callback uses t, which is set only when to() returns. This works because onStart waits
    // for the first tick and is not called from inside to().
    t = tm.to(obj, 1.0, {{Prop::X, 100}},
              {.onStart = [&] { t->kill(); }, .onComplete = [&] { completed = true; }});
    tm.advance(100);
    // The kill also cancels the write of the starting tick itself; otherwise x would already have
    // left 0.
    EXPECT_EQ(obj->x(), 0);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(t->started());
}

TEST_F(TweenFixture, TweenKilledByAnEarlierOneInTheSameFrameDoesNotMove) {
    Tween::Ptr victim;
    // A one-tick tween ends in tick 1. The lambda holds victim by reference, so it sees the tween
    // assigned on the next line.
    tm.to(obj, 1.0 / 60, {{Prop::Y, 1}}, {.onComplete = [&] { victim->kill(); }});
    victim = tm.to(obj, 1.0, {{Prop::X, 60}}, {.ease = Ease::linear});
    tm.advance(5);
    EXPECT_EQ(obj->x(), 0);
}

TEST_F(TweenFixture, AdvanceByManyTicksMatchesSingleSteps) {
    auto other = std::make_shared<DisplayObject>();
    TweenManager m2;
    tm.to(obj, 0.7, {{Prop::X, 50}}, {.delay = 0.2, .ease = Ease::bounceOut, .repeat = 1, .yoyo = true});
    m2.to(other, 0.7, {{Prop::X, 50}}, {.delay = 0.2, .ease = Ease::bounceOut, .repeat = 1, .yoyo = true});
    // The stops fall at ticks 1, 8, 21, 51 and 111. The delay ends at 12, the turn is at 54 and
    // the end at 96, so the last step crosses both turn and end in one call.
    for (int step : {1, 7, 13, 30, 60}) {
        tm.advance(step);
        for (int i = 0; i < step; ++i) m2.advance(1);
        EXPECT_EQ(obj->x(), other->x()) << step;
    }
}

TEST_F(TweenFixture, CallbacksDoNotOutliveTheTween) {
    // A callback often holds the screen that made the tween; killing lets go of it.
    auto owner = std::make_shared<int>(1);
    std::weak_ptr<int> watch = owner;
    // The lambda holds its own copy of owner, so after the reset below the tween is all that keeps
    // the int alive.
    auto t = tm.to(obj, 1.0, {{Prop::X, 1}}, {.onComplete = [owner] {}});
    owner.reset();
    EXPECT_FALSE(watch.expired());
    // The handle t is still held here, so it is kill() itself that lets go of the callback, not
    // the tween's destruction.
    t->kill();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
