#pragma once
#include <cstdint>

namespace engine {

// Paces logical frames at 60 Hz on an integer counter (SDL_GetPerformanceCounter): frame k is
// due at origin + k * frequency / 60, computed afresh each time so nothing drifts. When the loop
// falls behind it runs at most `maxSteps` frames before the next render and drops the rest of the
// backlog, so a long stall does not turn into a burst of fast-forward.
class FramePacer {
public:
    FramePacer(std::uint64_t frequency, std::uint64_t start, int maxSteps = 4);

    // The number of frames to run now (0 .. maxSteps); counts them as run.
    int take(std::uint64_t now);
    // The counter value at which the next frame is due.
    std::uint64_t nextDue() const { return dueTime(done_); }
    std::uint64_t framesRun() const { return done_; }

private:
    std::uint64_t dueTime(std::uint64_t k) const;
    std::uint64_t freq_, origin_;
    std::uint64_t base_ = 0;  // the frame due at origin_
    std::uint64_t done_ = 0;
    int maxSteps_;
};

}  // namespace engine
