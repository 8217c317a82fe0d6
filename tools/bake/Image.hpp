#pragma once
// RGBA pictures with straight alpha, and the few operations the baker needs on them.
#include <cstdint>
#include <string>
#include <vector>

namespace bake {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // row-major, 4 bytes a pixel, straight alpha

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    std::uint8_t* at(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

struct DrawOptions {
    float opacity = 1;
    std::uint32_t tint = 0xffffffff;  // 0xRRGGBBAA; colours are multiplied by it
    bool flipX = false;
};

// Draws src over dst with its top-left corner at (dx, dy), clipped to dst ("over" in straight alpha).
void composite(Image& dst, const Image& src, int dx, int dy, const DrawOptions& opt = {});

// Rasterises SVG text into exactly w x h pixels: the drawing is scaled uniformly to fit and
// centred. Returns false (with `error` set) when the SVG cannot be parsed.
bool rasterizeSvg(const std::string& svg, int w, int h, Image& out, std::string& error);

// Whether the SVG's root element says its size (a viewBox, or width and height).
bool svgHasSize(const std::string& svg);

// Copies src into dst at (dx, dy) and repeats its edge pixels `ring` pixels outwards, so that
// bilinear filtering at the picture's edge never picks up a neighbour.
void blitExtruded(Image& dst, const Image& src, int dx, int dy, int ring);

// PNG bytes (deterministic for the same pixels).
std::vector<std::uint8_t> encodePng(const Image& img);
bool decodePng(const std::vector<std::uint8_t>& bytes, Image& out);

}  // namespace bake
