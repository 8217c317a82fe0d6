#include "game/objects/HandOver.hpp"

#include <algorithm>

namespace objects {

HandOver::HandOver(std::function<void()> delayedFunction) : fn_(std::move(delayedFunction)) {}

HandOver::~HandOver() { takeOffAll(); }

engine::CallId HandOver::schedule(double seconds) {
    if (done_) return 0;
    auto& clock = engine::FrameClock::main();
    // The id is known only once the call exists; the call looks itself up by a shared slot.
    auto slot = std::make_shared<engine::CallId>(0);
    const engine::CallId id = clock.delayCall([this, slot] { fire(*slot); }, seconds, 1);
    *slot = id;
    calls_.push_back(id);
    pending_ = id;
    return id;
}

int HandOver::waiting() const {
    auto& clock = engine::FrameClock::main();
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](engine::CallId id) { return clock.hasCall(id); }));
}

void HandOver::fire(engine::CallId id) {
    std::erase(calls_, id);
    if (done_) return;
    done_ = true;
    // The others go before the hand-over runs: it may replace the game that owns this object.
    takeOffAll();
    auto fn = fn_;
    fn();
}

void HandOver::takeOffAll() {
    auto& clock = engine::FrameClock::main();
    for (engine::CallId id : calls_) clock.removeCall(id);
    calls_.clear();
}

}  // namespace objects
