/*
 * Checks easing curves as plain functions from a play fraction t to an eased value, with no tween
 * or clock involved. One table compares single points with hand-derived numbers, and a second pass
 * asks that each listed curve starts at 0 and ends at 1. The two elastic tests between them cover
 * the amplitude floor and the effect of the period. Tolerances are tiny but not zero, because
 * powers and sines leave rounding errors.
 */
#include "engine/tween/Ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace engine;

namespace {

struct EaseCase {
    // Used only in the failure message, so it has to tell apart curves that differ just in their
    // arguments.
    std::string name;
    EaseFn ease;
    double t;
    double expected;
};

// Expected values worked out by hand from each curve's definition.
const double kS2 = std::pow(2.0, -2.5);  // 2^(-10 * 0.25)

TEST(Ease, KnownPoints) {
    const EaseCase cases[] = {
        {"linear", Ease::linear, 0.25, 0.25},
        {"linear", Ease::linear, 1, 1},
        {"quadOut", Ease::quadOut, 0, 0},
        {"quadOut", Ease::quadOut, 0.25, 0.4375},
        {"quadOut", Ease::quadOut, 0.5, 0.75},
        {"quadOut", Ease::quadOut, 1, 1},
        {"quadIn", Ease::quadIn, 0.25, 0.0625},
        {"quadIn", Ease::quadIn, 0.5, 0.25},
        {"quadInOut", Ease::quadInOut, 0.25, 0.125},
        {"quadInOut", Ease::quadInOut, 0.5, 0.5},
        {"quadInOut", Ease::quadInOut, 0.75, 0.875},
        {"quadInOut", Ease::quadInOut, 1, 1},
        {"cubicIn", Ease::cubicIn, 0.5, 0.125},
        {"cubicOut", Ease::cubicOut, 0, 0},
        {"cubicOut", Ease::cubicOut, 0.25, 0.578125},
        {"cubicOut", Ease::cubicOut, 0.5, 0.875},
        {"cubicOut", Ease::cubicOut, 1, 1},
        {"backOut", Ease::backOut, 0, 0},
        {"backOut", Ease::backOut, 0.5, 1 - 2.70158 / 8 + 1.70158 / 4},
        {"backOut", Ease::backOut, 1, 1},
        // Penner's bounce: it touches 1 at every segment boundary and dips between.
        {"bounceOut", Ease::bounceOut, 0, 0},
        {"bounceOut", Ease::bounceOut, 0.25, 7.5625 * 0.0625},
        {"bounceOut", Ease::bounceOut, 0.5, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
        {"bounceOut", Ease::bounceOut, 1 / 2.75, 1},
        {"bounceOut", Ease::bounceOut, 1.5 / 2.75, 0.75},
        {"bounceOut", Ease::bounceOut, 2 / 2.75, 1},
        {"bounceOut", Ease::bounceOut, 2.25 / 2.75, 0.9375},
        {"bounceOut", Ease::bounceOut, 2.5 / 2.75, 1},
        {"bounceOut", Ease::bounceOut, 2.625 / 2.75, 0.984375},
        {"bounceOut", Ease::bounceOut, 1, 1},
        // Elastic (1, 0.3): s = 0.075; at 0.25 the sine is sin(7pi/6), at 0.5 sin(17pi/6).
        {"elasticOut()", Ease::elasticOut(), 0, 0},
        {"elasticOut()", Ease::elasticOut(), 0.25, 1 - 0.5 * kS2},
        {"elasticOut()", Ease::elasticOut(), 0.5, 1 + 0.5 / 32},
        {"elasticOut()", Ease::elasticOut(), 1, 1},
        {"elasticOut(1,0.3)", Ease::elasticOut(1, 0.3), 0.5, 1 + 0.5 / 32},
        // (1, 0.5): s = 0.125, the sine peaks at 0.25.
        {"elasticOut(1,0.5)", Ease::elasticOut(1, 0.5), 0.25, 1 + kS2},
        // (1, 0.7): s = 0.175, the sine peaks at 0.35.
        {"elasticOut(1,0.7)", Ease::elasticOut(1, 0.7), 0.35, 1 + std::pow(2.0, -3.5)},
        {"elasticOut(1,0.7)", Ease::elasticOut(1, 0.7), 1, 1},
        // (2, 0.3): s = p/12, the sine peaks at p/3 = 0.1: 2 * 2^-1 + 1.
        {"elasticOut(2,0.3)", Ease::elasticOut(2, 0.3), 0.1, 2},
    };
    // The message adds t because a curve has several rows under one name. For example quadOut at
    // 0.25 is 1 - 0.75^2 = 0.4375.
    for (const EaseCase& c : cases)
        EXPECT_NEAR(c.ease(c.t), c.expected, 1e-12) << c.name << " at " << c.t;
}

// An amplitude of 0.5 must give the same curve as 1, so small amplitudes are raised to 1 instead
// of flattening the swing.
TEST(Ease, ElasticAmplitudeBelowOneActsAsOne) {
    for (double t : {0.1, 0.25, 0.5, 0.8})
        EXPECT_DOUBLE_EQ(Ease::elasticOutAt(t, 0.5, 0.3), Ease::elasticOutAt(t, 1, 0.3)) << t;
}

TEST(Ease, ElasticPeriodChangesTheCurve) {
    // The period is a fraction of the duration, so the three used periods give three curves.
    EXPECT_NE(Ease::elasticOut(1, 0.3)(0.25), Ease::elasticOut(1, 0.5)(0.25));
    // At 0.25 the periods 0.3, 0.5 and 0.7 give about 0.912, 1.177 and 1.110, far enough apart for
    // a plain inequality to be meaningful.
    EXPECT_NE(Ease::elasticOut(1, 0.5)(0.25), Ease::elasticOut(1, 0.7)(0.25));
}

// Tweens rely on these two ends to meet their start and end values without a jump.
TEST(Ease, EveryCurveRunsFromZeroToOne) {
    const std::pair<const char*, EaseFn> eases[] = {
        {"linear", Ease::linear},         {"quadIn", Ease::quadIn},
        {"quadOut", Ease::quadOut},       {"quadInOut", Ease::quadInOut},
        {"cubicIn", Ease::cubicIn},       {"cubicOut", Ease::cubicOut},
        {"backOut", Ease::backOut},       {"bounceOut", Ease::bounceOut},
        {"elastic", Ease::elasticOut()},  {"elastic.7", Ease::elasticOut(1, 0.7)},
    };
    for (const auto& [name, f] : eases) {
        EXPECT_NEAR(f(0), 0, 1e-12) << name;
        // For elastic this needs the end treated apart from the formula: with period 0.3 the
        // decaying sine is still 0.5 / 1024 at t = 1, which is far outside the tolerance.
        EXPECT_NEAR(f(1), 1, 1e-12) << name;
    }
}

}  // namespace
