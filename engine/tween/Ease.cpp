/*
 * Turns progress into eased progress with closed formulas that keep no state between calls. Only
 * elasticOutAt guards its input; the other curves compute with whatever t they get.
 */
#include "engine/tween/Ease.hpp"

#include <cmath>
#include <numbers>

namespace engine::Ease {

double linear(double t) { return t; }
double quadIn(double t) { return t * t; }
double quadOut(double t) { return 1 - (1 - t) * (1 - t); }
double quadInOut(double t) {
    if (t < 0.5) return 2 * t * t;
    double u = -2 * t + 2;
    return 1 - u * u / 2;
}
double cubicIn(double t) { return t * t * t; }
double cubicOut(double t) {
    double u = t - 1;
    return 1 + u * u * u;
}
double backOut(double t) {
    constexpr double s = 1.70158;
    double u = t - 1;
    return 1 + (s + 1) * u * u * u + s * u * u;
}

double bounceOut(double t) {
    constexpr double k = 7.5625, d = 2.75;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        // Measured from the middle of the arc, either end is 0.5 / d away; k times its square is
        // 0.25, and 0.75 more gives 1, where the arcs join.
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}

double elasticOutAt(double t, double a, double p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (!(p > 0)) p = 0.3;
    constexpr double twoPi = 2 * std::numbers::pi;
    double s;
    if (a < 1) {  // a smaller swing than the full distance is not allowed
        a = 1;
        s = p / 4;
    } else {
        // This shift makes the sine -1/a at t = 0, so the curve starts from 0 without a jump.
        s = p / twoPi * std::asin(1 / a);
    }
    return a * std::pow(2.0, -10 * t) * std::sin((t - s) * twoPi / p) + 1;
}

EaseFn elasticOut(double amplitude, double period) {
    return [amplitude, period](double t) { return elasticOutAt(t, amplitude, period); };
}

}  // namespace engine::Ease
