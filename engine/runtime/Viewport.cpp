/*
 * Chooses the asset scale and the default window size from pixel dimensions.
 */
#include "engine/runtime/Viewport.hpp"

#include <algorithm>

namespace engine {

int scaleFactorFor(int pixelWidth, int pixelHeight) {
    return pixelWidth >= 640 && pixelHeight >= 960 ? 2 : 1;
}

Size defaultWindowSize(int scale, Size desktop) {
    Size s{320 * scale, 480 * scale};
    if (desktop.width <= 0 || desktop.height <= 0) return s;
    if (s.width <= desktop.width && s.height <= desktop.height) return s;
    // The smaller ratio fits both sides: 640 x 960 on a 1920 x 900 desktop gives 0.9375, hence 600
    // x 900.
    double k = std::min(double(desktop.width) / s.width, double(desktop.height) / s.height);
    s.width = std::max(1, int(s.width * k));
    s.height = std::max(1, int(s.height * k));
    return s;
}

}  // namespace engine
