#include "engine/runtime/Pacer.hpp"

#include "engine/core/FrameClock.hpp"

namespace engine {

FramePacer::FramePacer(std::uint64_t frequency, std::uint64_t start, int maxSteps)
    : freq_(frequency ? frequency : 1), origin_(start), maxSteps_(maxSteps < 1 ? 1 : maxSteps) {}

std::uint64_t FramePacer::dueTime(std::uint64_t k) const {
    const std::uint64_t n = k - base_;
    // n * freq / 60 without overflow for any realistic run length.
    return origin_ + (n / kTicksPerSecond) * freq_ + (n % kTicksPerSecond) * freq_ / kTicksPerSecond;
}

int FramePacer::take(std::uint64_t now) {
    int steps = 0;
    while (steps < maxSteps_ && dueTime(done_) <= now) {
        ++done_;
        ++steps;
    }
    if (dueTime(done_) <= now) {
        // Still behind: start counting again from now, the next frame one period later.
        origin_ = now;
        base_ = done_ - 1;
    }
    return steps;
}

}  // namespace engine
