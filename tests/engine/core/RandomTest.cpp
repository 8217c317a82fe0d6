#include "engine/core/Random.hpp"

#include <gtest/gtest.h>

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

}  // namespace
