#include "engine/tween/TweenManager.hpp"

#include <algorithm>
#include <utility>

namespace engine {

TweenManager& TweenManager::main() {
    // Never destroyed: callbacks still held at exit may own objects whose destructors call back
    // into the manager, which must not be half torn down then.
    static TweenManager* manager = new TweenManager;
    return *manager;
}

Tween::Ptr TweenManager::add(Tween::Ptr t) {
    tweens_.push_back(t);
    return t;
}

Tween::Ptr TweenManager::to(DisplayObject& target, double seconds, std::vector<PropValue> props,
                            TweenOptions options) {
    Tween::Ptr t(new Tween(Tween::Kind::To, target.weak_from_this(), &target, seconds, std::move(options)));
    t->channels_.reserve(props.size());
    for (const PropValue& p : props) t->channels_.push_back({p.prop, 0, p.value});
    return add(std::move(t));
}

Tween::Ptr TweenManager::from(DisplayObject& target, double seconds, std::vector<PropValue> props,
                              TweenOptions options) {
    Tween::Ptr t(new Tween(Tween::Kind::From, target.weak_from_this(), &target, seconds, std::move(options)));
    t->channels_.reserve(props.size());
    // Read every end value before setting any start value: sizes and scales depend on each other.
    for (const PropValue& p : props) t->channels_.push_back({p.prop, p.value, target.getProp(p.prop)});
    for (const Tween::Channel& c : t->channels_) target.setProp(c.prop, c.start);
    return add(std::move(t));
}

namespace {
// What a null target gets: a handle that is already over.
Tween::Ptr deadHandle(Tween::Ptr t) {
    t->kill();
    return t;
}
}  // namespace

Tween::Ptr TweenManager::to(const std::shared_ptr<DisplayObject>& target, double seconds,
                            std::vector<PropValue> props, TweenOptions options) {
    if (!target)
        return deadHandle(Tween::Ptr(new Tween(Tween::Kind::To, {}, nullptr, seconds, std::move(options))));
    return to(*target, seconds, std::move(props), std::move(options));
}

Tween::Ptr TweenManager::from(const std::shared_ptr<DisplayObject>& target, double seconds,
                              std::vector<PropValue> props, TweenOptions options) {
    if (!target)
        return deadHandle(Tween::Ptr(new Tween(Tween::Kind::From, {}, nullptr, seconds, std::move(options))));
    return from(*target, seconds, std::move(props), std::move(options));
}

Tween::Ptr TweenManager::delayedCall(double seconds, std::function<void()> fn) {
    TweenOptions o;
    o.delay = seconds;
    o.onComplete = std::move(fn);
    return add(Tween::Ptr(new Tween(Tween::Kind::Call, {}, nullptr, 0, std::move(o))));
}

void TweenManager::killAll() {
    // By index with a fixed end: a destroyed callback may make new tweens, and those live on.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween::Ptr t = tweens_[i];
        t->kill();
    }
}

void TweenManager::killTweensOf(const DisplayObject* target) {
    if (!target) return;
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween::Ptr t = tweens_[i];
        if (t->active() && t->kind_ != Tween::Kind::Call && t->target_.lock().get() == target)
            t->kill();
    }
}

bool TweenManager::isTweening(const DisplayObject* target) const {
    if (!target) return false;
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween::Ptr& t) {
        return t->active() && t->kind_ != Tween::Kind::Call && t->target_.lock().get() == target;
    });
}

void TweenManager::advance(Ticks ticks) {
    struct Depth {
        int& d;
        explicit Depth(int& x) : d(x) { ++d; }
        ~Depth() { --d; }
    };
    for (Ticks s = 0; s < ticks; ++s) {
        bool ended = false;  // one seen this tick is over: the list is swept after it
        {
            Depth guard(depth_);
            // In order of addition (the later tween on a property wins). Tweens added during the
            // tick wait for the next one; nothing is erased until the tick is over.
            const std::size_t n = tweens_.size();
            for (std::size_t i = 0; i < n; ++i)
                if (!tweens_[i]->step()) ended = true;
        }
        if (ended && depth_ == 0) compact();
    }
}

void TweenManager::compact() {
    std::erase_if(tweens_, [](const Tween::Ptr& t) { return !t->active(); });
}

std::size_t TweenManager::count() const {
    return std::count_if(tweens_.begin(), tweens_.end(),
                         [](const Tween::Ptr& t) { return t->active(); });
}

}  // namespace engine
