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
class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTicks(Ticks ticks) = 0;
    // False while a tick would change nothing; the clock then skips it without taking a
    // reference to it (which costs two atomic operations, and a map holds some 200 clips).
    virtual bool wantsTicks() const { return true; }
};

using CallId = std::uint64_t;

// The scheduler that drives clips, particle systems and delayed calls.
// It holds animatables weakly: a dead clip simply drops out.
class FrameClock {
public:
    // The default clock of the run (what clips and particle systems join at birth).
    static FrameClock& main();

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
    };
    std::vector<Entry> animatables_;  // key null once removed
    std::vector<Call> calls_;
    Ticks now_ = 0;
    CallId nextCallId_ = 1;
    std::uint64_t purgeGeneration_ = 0;
    // Something was removed, ran out or died since the last sweep.
    bool sweepCalls_ = false, sweepAnimatables_ = false;
};

}  // namespace engine
