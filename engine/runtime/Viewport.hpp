#pragma once
#include "engine/display/Geometry.hpp"

namespace engine {

// The asset scale for an output of that many pixels: 2 when it is at least 640 x 960, else 1.
int scaleFactorFor(int pixelWidth, int pixelHeight);

// The logical stage stretched over the whole output, aspect not kept (a 320 x 480 stage on a
// 1080 x 1920 screen is 3.375 wide and 4 high per unit). Input comes back through the same stretch.
struct Viewport {
    double stageWidth = 320, stageHeight = 480;
    int pixelWidth = 320, pixelHeight = 480;

    double scaleX() const { return pixelWidth / stageWidth; }
    double scaleY() const { return pixelHeight / stageHeight; }
    Point toStage(double px, double py) const { return {px / scaleX(), py / scaleY()}; }
    Point toPixels(double sx, double sy) const { return {sx * scaleX(), sy * scaleY()}; }
};

// The window size to open when none is asked for: the stage at `scale` (1 or 2), shrunk with its
// aspect kept when that does not fit into the usable desktop area (0 x 0 = unknown: no shrink).
struct Size {
    int width = 0, height = 0;
};
Size defaultWindowSize(int scale, Size desktop);

}  // namespace engine
