#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/FrameClock.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/tween/Ease.hpp"

namespace engine {

class TweenManager;

// One property and the value a tween takes it to (to-tween) or from (from-tween).
struct PropValue {
    Prop prop;
    double value;
};

struct TweenOptions {
    double delay = 0;   // seconds before the tween starts
    EaseFn ease = {};   // empty = Ease::quadOut
    int repeat = 0;     // extra plays after the first; kRepeatForever (any negative) = for ever
    bool yoyo = false;  // every second play runs backwards: value = f(1 - t)
    std::function<void()> onStart = {};     // when the tween really starts, after its delay
    std::function<void()> onComplete = {};  // once, after the final value is set
};

inline constexpr int kRepeatForever = -1;

// A tween of some numeric properties of one display object, or a plain delayed call.
//
// Time runs in whole ticks (1/60 s), counted by the manager's advance(). With a delay of D ticks
// and a duration of N ticks, a tween starts in the first frame at or after D (a tween without a
// delay starts in the next frame), and the value shown at tick T is
//     f((T - D) / N),   f(t) = start + (end - start) * ease(t),
// so it reaches its end value at tick D + N exactly. On a yoyo's way back the value is f(1 - t).
// Every value is computed afresh from the stored start and set through setProp, so a property's
// own clamping (alpha to [0, 1]) applies to each frame's value.
//
// A to-tween reads its start values when it starts. A from-tween puts its start values in place
// at once (they show during the delay) and runs to the values the object had when it was made.
//
// The target is held weakly: when it dies, the tween is dropped without a word.
// Two tweens on one property both run; the manager advances tweens in the order they were added,
// so the one added later writes last and wins in every frame they share. Nothing is overwritten
// or killed automatically: kill the older one if it must stop.
class Tween {
public:
    using Ptr = std::shared_ptr<Tween>;

    // On TweenManager::main().
    static Ptr to(DisplayObject& target, double seconds, std::vector<PropValue> props,
                  TweenOptions options = {});
    static Ptr to(const std::shared_ptr<DisplayObject>& target, double seconds,
                  std::vector<PropValue> props, TweenOptions options = {});
    static Ptr from(DisplayObject& target, double seconds, std::vector<PropValue> props,
                    TweenOptions options = {});
    static Ptr from(const std::shared_ptr<DisplayObject>& target, double seconds,
                    std::vector<PropValue> props, TweenOptions options = {});
    // The tween library's own delayed call (TweenManager::killAll ends it too).
    static Ptr delayedCall(double seconds, std::function<void()> fn);

    // Stops the tween where it is: no onComplete, values stay. Safe from any callback.
    void kill();
    // Waiting for its delay or running; false once complete, killed or dropped.
    bool active() const { return state_ == State::Active; }
    bool started() const { return started_; }
    bool completed() const { return state_ == State::Done; }
    // The object tweened, or null (a delayed call, or the target has died).
    std::shared_ptr<DisplayObject> target() const { return target_.lock(); }
    Ticks delayTicks() const { return delay_; }
    Ticks durationTicks() const { return duration_; }

private:
    friend class TweenManager;
    enum class Kind { To, From, Call };
    enum class State { Active, Done, Killed };
    struct Channel {
        Prop prop;
        double start;
        double end;
    };

    Tween(Kind kind, std::weak_ptr<DisplayObject> target, DisplayObject* raw, double seconds,
          TweenOptions&& options);
    // One tick. False when the tween has ended (completed, killed or dropped).
    bool step();
    void applyAt(DisplayObject& obj, Ticks played);

    // What a tick reads comes first, the callbacks last: most ticks touch one or two lines.
    State state_ = State::Active;
    Kind kind_;
    bool started_ = false;
    bool yoyo_;
    int repeat_;
    Ticks elapsed_ = 0;
    Ticks delay_;
    Ticks duration_;
    std::weak_ptr<DisplayObject> target_;
    DisplayObject* raw_;  // what target_ refers to, to use while target_ is known to live
    std::vector<Channel> channels_;
    EaseFn ease_;
    std::function<void()> onStart_, onComplete_;
};

}  // namespace engine
