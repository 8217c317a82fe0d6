#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// A seedable source of numbers in [0, 1): the 64-bit Mersenne twister (std::mt19937_64's
// numbers, seed for seed), each output's top 53 bits scaled to the unit interval. The engine is
// written out here so that its state is refilled and tempered two words at a time, and a run of
// numbers can be drawn in one call.
class Random {
public:
    explicit Random(std::uint64_t seed = 5489u) { this->seed(seed); }
    void seed(std::uint64_t s);
    double next() {
        if (pos_ >= kWords) refill();
        return unit(temper(state_[pos_++]));
    }
    // The next n numbers, as n calls of next() would give them.
    void next(double* out, std::size_t n);

    // The run's shared source (seeded by --seed).
    static Random& shared();

private:
    static constexpr std::size_t kWords = 312;
    static std::uint64_t temper(std::uint64_t y) {
        y ^= (y >> 29) & 0x5555555555555555u;
        y ^= (y << 17) & 0x71d67fffeda60000u;
        y ^= (y << 37) & 0xfff7eee000000000u;
        return y ^ (y >> 43);
    }
    static double unit(std::uint64_t y) { return static_cast<double>(y >> 11) * 0x1.0p-53; }
    void refill();

    alignas(16) std::uint64_t state_[kWords];
    std::size_t pos_ = kWords;
};

inline double random() { return Random::shared().next(); }

}  // namespace engine
