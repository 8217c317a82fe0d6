#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Logical frame rate of the whole game. Time is counted in whole ticks of 1/60 s.
inline constexpr int kTicksPerSecond = 60;
using Ticks = std::int64_t;

// Seconds to whole ticks, rounded to the nearest tick (2.0 s -> 120 ticks exactly).
Ticks secondsToTicks(double seconds);

// Something the frame clock advances once per frame: animation clips, particle systems.
class FrameClock;

class Animatable {
public:
    Animatable() = default;
    // A copy is on no clock until it is added.
    Animatable(const Animatable&) {}
    Animatable& operator=(const Animatable&) { return *this; }
    virtual ~Animatable();
    virtual void advanceTicks(Ticks ticks) = 0;
    // False while a tick would change nothing; the clock then skips it without taking a
    // reference to it (which costs two atomic operations, and a map holds some 200 clips).
    virtual bool wantsTicks() const { return true; }

protected:
    // For one whose wantsTicks() turns true only in calls that then say so by woken(): the
    // first clock it joins stops asking it while it is idle (a map holds some 200 idle clips,
    // and asking each reads memory nothing else of the frame touches).
    explicit Animatable(bool saysWhenWoken) : saysWhenWoken_(saysWhenWoken) {}
    void woken() const;

private:
    friend class FrameClock;
    // The first clock it joined, told when it dies: that clock need not ask its weak reference
    // whether it still lives (a read of the control block, far from anything else it touches).
    mutable FrameClock* clock_ = nullptr;
    bool saysWhenWoken_ = false;
};

using CallId = std::uint64_t;

// The scheduler that drives clips, particle systems and delayed calls.
// It holds animatables weakly: a dead clip simply drops out.
class FrameClock {
public:
    // The default clock of the run (what clips and particle systems join at birth).
    static FrameClock& main();

    FrameClock() = default;
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;
    ~FrameClock();

    void add(const std::shared_ptr<Animatable>& a);
    void remove(const Animatable* a);
    bool contains(const Animatable* a) const;

    // Calls fn after `seconds`, then again every `seconds`, `repeatCount` times in all
    // (0 = for ever). Due times are k * interval from now, counted in whole ticks.
    CallId delayCall(std::function<void()> fn, double seconds, int repeatCount = 1);
    // A removed call never fires again, even if it was due in the same frame.
    // Safe from inside the call itself.
    void removeCall(CallId id);
    bool hasCall(CallId id) const;

    // Stops every clip, particle system and delayed call where it is.
    void purge();

    // One frame = advance(1).
    void advance(Ticks ticks = 1);

    Ticks elapsed() const { return now_; }
    size_t animatableCount() const;
    size_t callCount() const;

private:
    struct Call {
        CallId id;
        std::shared_ptr<std::function<void()>> fn;
        Ticks interval;
        Ticks due;
        int remaining;  // 0 = for ever
        bool removed = false;
    };
    struct Entry {
        std::weak_ptr<Animatable> ref;
        const Animatable* key;
        bool told;    // key->clock_ is this clock: its death clears key
        bool sleeps;  // told, and says when woken: left alone while asleep
        bool asleep = false;
    };
    friend class Animatable;
    void forget(const Animatable* a);  // from a dying animatable that joined this clock first
    void release(const Animatable* a);  // no longer tell this clock about its death
    void wake(const Animatable* a);
    std::vector<Entry> animatables_;  // key null once removed
    std::vector<Call> calls_;
    Ticks now_ = 0;
    CallId nextCallId_ = 1;
    std::uint64_t purgeGeneration_ = 0;
    // Something was removed, ran out or died since the last sweep.
    bool sweepCalls_ = false, sweepAnimatables_ = false;
};

}  // namespace engine
