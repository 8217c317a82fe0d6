#pragma once
#include <functional>
#include <vector>

#include "engine/core/FrameClock.hpp"

namespace objects {

// The one hand-over of a level game to its score screen.
//
// Each schedule() makes a new delayed call on the frame clock and makes it the pending one (the
// game's delayedCall). Two can be waiting at once: time-up schedules one, and an answer or a last
// try in the 2 s after it schedules another. The first call that comes due runs the hand-over;
// it takes every other call off the clock first, so the hand-over runs once per game, whichever
// came due first and whatever order they were made in.
//
// A member of its game: the destructor takes the calls off, so none fires into a dead game.
class HandOver {
public:
    explicit HandOver(std::function<void()> delayedFunction);
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // A new delayed call of the hand-over after `seconds`; it becomes delayedCall().
    // Once the hand-over has run, nothing more is scheduled (returns 0).
    engine::CallId schedule(double seconds);

    // The call made last (0 before the first).
    engine::CallId delayedCall() const { return pending_; }
    // Calls made and not yet fired or taken off.
    int waiting() const;
    // The hand-over has run.
    bool done() const { return done_; }

private:
    void fire(engine::CallId id);
    void takeOffAll();

    std::function<void()> fn_;
    std::vector<engine::CallId> calls_;
    engine::CallId pending_ = 0;
    bool done_ = false;
};

}  // namespace objects
