#pragma once
#include <functional>

namespace engine {

// An easing curve: progress t in [0, 1] to eased progress (0 at 0, 1 at 1; may overshoot between).
using EaseFn = std::function<double(double)>;

namespace Ease {
double linear(double t);
double quadIn(double t);
double quadOut(double t);  // 1 - (1 - t)^2, what a tween runs when it names no ease
double quadInOut(double t);
double cubicIn(double t);
double cubicOut(double t);  // 1 + (t - 1)^3
double backOut(double t);   // overshoots by about 10% before settling
double bounceOut(double t);  // Penner's four bounces

// Elastic ease-out at progress t. `period` is a fraction of the tween's duration.
double elasticOutAt(double t, double amplitude, double period);
// The elastic ease-out as a curve to hand to a tween: Ease::elasticOut() is (1, 0.3).
EaseFn elasticOut(double amplitude = 1.0, double period = 0.3);
}  // namespace Ease

}  // namespace engine
