#include "engine/core/FrameClock.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using engine::Animatable;
using engine::CallId;
using engine::FrameClock;
using engine::Ticks;
using engine::secondsToTicks;

namespace {

struct Counter : Animatable {
    Ticks ticks = 0;
    bool wants = true;
    std::function<void()> onTick;
    void advanceTicks(Ticks t) override {
        ticks += t;
        if (onTick) onTick();
    }
    bool wantsTicks() const override { return wants; }
};

// One that says when it is woken: an idle one is asked once, then left alone until then.
struct Sleeper : Animatable {
    Sleeper() : Animatable(true) {}
    Ticks ticks = 0;
    mutable int asked = 0;
    bool wants = false;
    void wake() {
        wants = true;
        woken();
    }
    void advanceTicks(Ticks t) override { ticks += t; }
    bool wantsTicks() const override {
        ++asked;
        return wants;
    }
};

// Advances one tick at a time and notes at which ticks `fired` grew.
std::vector<Ticks> runAndRecord(FrameClock& clock, const int& fired, Ticks frames) {
    std::vector<Ticks> at;
    for (Ticks i = 0; i < frames; ++i) {
        int before = fired;
        clock.advance(1);
        for (int k = before; k < fired; ++k) at.push_back(clock.elapsed());
    }
    return at;
}

TEST(SecondsToTicks, RoundsToTheNearestWholeTick) {
    struct Case { double seconds; Ticks ticks; };
    const Case cases[] = {
        {0.0, 0},     {-1.0, 0},        {1.0, 60},      {2.0, 120},       {0.5, 30},
        {0.1, 6},     {0.05, 3},        {0.3, 18},      {0.7, 42},        {1.2, 72},
        {1.0 / 60, 1}, {0.4 / 60, 0},   {0.6 / 60, 1},  {1.0 / 3, 20},    {2.5, 150},
        // 120 summed steps of 1/60 land below 2.0; rounding still gives 120.
        {1.9999999999999978, 120},
    };
    for (const Case& c : cases) EXPECT_EQ(secondsToTicks(c.seconds), c.ticks) << c.seconds;
    EXPECT_EQ(secondsToTicks(std::nan("")), 0);
}

TEST(FrameClock, OneSecondCallWithRepeatFiveFiresAtWholeSeconds) {
    FrameClock clock;
    int fired = 0;
    clock.delayCall([&] { ++fired; }, 1.0, 5);
    auto at = runAndRecord(clock, fired, 400);
    EXPECT_EQ(at, (std::vector<Ticks>{60, 120, 180, 240, 300}));
    EXPECT_EQ(clock.callCount(), 0u);
}

TEST(FrameClock, TwoSecondCallFiresAtTick120NotLater) {
    FrameClock clock;
    int fired = 0;
    clock.delayCall([&] { ++fired; }, 2.0);
    auto at = runAndRecord(clock, fired, 200);
    EXPECT_EQ(at, (std::vector<Ticks>{120}));
}

TEST(FrameClock, DueTimesCountFromWhenTheCallWasMade) {
    FrameClock clock;
    clock.advance(7);
    int fired = 0;
    clock.delayCall([&] { ++fired; }, 0.5, 3);
    auto at = runAndRecord(clock, fired, 200);
    EXPECT_EQ(at, (std::vector<Ticks>{37, 67, 97}));
}

TEST(FrameClock, AdvanceByManyTicksFiresEveryDueTime) {
    FrameClock clock;
    int fired = 0;
    clock.delayCall([&] { ++fired; }, 0.1, 4);
    clock.advance(23);
    EXPECT_EQ(fired, 3);  // 6, 12, 18
    clock.advance(100);
    EXPECT_EQ(fired, 4);
}

TEST(FrameClock, RepeatZeroRunsForEver) {
    FrameClock clock;
    int fired = 0;
    CallId id = clock.delayCall([&] { ++fired; }, 1.0 / 60, 0);
    clock.advance(1000);
    EXPECT_EQ(fired, 1000);
    EXPECT_TRUE(clock.hasCall(id));
}

TEST(FrameClock, ZeroSecondsMeansTheNextTick) {
    FrameClock clock;
    int fired = 0;
    clock.delayCall([&] { ++fired; }, 0.0);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
}

TEST(FrameClock, RemovingOneCallLeavesTheOthers) {
    FrameClock clock;
    int a = 0, b = 0;
    CallId ida = clock.delayCall([&] { ++a; }, 1.0, 0);
    CallId idb = clock.delayCall([&] { ++b; }, 1.0, 0);
    clock.advance(60);
    clock.removeCall(ida);
    EXPECT_FALSE(clock.hasCall(ida));
    EXPECT_TRUE(clock.hasCall(idb));
    clock.advance(120);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

TEST(FrameClock, RemovalFromInsideItsOwnCallback) {
    FrameClock clock;
    int fired = 0;
    CallId id = 0;
    id = clock.delayCall(
        [&] {
            if (++fired == 3) clock.removeCall(id);
        },
        1.0, 50);
    clock.advance(60 * 10);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(clock.hasCall(id));
    EXPECT_EQ(clock.callCount(), 0u);
}

TEST(FrameClock, CallRemovedByAnEarlierCallOfTheSameFrameNeverFires) {
    FrameClock clock;
    int victimFired = 0;
    CallId victim = 0;
    clock.delayCall([&] { clock.removeCall(victim); }, 1.0);
    victim = clock.delayCall([&] { ++victimFired; }, 1.0);
    clock.advance(200);
    EXPECT_EQ(victimFired, 0);
}

TEST(FrameClock, ReplacingAPendingCallFromACallback) {
    // A field that holds "the pending call": whichever is due first cancels what the field holds.
    FrameClock clock;
    CallId pending = 0;
    int handovers = 0;
    auto handover = [&] {
        ++handovers;
        clock.removeCall(pending);
    };
    clock.delayCall(handover, 2.0);                 // due at 120
    clock.advance(30);
    pending = clock.delayCall(handover, 2.0);       // due at 150, held by the field
    clock.advance(300);
    EXPECT_EQ(handovers, 1);
}

TEST(FrameClock, CallMadeInsideACallbackCountsFromThatTick) {
    FrameClock clock;
    std::vector<Ticks> at;
    clock.delayCall(
        [&] {
            at.push_back(clock.elapsed());
            clock.delayCall([&] { at.push_back(clock.elapsed()); }, 1.0 / 60);
        },
        0.5);
    clock.advance(40);
    EXPECT_EQ(at, (std::vector<Ticks>{30, 31}));
}

TEST(FrameClock, PurgeStopsEverythingWhereItIsAndLaterAdditionsRun) {
    FrameClock clock;
    auto clip = std::make_shared<Counter>();
    clock.add(clip);
    int fired = 0;
    clock.delayCall([&] { ++fired; }, 0.5, 0);
    clock.advance(60);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(clip->ticks, 60);

    clock.purge();
    EXPECT_EQ(clock.callCount(), 0u);
    EXPECT_EQ(clock.animatableCount(), 0u);
    clock.advance(120);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(clip->ticks, 60);

    auto next = std::make_shared<Counter>();
    clock.add(next);
    clock.add(clip);  // the same clip may join again
    int later = 0;
    clock.delayCall([&] { ++later; }, 1.0);
    clock.advance(60);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(next->ticks, 60);
    EXPECT_EQ(clip->ticks, 120);
}

TEST(FrameClock, PurgeFromACallbackStopsTheRestOfTheFrameButKeepsWhatItAddsAfter) {
    FrameClock clock;
    int other = 0, fresh = 0;
    auto clip = std::make_shared<Counter>();
    clock.delayCall(
        [&] {
            clock.purge();
            clock.delayCall([&] { ++fresh; }, 1.0);
            clock.add(clip);
        },
        1.0);
    clock.delayCall([&] { ++other; }, 1.0, 0);  // due in the same frame, after the purge
    clock.advance(60);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(clip->ticks, 0);  // joined during the tick: starts next tick
    clock.advance(60);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(clip->ticks, 60);
}

TEST(FrameClock, PurgeFromAnAnimatableStopsTheFrame) {
    FrameClock clock;
    auto first = std::make_shared<Counter>();
    auto second = std::make_shared<Counter>();
    first->onTick = [&] { clock.purge(); };
    clock.add(first);
    clock.add(second);
    int fired = 0;
    clock.delayCall([&] { ++fired; }, 1.0 / 60);
    clock.advance(1);
    EXPECT_EQ(first->ticks, 1);
    EXPECT_EQ(second->ticks, 0);
    EXPECT_EQ(fired, 0);
}

TEST(FrameClock, AnimatablesAreHeldWeakly) {
    FrameClock clock;
    auto kept = std::make_shared<Counter>();
    auto dropped = std::make_shared<Counter>();
    clock.add(kept);
    clock.add(dropped);
    std::weak_ptr<Counter> watch = dropped;
    dropped.reset();
    EXPECT_TRUE(watch.expired());  // the clock kept no strong reference
    EXPECT_EQ(clock.animatableCount(), 1u);
    clock.advance(3);
    EXPECT_EQ(kept->ticks, 3);
    EXPECT_EQ(clock.animatableCount(), 1u);
}

TEST(FrameClock, AnimatableDyingDuringATickIsSkipped) {
    FrameClock clock;
    auto killer = std::make_shared<Counter>();
    auto victim = std::make_shared<Counter>();
    Counter* raw = victim.get();
    killer->onTick = [&] { victim.reset(); };
    clock.add(killer);
    clock.add(victim);
    clock.advance(2);
    EXPECT_EQ(killer->ticks, 2);
    EXPECT_EQ(clock.animatableCount(), 1u);
    EXPECT_FALSE(clock.contains(raw));
}

// An idle animatable is skipped, not dropped: it ticks again once it wants to, also when an
// earlier one wakes it within the same tick, and a dying idle one still leaves the clock.
TEST(FrameClock, IdleAnimatablesAreSkippedUntilTheyWantTicks) {
    FrameClock clock;
    auto waker = std::make_shared<Counter>();
    auto idle = std::make_shared<Counter>();
    auto doomed = std::make_shared<Counter>();
    idle->wants = false;
    doomed->wants = false;
    clock.add(waker);
    clock.add(idle);
    clock.add(doomed);
    clock.advance(3);
    EXPECT_EQ(waker->ticks, 3);
    EXPECT_EQ(idle->ticks, 0);
    EXPECT_EQ(clock.animatableCount(), 3u);
    waker->onTick = [&] { idle->wants = true; };
    doomed.reset();
    clock.advance(2);
    EXPECT_EQ(idle->ticks, 2);  // woken by the first, ticked in that same tick
    EXPECT_EQ(clock.animatableCount(), 2u);
}

// The first clock an animatable joins hears of its death; the others find it dead by its weak
// reference. Either way a dead one is never asked anything, whatever order things end in.
TEST(FrameClock, AnAnimatableLeavesEveryClockItIsOnWhenItDies) {
    struct Case {
        const char* what;
        bool idle;          // asks wantsTicks only
        bool removedFirst;  // taken off the first clock before it dies
        bool firstEndsFirst;
    };
    const Case cases[] = {
        {"ticking", false, false, false},
        {"idle", true, false, false},
        {"removed from the first clock", false, true, false},
        {"the first clock ends first", false, false, true},
        {"idle, the first clock ends first", true, false, true},
    };
    for (const Case& k : cases) {
        FrameClock second;
        auto first = std::make_unique<FrameClock>();
        // Their own allocations (not make_shared), so that the memory of a dead one is freed and
        // a sanitizer sees any later use of it.
        std::shared_ptr<Counter> a(new Counter), other(new Counter);
        a->wants = !k.idle;
        first->add(a);
        first->add(other);
        second.add(a);
        first->advance(1);
        second.advance(1);
        EXPECT_EQ(a->ticks, k.idle ? 0 : 2) << k.what;
        if (k.removedFirst) first->remove(a.get());
        if (k.firstEndsFirst) first.reset();
        a.reset();
        if (first) {
            first->advance(2);
            EXPECT_EQ(first->animatableCount(), 1u) << k.what;
        }
        second.advance(2);
        EXPECT_EQ(second.animatableCount(), 0u) << k.what;
        EXPECT_EQ(other->ticks, first ? 3 : 1) << k.what;
        // The survivor of a clock that ended joins another one, which then hears of its death.
        if (!first) {
            second.add(other);
            second.advance(1);
            EXPECT_EQ(other->ticks, 2) << k.what;
            other.reset();
            second.advance(1);
            EXPECT_EQ(second.animatableCount(), 0u) << k.what;
        }
    }
}

TEST(FrameClock, AnIdleAnimatableThatSaysWhenWokenIsAskedOnceUntilThen) {
    FrameClock clock, other;
    auto waker = std::make_shared<Counter>();
    auto s = std::make_shared<Sleeper>();
    clock.add(waker);
    clock.add(s);
    other.add(s);  // a clock it joined later is not told, and asks every tick
    clock.advance(5);
    other.advance(5);
    EXPECT_EQ(s->asked, 1 + 5);
    EXPECT_EQ(s->ticks, 0);
    // Woken by an earlier animatable of the tick: it runs in that same tick.
    waker->onTick = [&] {
        s->wake();
        waker->onTick = nullptr;
    };
    clock.advance(3);
    EXPECT_EQ(s->ticks, 3);
    // Idle again: asked once more, then left alone; removed and added again, asked afresh.
    s->wants = false;
    const int before = s->asked;
    clock.advance(4);
    EXPECT_EQ(s->asked, before + 1);
    clock.remove(s.get());
    clock.add(s);
    clock.advance(2);
    EXPECT_EQ(s->asked, before + 2);
    EXPECT_EQ(clock.animatableCount(), 2u);
    s.reset();  // dies asleep
    clock.advance(1);
    other.advance(1);
    EXPECT_EQ(clock.animatableCount(), 1u);
    EXPECT_EQ(other.animatableCount(), 0u);
}

TEST(FrameClock, AnimatableAddedDuringATickStartsNextTick) {
    FrameClock clock;
    auto adder = std::make_shared<Counter>();
    auto late = std::make_shared<Counter>();
    auto fromCall = std::make_shared<Counter>();
    adder->onTick = [&] { clock.add(late); };
    clock.add(adder);
    clock.delayCall([&] { clock.add(fromCall); }, 1.0 / 60);
    clock.advance(1);
    EXPECT_EQ(late->ticks, 0);
    EXPECT_EQ(fromCall->ticks, 0);
    clock.advance(1);
    EXPECT_EQ(late->ticks, 1);
    EXPECT_EQ(fromCall->ticks, 1);
    EXPECT_EQ(clock.animatableCount(), 3u);  // added once each
}

TEST(FrameClock, RemovedAnimatableStopsAtOnceEvenLaterInTheSameTick) {
    FrameClock clock;
    auto first = std::make_shared<Counter>();
    auto second = std::make_shared<Counter>();
    first->onTick = [&] { clock.remove(second.get()); };
    clock.add(first);
    clock.add(second);
    clock.advance(2);
    EXPECT_EQ(second->ticks, 0);
    EXPECT_FALSE(clock.contains(second.get()));
    // Removed and added again within one tick: runs from the next tick on.
    first->onTick = [&] {
        clock.remove(second.get());
        clock.add(second);
        first->onTick = nullptr;
    };
    clock.advance(1);
    EXPECT_EQ(second->ticks, 0);
    clock.advance(2);
    EXPECT_EQ(second->ticks, 2);
}

TEST(FrameClock, AddingTwiceAdvancesOnce) {
    FrameClock clock;
    auto c = std::make_shared<Counter>();
    clock.add(c);
    clock.add(c);
    clock.advance(5);
    EXPECT_EQ(c->ticks, 5);
    EXPECT_EQ(clock.animatableCount(), 1u);
}

TEST(FrameClock, AnimatablesRunBeforeCallsOfTheSameTick) {
    FrameClock clock;
    std::vector<char> order;
    auto c = std::make_shared<Counter>();
    c->onTick = [&] { order.push_back('a'); };
    clock.delayCall([&] { order.push_back('c'); }, 1.0 / 60);
    clock.add(c);
    clock.advance(1);
    EXPECT_EQ(order, (std::vector<char>{'a', 'c'}));
}

TEST(FrameClock, MainIsOneClock) {
    EXPECT_EQ(&FrameClock::main(), &FrameClock::main());
}

}  // namespace
