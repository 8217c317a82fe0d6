#include "engine/tween/Tween.hpp"

#include <cmath>
#include <utility>

#include "engine/tween/TweenManager.hpp"

namespace engine {

namespace {

// Ticks of all the plays of a tween that repeats a set number of times.
Ticks allPlays(Ticks duration, int repeat) { return duration * (static_cast<Ticks>(repeat) + 1); }

}  // namespace

Tween::Tween(Kind kind, std::weak_ptr<DisplayObject> target, DisplayObject* raw, double seconds,
             TweenOptions&& o)
    : kind_(kind),
      yoyo_(o.yoyo),
      repeat_(o.repeat < 0 ? kRepeatForever : o.repeat),
      delay_(secondsToTicks(o.delay)),
      duration_(secondsToTicks(seconds)),
      target_(std::move(target)),
      raw_(raw),
      ease_(o.ease ? std::move(o.ease) : EaseFn(Ease::quadOut)),
      onStart_(std::move(o.onStart)),
      onComplete_(std::move(o.onComplete)) {}

void Tween::kill() {
    if (state_ != State::Active) return;
    state_ = State::Killed;
    // Let go of what the callbacks hold (often the screen that made the tween).
    auto start = std::move(onStart_);
    auto complete = std::move(onComplete_);
    onStart_ = nullptr;
    onComplete_ = nullptr;
}

bool Tween::step() {
    if (state_ != State::Active) return false;
    // A running tween's tick that neither starts nor ends it calls nothing outside: the target,
    // alive now, stays alive while its values are set, so no reference need be taken.
    if (started_ && kind_ != Kind::Call &&
        (repeat_ < 0 || elapsed_ + 1 - delay_ < allPlays(duration_, repeat_))) {
        if (target_.expired()) {  // its screen was released: drop it silently
            kill();
            return false;
        }
        ++elapsed_;
        applyAt(*raw_, elapsed_ - delay_);
        return true;
    }
    std::shared_ptr<DisplayObject> obj;
    if (kind_ != Kind::Call) {
        obj = target_.lock();
        if (!obj) {  // its screen was released: drop it silently
            kill();
            return false;
        }
    }
    ++elapsed_;
    Ticks played = elapsed_ - delay_;
    if (played < 0) return true;

    if (!started_) {
        started_ = true;
        if (kind_ == Kind::To)
            for (Channel& c : channels_) c.start = obj->getProp(c.prop);
        if (onStart_) {
            auto cb = std::move(onStart_);  // fires once; the tween may be killed inside
            onStart_ = nullptr;
            cb();
        }
        if (state_ != State::Active) return false;
    }

    bool last = duration_ <= 0;
    if (!last && repeat_ >= 0) {
        const Ticks total = allPlays(duration_, repeat_);
        if (played >= total) {
            played = total;
            last = true;
        }
    }
    if (obj) applyAt(*obj, played);

    if (last) {
        state_ = State::Done;
        auto cb = std::move(onComplete_);
        onComplete_ = nullptr;
        onStart_ = nullptr;
        if (cb) cb();
        return false;
    }
    return true;
}

void Tween::applyAt(DisplayObject& obj, Ticks played) {
    // Progress as whole ticks into the current play, 0..N (N = the end of that play).
    const Ticks n = duration_;
    Ticks num = n, play = 0;
    if (n > 0) {
        play = played / n;
        num = played % n;
        if (num == 0 && play > 0) {
            --play;
            num = n;
        }
        if (yoyo_ && play % 2 == 1) num = n - num;  // the way back: f(1 - t)
    }
    double e;
    if (n <= 0 || num >= n)
        e = 1;
    else if (num <= 0)
        e = 0;
    else
        e = ease_(static_cast<double>(num) / static_cast<double>(n));
    // lerp lands exactly on both ends; overshooting eases extrapolate.
    for (const Channel& c : channels_) obj.setProp(c.prop, std::lerp(c.start, c.end, e));
}

Tween::Ptr Tween::to(DisplayObject& target, double seconds, std::vector<PropValue> props,
                     TweenOptions options) {
    return TweenManager::main().to(target, seconds, std::move(props), std::move(options));
}
Tween::Ptr Tween::to(const std::shared_ptr<DisplayObject>& target, double seconds,
                     std::vector<PropValue> props, TweenOptions options) {
    return TweenManager::main().to(target, seconds, std::move(props), std::move(options));
}
Tween::Ptr Tween::from(DisplayObject& target, double seconds, std::vector<PropValue> props,
                       TweenOptions options) {
    return TweenManager::main().from(target, seconds, std::move(props), std::move(options));
}
Tween::Ptr Tween::from(const std::shared_ptr<DisplayObject>& target, double seconds,
                       std::vector<PropValue> props, TweenOptions options) {
    return TweenManager::main().from(target, seconds, std::move(props), std::move(options));
}
Tween::Ptr Tween::delayedCall(double seconds, std::function<void()> fn) {
    return TweenManager::main().delayedCall(seconds, std::move(fn));
}

}  // namespace engine
