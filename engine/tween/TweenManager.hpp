#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.hpp"

namespace engine {

// Runs tweens and the tween library's delayed calls. It is separate from the FrameClock:
// purging the clock leaves tweens running, and killAll leaves the clock's delayed calls alone.
// The run loop advances TweenManager::main() once per frame, right after the frame clock.
class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the run (what Tween::to / from / delayedCall use).
    static TweenManager& main();

    Tween::Ptr to(DisplayObject& target, double seconds, std::vector<PropValue> props,
                  TweenOptions options = {});
    Tween::Ptr to(const std::shared_ptr<DisplayObject>& target, double seconds,
                  std::vector<PropValue> props, TweenOptions options = {});
    Tween::Ptr from(DisplayObject& target, double seconds, std::vector<PropValue> props,
                    TweenOptions options = {});
    Tween::Ptr from(const std::shared_ptr<DisplayObject>& target, double seconds,
                    std::vector<PropValue> props, TweenOptions options = {});
    // Calls fn once after `seconds` (at tick secondsToTicks(seconds), or the next tick for 0).
    Tween::Ptr delayedCall(double seconds, std::function<void()> fn);

    // Stops every tween and delayed call of this manager without completing them.
    // Safe from any callback; tweens made after it (even in the same callback) run.
    void killAll();
    // Stops the tweens of one object (not the delayed calls).
    void killTweensOf(const DisplayObject* target);
    void killTweensOf(const std::shared_ptr<DisplayObject>& target) { killTweensOf(target.get()); }
    bool isTweening(const DisplayObject* target) const;
    bool isTweening(const std::shared_ptr<DisplayObject>& target) const {
        return isTweening(target.get());
    }

    // Tweens made during an advance start counting from the next tick.
    void advance(Ticks ticks = 1);

    // Tweens and delayed calls still active (waiting or running).
    std::size_t count() const;

private:
    Tween::Ptr add(Tween::Ptr t);
    void compact();

    std::vector<Tween::Ptr> tweens_;
    int depth_ = 0;  // > 0 while advancing; entries stay in place until it ends
};

}  // namespace engine
