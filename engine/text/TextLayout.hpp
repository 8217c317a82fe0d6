#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine::text {

enum class Align { Left, Center, Right };
enum class Direction { RightToLeft, LeftToRight };

struct Style {
    std::string family = "Liberation Sans";  // a registered family name
    double size = 12;                        // logical units (pixels at scale 1)
    unsigned color = 0x000000;               // 0xRRGGBB
    bool bold = false;
    Align align = Align::Right;
    Direction direction = Direction::RightToLeft;
    double leading = 0;    // extra space between lines, logical units (may be negative)
    double wrapWidth = 0;  // logical units; 0 = no wrapping (line feeds still break)
};

struct Line {
    std::string text;   // UTF-8 of the line, trailing spaces removed
    double x = 0;       // left edge of the line inside the block, logical units
    double y = 0;       // top of the line
    double width = 0;   // shaped width
};

struct Layout {
    std::vector<Line> lines;
    double width = 0;       // the block's width: wrapWidth when wrapping, else the widest line
    double height = 0;      // height of the laid-out lines
    double lineHeight = 0;  // one line, without leading
};

// RGBA pixels (straight alpha), row-major, width * height * 4 bytes.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Registers a font file under a family name (bold selects the bold face of that family).
// Returns false (and logs) when the file cannot be read as a font.
bool registerFont(const std::string& family, const std::string& path, bool bold = false);
bool hasFont(const std::string& family);
// Maps a requested family to a registered one ("Arial", "sans-serif", "" -> Liberation Sans).
std::string resolveFamily(const std::string& family);

Layout layout(const std::string& utf8, const Style& style);
// Draws the layout at `scale` pixels per logical unit into a bitmap of
// ceil(layout.width * scale) x ceil(layout.height * scale) pixels.
Bitmap rasterize(const std::string& utf8, const Style& style, double scale, Layout* layoutOut = nullptr);

}  // namespace engine::text
