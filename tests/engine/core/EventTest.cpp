/*
 * Checks in which order listeners run and what happens when they are added or removed, also while
 * a dispatch is under way. The fixture's handlers append their names to one shared list, which
 * fire empties before dispatching, so each comparison sees a single dispatch. Several tests change
 * the listeners from inside a handler: a removal counts at once for those still waiting to run,
 * while an addition waits for the next dispatch. Listeners are removed by the id handed out when
 * they were added, together with their type.
 */
#include "engine/core/Event.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Event;
using engine::EventDispatcher;
using engine::ListenerId;

namespace {

// Records which listeners ran, in order.
struct EventFixture : ::testing::Test {
    EventDispatcher d;
    std::vector<std::string> calls;
    ListenerId add(const std::string& type, std::string name) {
        // The name is captured by value, since the handler runs long after the argument is gone.
        return d.addEventListener(type, [this, name](Event&) { calls.push_back(name); });
    }
    void fire(const std::string& type = "triggered") {
        calls.clear();
        d.dispatchEventWith(type);
    }
};

TEST_F(EventFixture, ListenersRunInOrderOfAdditionAndOnlyForTheirType) {
    add("triggered", "a");
    add("touch", "t");
    add("triggered", "b");
    fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventFixture, RemovalIsByIdentityNotByType) {
    ListenerId a = add("triggered", "a");
    add("triggered", "b");
    ListenerId t = add("touch", "t");
    // Wrong type with a valid id removes nothing.
    d.removeEventListener("touch", a);
    fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    d.removeEventListener("triggered", a);
    fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(d.hasEventListener("touch"));
    d.removeEventListener("touch", t);
    EXPECT_FALSE(d.hasEventListener("touch"));
}

TEST_F(EventFixture, SameHandlerAddedTwiceHasTwoIdentities) {
    auto fn = [this](Event&) { calls.push_back("x"); };
    ListenerId first = d.addEventListener("triggered", fn);
    ListenerId second = d.addEventListener("triggered", fn);
    EXPECT_NE(first, second);
    d.removeEventListener("triggered", first);
    fire();
    // Only the first registration went, so the same handler still runs once through its second id.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventFixture, HandlerRemovesItselfRunsOnceAndOthersStillRun) {
    ListenerId self = 0;
    // The id exists only after addEventListener returns, so the handler captures the variable by
    // reference and reads it at dispatch time.
    self = d.addEventListener("triggered", [&](Event&) {
        calls.push_back("self");
        d.removeEventListener("triggered", self);
    });
    add("triggered", "after");
    fire();
    // The removal must not shift the list under the running loop, or "after" would be passed over.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "after"}));
    fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
    EXPECT_TRUE(d.hasEventListener("triggered"));
}

TEST_F(EventFixture, HandlerRemovingALaterOneSkipsItAtOnce) {
    ListenerId victim = 0;
    d.addEventListener("triggered", [&](Event&) {
        calls.push_back("killer");
        d.removeEventListener("triggered", victim);
    });
    // Added after the handler that removes it, so it is still waiting its turn when the removal
    // happens.
    victim = add("triggered", "victim");
    add("triggered", "last");
    fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"killer", "last"}));
}

TEST_F(EventFixture, HandlerRemovingAnEarlierOneAffectsOnlyTheNextDispatch) {
    ListenerId early = add("triggered", "early");
    d.addEventListener("triggered", [&](Event&) {
        calls.push_back("late");
        d.removeEventListener("triggered", early);
    });
    fire();
    // "early" had already run when it was removed, so the change shows only in the second
    // dispatch.
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "late"}));
    fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST_F(EventFixture, ListenerAddedDuringDispatchRunsNextTime) {
    bool added = false;
    d.addEventListener("triggered", [&](Event&) {
        calls.push_back("adder");
        // Without the flag, each dispatch would add one more "new" listener.
        if (!added) {
            added = true;
            add("triggered", "new");
        }
    });
    fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "new"}));
}

TEST_F(EventFixture, RemoveAllFromInsideAHandlerStopsTheRestAndKeepsNewOnes) {
    d.addEventListener("triggered", [&](Event&) {
        calls.push_back("first");
        d.removeAllEventListeners();
        // Added after the clearing, so it survives, but it still has to wait for the next
        // dispatch. "second" was in the list when this one began and never runs.
        add("triggered", "fresh");
    });
    add("triggered", "second");
    fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"fresh"}));
}

TEST_F(EventFixture, RemoveEventListenersOfOneTypeKeepsOtherTypes) {
    add("triggered", "a");
    add("touch", "t");
    d.removeEventListeners("triggered");
    EXPECT_FALSE(d.hasEventListener("triggered"));
    fire("touch");
    EXPECT_EQ(calls, (std::vector<std::string>{"t"}));
}

TEST_F(EventFixture, NestedDispatchFromAHandlerRemovingItself) {
    // The inner dispatch must not compact the list under the outer loop.
    ListenerId outer = 0;
    int inner = 0;
    outer = d.addEventListener("triggered", [&](Event&) {
        // Leaves a removal pending in the "triggered" list while the inner dispatch of another
        // type starts and ends; "b" must still run exactly once afterwards.
        d.removeEventListener("triggered", outer);
        d.dispatchEventWith("touch");
    });
    d.addEventListener("touch", [&](Event&) { ++inner; });
    add("triggered", "b");
    fire();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST(Event, TargetsAreSetOnDispatch) {
    EventDispatcher d;
    // Starts as null, so a handler that never ran fails the pointer checks at the end.
    EventDispatcher* seenTarget = nullptr;
    EventDispatcher* seenCurrent = nullptr;
    d.addEventListener("keyDown", [&](Event& e) {
        seenTarget = e.target;
        seenCurrent = e.currentTarget;
        EXPECT_EQ(e.keyCode, 16777238);
    });
    Event e("keyDown");
    // Set by the caller before dispatching; the handler must see the same value.
    e.keyCode = 16777238;
    d.dispatchEvent(e);
    EXPECT_EQ(seenTarget, &d);
    EXPECT_EQ(seenCurrent, &d);
}

}  // namespace
