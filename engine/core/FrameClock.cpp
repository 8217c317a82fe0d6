/*
 * Drives everything that moves from one tick counter: each tick advances the animatables, then
 * fires the delayed calls that are due, then sweeps out what ended. Removal during a tick only
 * marks an entry, so the loops by index keep their places; purge() does empty the animatable list
 * at once, and raises a generation number that both loops check. An animatable points back at the
 * first clock it joined, and only that clock hears of its death or its waking.
 */
#include "engine/core/FrameClock.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Ticks secondsToTicks(double seconds) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(seconds > 0)) return 0;
    // 0.12 s is 7.2 ticks and becomes 7.
    return static_cast<Ticks>(std::llround(seconds * kTicksPerSecond));
}

FrameClock& FrameClock::main() {
    // Never destroyed: objects released during exit may still remove themselves from it.
    static FrameClock* clock = new FrameClock;
    return *clock;
}

Animatable::~Animatable() {
    if (clock_) clock_->forget(this);
}

void Animatable::woken() const {
    if (clock_) clock_->wake(this);
}

void FrameClock::wake(const Animatable* a) {
    for (auto& e : animatables_)
        if (e.key == a && e.told) e.asleep = false;
}

FrameClock::~FrameClock() {
    // What is still on it lives on without it.
    for (auto& e : animatables_)
        if (e.key && e.told) release(e.key);
}

void FrameClock::release(const Animatable* a) {
    if (a->clock_ == this) a->clock_ = nullptr;
}

// Keeps the entry in its slot, as advance() may be walking the list. The key must go now:
// advance() calls through it without a lock for entries with told set.
void FrameClock::forget(const Animatable* a) {
    for (auto& e : animatables_)
        if (e.key == a && e.told) { e.key = nullptr; e.ref.reset(); sweepAnimatables_ = true; }
}

void FrameClock::add(const std::shared_ptr<Animatable>& a) {
    if (!a || contains(a.get())) return;
    // Only the first clock is told. On a second one the entry relies on its weak reference and
    // never sleeps.
    const bool told = !a->clock_;
    if (told) a->clock_ = this;
    animatables_.push_back({a, a.get(), told, told && a->saysWhenWoken_});
}

void FrameClock::remove(const Animatable* a) {
    for (auto& e : animatables_)
        if (e.key == a) {
            // Leaves the object free to take another clock as its first.
            if (e.told) release(a);
            e.key = nullptr;
            e.ref.reset();
            sweepAnimatables_ = true;
        }
}

bool FrameClock::contains(const Animatable* a) const {
    if (!a) return false;
    // The expiry test keeps a new object from being mistaken for a dead one that had the same
    // address.
    for (auto& e : animatables_)
        if (e.key == a && !e.ref.expired()) return true;
    return false;
}

CallId FrameClock::delayCall(std::function<void()> fn, double seconds, int repeatCount) {
    // At least one tick, so a call made with 0 seconds by an animatable is due on the next tick,
    // not later in this one.
    Ticks interval = std::max<Ticks>(1, secondsToTicks(seconds));
    CallId id = nextCallId_++;
    // At tick 100 a call of 0.5 s gets interval 30 and due 130. A negative count is stored as 0,
    // which repeats for ever.
    calls_.push_back({id, std::make_shared<std::function<void()>>(std::move(fn)), interval,
                      now_ + interval, std::max(0, repeatCount), false});
    return id;
}

void FrameClock::removeCall(CallId id) {
    for (auto& c : calls_)
        if (c.id == id) { c.removed = true; sweepCalls_ = true; }
}

bool FrameClock::hasCall(CallId id) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.id == id && !c.removed; });
}

void FrameClock::purge() {
    for (auto& e : animatables_)
        if (e.key && e.told) release(e.key);
    animatables_.clear();
    // Only marked, since purge() may come from inside one of these calls; the next sweep erases
    // them.
    for (auto& c : calls_) c.removed = true;
    sweepCalls_ = !calls_.empty();
    ++purgeGeneration_;
}

size_t FrameClock::animatableCount() const {
    size_t n = 0;
    for (auto& e : animatables_) n += e.key && !e.ref.expired();
    return n;
}

size_t FrameClock::callCount() const {
    return std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.removed; });
}

void FrameClock::advance(Ticks ticks) {
    for (Ticks step = 0; step < ticks; ++step) {
        ++now_;
        const std::uint64_t gen = purgeGeneration_;
        // Animatables first. Ones added during the tick start next frame; removed ones stop at once.
        const size_t count = animatables_.size();
        for (size_t i = 0; i < count && i < animatables_.size(); ++i) {
            if (gen != purgeGeneration_) break;
            Entry& e = animatables_[i];
            if (!e.key || e.asleep) continue;
            // One that tells this clock of its death is alive while its key is set.
            if (!e.told && e.ref.expired()) {
                sweepAnimatables_ = true;
                continue;
            }
            // Alive (and nothing else runs meanwhile): asking is safe.
            if (!e.key->wantsTicks()) {
                // Sleeps only if it promised to call woken(); the others are asked again next
                // tick.
                e.asleep = e.sleeps;
                continue;
            }
            // The lock keeps it alive should its own tick drop the last owner. That tick may also
            // grow the list, so e must not be used afterwards.
            if (auto a = e.ref.lock()) a->advanceTicks(1);
        }
        // Delayed calls that are due, in the order they were made.
        const size_t n = calls_.size();
        for (size_t i = 0; i < n && i < calls_.size(); ++i) {
            if (gen != purgeGeneration_) break;
            if (calls_[i].removed || calls_[i].due > now_) continue;
            // A copy of the pointer: the function may add calls, and the vector may then move its
            // elements.
            auto fn = calls_[i].fn;
            // The bookkeeping is done before the function runs, so hasCall() already says false
            // inside the last run.
            if (calls_[i].remaining == 1) {
                calls_[i].removed = true;
                sweepCalls_ = true;
            } else {
                if (calls_[i].remaining > 1) --calls_[i].remaining;
                // Counted from the old due time, not from now: interval 30 gives 130, 160, 190.
                calls_[i].due += calls_[i].interval;
            }
            (*fn)();
        }
        // Most frames nothing ends: the lists are swept only when something did.
        if (sweepCalls_) {
            sweepCalls_ = false;
            std::erase_if(calls_, [](const Call& c) { return c.removed; });
        }
        // Comes after the calls, because erasing a call may release the last reference to an
        // animatable.
        if (sweepAnimatables_) {
            sweepAnimatables_ = false;
            std::erase_if(animatables_, [](const Entry& e) { return !e.key || (!e.told && e.ref.expired()); });
        }
    }
}

}  // namespace engine
