#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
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

// One shaped glyph of a line, in visual order (left to right).
struct Glyph {
    unsigned index = 0;       // glyph id in the font
    std::size_t cluster = 0;  // byte offset in Line::text of the first character it draws
    double x = 0;             // origin, from the line's left edge, logical units
    double y = 0;             // origin below the baseline (positive = down), logical units
    bool fallback = false;    // from the fallback face (Liberation Sans): a character the face lacks
};

struct Line {
    std::string text;   // UTF-8 of the line, trailing spaces removed
    double x = 0;       // left edge of the line inside the block, logical units
    double y = 0;       // top of the line
    double width = 0;   // shaped width
    std::vector<Glyph> glyphs;
};

struct Layout {
    std::vector<Line> lines;
    double width = 0;       // the block's width: wrapWidth when wrapping, else the widest line
    double height = 0;      // height of the laid-out lines
    double lineHeight = 0;  // one line, without leading
    double ascent = 0;      // baseline below the top of a line
    double scale = 1;       // pixels per logical unit the glyphs were shaped at
    std::string family;     // the family actually used (after resolveFamily)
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
// Maps a requested family to a registered one ("Arial", "sans-serif", "_sans", "" -> Liberation
// Sans). An unknown family also falls back to Liberation Sans, with one debug-log line per name.
std::string resolveFamily(const std::string& family);

// The packaged fonts: fontDir/AraAlmBon.otf as "Ara Alm Bon" (regular and bold),
// fontDir/LiberationSans-Regular.ttf and LiberationSans-Bold.ttf as "Liberation Sans".
bool registerDefaultFonts(const std::string& fontDir);
// The same families from the installed system fonts (tests and the baker).
bool registerSystemFonts();

// Lays out at `scale` pixels per logical unit: glyphs are shaped at size * scale pixels and every
// position is given back in logical units, so a layout measures the same at every scale (within
// a pixel).
Layout layout(const std::string& utf8, const Style& style, double scale = 1);
// The same into `out`, whatever it held, reusing its room (a text that changes every frame).
void layout(const std::string& utf8, const Style& style, double scale, Layout& out);
// Draws the layout at `scale` pixels per logical unit into a bitmap of
// ceil(layout.width * scale) x ceil(layout.height * scale) pixels.
Bitmap rasterize(const std::string& utf8, const Style& style, double scale, Layout* layoutOut = nullptr);
// Draws an existing layout (made by layout() with the same style at the same scale).
Bitmap rasterize(const Layout& laidOut, const Style& style);
// Where a glyph of a layout lands, before its coverage is looked up (a store of glyphs of its
// own, as the glyph sheet, needs no more for a glyph it has). Spots of the same face,
// generation, index and sub-pixel origin have the same coverage.
struct GlyphSpot {
    const void* face = nullptr;
    unsigned generation = 0;  // faces closed since change it (a face pointer may then come back)
    unsigned index = 0;
    int dx = 0, dy = 0;  // sub-pixel origin, 64ths of a pixel right of and below (x, y)
    int x = 0, y = 0;    // the bitmap's pixel the origin lies in
};
// One glyph as rasterize() blits it: its coverage (straight from the kept glyphs) and where it
// lands in the layout's bitmap.
struct GlyphPiece {
    const void* face = nullptr;
    unsigned generation = 0;
    unsigned index = 0;
    int dx = 0, dy = 0;       // sub-pixel origin, 64ths of a pixel
    int x = 0, y = 0;         // top-left in the bitmap, pixels; may lie partly outside it
    int offsetX = 0, offsetY = 0;  // that top-left from the spot's pixel (x - spot.x, y - spot.y)
    int width = 0, rows = 0;
    const std::uint8_t* coverage = nullptr;  // rows of width bytes; valid during the call only
};
namespace detail {
using SpotSink = void (*)(void* data, const GlyphSpot& spot);
using GlyphSink = void (*)(void* data, const GlyphPiece& piece);
bool forEachGlyphSpot(const Layout& laidOut, const Style& style, int& width, int& height, SpotSink each, void* data);
bool glyphAt(const GlyphSpot& spot, GlyphSink use, void* data);
template <class F>
void* callable(F& f) {
    return const_cast<void*>(static_cast<const void*>(&f));
}
}  // namespace detail
// The size rasterize() gives this layout's bitmap, and where each of its glyphs lands, in the
// order it blits them (glyphs with no coverage included). False, with nothing handed out, when
// it draws nothing. `each(const GlyphSpot&)` may call glyphAt, nothing else in text.
template <class F>
bool forEachGlyphSpot(const Layout& laidOut, const Style& style, int& width, int& height, F&& each) {
    using Fn = std::remove_reference_t<F>;
    return detail::forEachGlyphSpot(
        laidOut, style, width, height, [](void* f, const GlyphSpot& s) { (*static_cast<Fn*>(f))(s); },
        detail::callable(each));
}
// The glyph at a spot forEachGlyphSpot hands out, during that call: `use(const GlyphPiece&)` is
// called with it, unless it has no coverage (then false).
template <class F>
bool glyphAt(const GlyphSpot& spot, F&& use) {
    using Fn = std::remove_reference_t<F>;
    return detail::glyphAt(spot, [](void* f, const GlyphPiece& p) { (*static_cast<Fn*>(f))(p); },
                           detail::callable(use));
}
// The size rasterize() gives this layout's bitmap, and each glyph it blits there, in its order
// (glyphs with no coverage left out). False, with nothing handed out, when it draws nothing.
// `each(const GlyphPiece&)` must not call back into text.
template <class F>
bool forEachGlyph(const Layout& laidOut, const Style& style, int& width, int& height, F&& each) {
    return forEachGlyphSpot(laidOut, style, width, height, [&](const GlyphSpot& s) { glyphAt(s, each); });
}
// Rendered glyphs are kept (per face, size, glyph and sub-pixel origin) and reused by later
// rasterisations; off renders every glyph afresh (a test hook: both give the same pixels).
// Either way the kept glyphs are dropped.
void setGlyphCacheEnabled(bool on);
// What the kept glyphs may hold, bytes: past it they are dropped and kept anew.
constexpr std::size_t kKeptGlyphBytes = std::size_t{1} << 20;

namespace detail {
// Texts of digits alone are laid out from kept advances where the face allows (a test hook: off,
// every text takes the full path; both give the same layout).
void setDigitsFastPath(bool on);
// Whether the style's face at that scale lays digits out from kept advances (a test hook).
bool digitsShapePlainly(const Style& style, double scale);
// Glyphs FreeType was asked to render so far (a test hook): a kept glyph costs none.
unsigned long glyphsRendered();
}  // namespace detail

}  // namespace engine::text
