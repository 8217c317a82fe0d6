#pragma once
#include <cstdint>
#include <random>

namespace engine {

// A seedable source of numbers in [0, 1).
class Random {
public:
    explicit Random(std::uint64_t seed = 5489u) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    double next() { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }

    // The run's shared source (seeded by --seed).
    static Random& shared();

private:
    std::mt19937_64 gen_;
};

inline double random() { return Random::shared().next(); }

}  // namespace engine
