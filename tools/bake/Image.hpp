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

// How the pictures are encoded, chosen for the game's start-up (bench/png_bench measures every
// filter and level on the packaged sheets): the pictures are flat colours and soft edges, so
// without row filters they decode in well under half the time of libpng's adaptive choice and
// still come out smaller; level 3 decodes fastest of the levels (higher ones inflate no faster
// and take the bake far longer).
struct PngOptions {
    int filters = 0x08;  // PNG_FILTER_NONE; a mask of PNG_FILTER_* (0xF8 = libpng's adaptive choice)
    int level = 3;       // zlib level 0-9
};

// PNG bytes (deterministic for the same pixels and options, whatever thread encodes them).
std::vector<std::uint8_t> encodePng(const Image& img, const PngOptions& opt = {});
bool decodePng(const std::vector<std::uint8_t>& bytes, Image& out);

}  // namespace bake
