#include "engine/core/Random.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using engine::Random;

namespace {

std::vector<double> draw(Random& r, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(r.next());
    return v;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    auto sa = draw(a, 100);
    EXPECT_EQ(sa, draw(b, 100));
    EXPECT_NE(sa, draw(c, 100));
}

TEST(Random, ReseedingRestartsTheSequence) {
    Random r(7);
    auto first = draw(r, 50);
    r.seed(7);
    EXPECT_EQ(first, draw(r, 50));
    // The shared source, seeded twice the same way, repeats itself too.
    Random::shared().seed(123);
    auto s1 = draw(Random::shared(), 20);
    Random::shared().seed(123);
    std::vector<double> s2;
    for (int i = 0; i < 20; ++i) s2.push_back(engine::random());
    EXPECT_EQ(s1, s2);
}

TEST(Random, StaysInTheHalfOpenUnitIntervalAndSpreads) {
    Random r(2024);
    int low = 0, high = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        double x = r.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        low += x < 0.1;
        high += x >= 0.9;
    }
    // Each tenth gets about 10% of the draws.
    EXPECT_NEAR(low / double(n), 0.1, 0.01);
    EXPECT_NEAR(high / double(n), 0.1, 0.01);
}

// The numbers are the standard 64-bit twister's, whichever way they are drawn: one at a time or
// in runs that start and end anywhere in its state, across many refills of it.
TEST(Random, GivesTheStandardTwistersNumbersOneAtATimeOrInRuns) {
    for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{5489}, std::uint64_t{42}, ~std::uint64_t{0},
                                     std::uint64_t{0x8000000000000000u}}) {
        SCOPED_TRACE(seed);
        std::mt19937_64 want(seed);
        Random r(seed);
        int drawn = 0;
        for (const std::size_t run : {1, 2, 3, 22, 0, 311, 312, 313, 1, 700, 5, 624, 22, 22, 1000}) {
            std::vector<double> got(run + 1, -1);
            if (run % 2)
                r.next(got.data(), run);
            else
                for (std::size_t i = 0; i < run; ++i) got[i] = r.next();
            for (std::size_t i = 0; i < run; ++i, ++drawn)
                ASSERT_EQ(got[i], static_cast<double>(want() >> 11) * 0x1.0p-53) << "number " << drawn;
            ASSERT_EQ(got[run], -1) << "nothing written past the run";
        }
        r.seed(seed);
        EXPECT_EQ(r.next(), static_cast<double>(std::mt19937_64(seed)() >> 11) * 0x1.0p-53);
    }
}

}  // namespace
