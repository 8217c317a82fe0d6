#include "MarkInk.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include "engine/text/TextLayout.hpp"

namespace marktest {
namespace {

constexpr int kInk = 128;     // coverage from which a pixel counts as ink
// Overlap (intersection over union) with a twin's dots from which a mark reads as that dot:
// Lemonada Bold's sukuun over raa, the dot of a zaay, measures 0.58 to 0.61 at the game's sizes,
// Noto Kufi Arabic Bold's marks at most 0.5 (its fatha over raa at 8 px).
constexpr double kOnDot = 0.55;
constexpr int kFine = 4;        // measuring raster, times the drawn pixel size

// A font file opened twice over: FreeType draws its glyphs, HarfBuzz reads its glyph classes.
class Font {
public:
    explicit Font(const std::string& path) {
        if (FT_Init_FreeType(&lib_) || FT_New_Face(lib_, path.c_str(), 0, &face_))
            throw std::runtime_error("cannot open font " + path);
        hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
        hb_ = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
    }
    ~Font() {
        hb_face_destroy(hb_);
        FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    bool isMark(unsigned glyph) const {
        return hb_ot_layout_get_glyph_class(hb_, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK;
    }
    FT_Face face(double pixelSize) {
        FT_Set_Char_Size(face_, 0, std::lround(pixelSize * 64), 72, 72);
        return face_;
    }

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    hb_face_t* hb_ = nullptr;
};

Font& fontFor(const std::string& path) {
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    auto& f = fonts[path];
    if (!f) f = std::make_unique<Font>(path);
    return *f;
}

// The file each family of the measures was registered with (registerFamily).
std::map<std::string, std::string>& familyFiles() {
    static std::map<std::string, std::string> m;
    return m;
}

struct Pixel {
    int x, y;
};

// The ink pixels of one glyph drawn with its origin at (ox, oy) pixels, y down.
std::vector<Pixel> glyphInk(FT_Face face, unsigned index, double ox, double oy) {
    std::vector<Pixel> ink;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return ink;
    FT_GlyphSlot slot = face->glyph;
    const double ix = std::floor(ox), iy = std::floor(oy);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Translate(&slot->outline, std::lround((ox - ix) * 64), -std::lround((oy - iy) * 64));
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return ink;
    const FT_Bitmap& b = slot->bitmap;
    for (unsigned r = 0; r < b.rows; ++r)
        for (unsigned c = 0; c < b.width; ++c)
            if (b.buffer[static_cast<ptrdiff_t>(r) * b.pitch + c] >= kInk)
                ink.push_back({static_cast<int>(ix) + slot->bitmap_left + static_cast<int>(c),
                               static_cast<int>(iy) - slot->bitmap_top + static_cast<int>(r)});
    return ink;
}

// A set of pixels as a grid, for lookups and connected parts.
struct Grid {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<int> cell;  // 0 = empty, else a label
    explicit Grid(const std::vector<Pixel>& px) {
        if (px.empty()) return;
        int x1 = px[0].x, y1 = px[0].y;
        x0 = x1, y0 = y1;
        for (const Pixel& p : px) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        w = x1 - x0 + 1, h = y1 - y0 + 1;
        cell.assign(static_cast<size_t>(w) * h, 0);
        for (const Pixel& p : px) at(p.x, p.y) = -1;
    }
    bool inside(int x, int y) const { return x >= x0 && y >= y0 && x < x0 + w && y < y0 + h; }
    int& at(int x, int y) { return cell[static_cast<size_t>(y - y0) * w + (x - x0)]; }
    bool ink(int x, int y) const { return inside(x, y) && cell[static_cast<size_t>(y - y0) * w + (x - x0)] != 0; }
};

struct LineInk {
    std::vector<Pixel> letters;                             // every glyph that is not a mark
    std::map<size_t, std::vector<Pixel>> byCluster;         // the letters' ink by cluster
    std::vector<std::pair<int, std::vector<Pixel>>> marks;  // (glyph place, ink)
};

// Glyphs are placed where the layout put them at its scale and drawn kFine times larger, so the
// ink is measured on the outlines rather than on a few pixels of a small size.
LineInk inkOf(const engine::text::Line& line, const engine::text::Layout& lay, Font& font, double px) {
    LineInk out;
    FT_Face face = font.face(px * kFine);
    const double k = lay.scale * kFine;
    const double baseline = lay.ascent * k;
    for (size_t i = 0; i < line.glyphs.size(); ++i) {
        const auto& g = line.glyphs[i];
        if (g.fallback) continue;  // Latin punctuation from another face: neither a letter nor a mark
        auto ink = glyphInk(face, g.index, g.x * k, baseline + g.y * k);
        if (font.isMark(g.index)) out.marks.emplace_back(static_cast<int>(i), std::move(ink));
        else {
            auto& mine = out.byCluster[g.cluster];
            mine.insert(mine.end(), ink.begin(), ink.end());
            out.letters.insert(out.letters.end(), ink.begin(), ink.end());
        }
    }
    return out;
}

engine::text::Style styleFor(const std::string& family, double size, double wrap) {
    engine::text::Style st;
    st.family = family;
    st.size = size;
    st.wrapWidth = wrap;
    return st;
}

// Letters that differ from a dotted twin only by the twin's dots.
const std::map<char32_t, std::u32string>& twins() {
    static const std::map<char32_t, std::u32string> m = {
        {U'\u0631', U"\u0632"},          // raa: zaay
        {U'\u062F', U"\u0630"},          // daal: dhaal
        {U'\u062D', U"\u062C\u062E"},    // haa: jiim, khaa
        {U'\u0639', U"\u063A"},          // ain: ghain
        {U'\u0635', U"\u0636"},          // saad: daad
        {U'\u0637', U"\u0638"},          // taa: zaa
        {U'\u0633', U"\u0634"},          // siin: shiin
        {U'\u0647', U"\u0629"},          // haa: taa marbuuta
        {U'\u0649', U"\u064A"},          // alif maqsuura: yaa
        {U'\u0648', U"\u0624"},          // waaw: waaw with hamza
    };
    return m;
}

char32_t decodeAt(const std::string& s, size_t i, size_t* len) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) { *len = 1; return c; }
    if ((c >> 5) == 6 && i + 1 < s.size()) { *len = 2; return ((c & 0x1F) << 6) | (s[i + 1] & 0x3F); }
    if ((c >> 4) == 14 && i + 2 < s.size()) {
        *len = 3;
        return ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
    }
    *len = 1;
    return c;
}

std::string encode(char32_t c) {
    std::string out;
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The letter at `at` with the marks that follow it.
std::string letterWithMarks(const std::string& s, size_t at) {
    size_t len = 0, end = at;
    decodeAt(s, end, &len);
    end += len;
    while (end < s.size()) {
        const char32_t c = decodeAt(s, end, &len);
        if (!((c >= 0x064B && c <= 0x065F) || c == 0x0670)) break;
        end += len;
    }
    return s.substr(at, end - at);
}

// How much a mark looks like the dots its letter's twin has there: the line is laid out again
// with the mark's letter swapped for each dotted twin, the twin's dots are the ink the swap adds,
// and the result is the largest intersection over union of the mark's ink with them.
double onTwinDot(const engine::text::Line& line, const engine::text::Layout& lay, Font& font, double px, int place,
                 const std::vector<Pixel>& mark) {
    const size_t at = line.glyphs[static_cast<size_t>(place)].cluster;
    size_t len = 0;
    const char32_t letter = decodeAt(line.text, at, &len);
    auto it = twins().find(letter);
    if (it == twins().end()) return 0;
    engine::text::Style st = styleFor(lay.family, px / lay.scale, 0);
    const auto plain = engine::text::layout(line.text, st, lay.scale);
    if (plain.lines.size() != 1) return 0;
    Grid before(inkOf(plain.lines[0], plain, font, px).letters);
    double best = 0;
    for (char32_t twin : it->second) {
        std::string swapped = line.text;
        swapped.replace(at, len, encode(twin));
        const auto other = engine::text::layout(swapped, st, lay.scale);
        if (other.lines.size() != 1) continue;
        std::vector<Pixel> dots;
        for (const Pixel& p : inkOf(other.lines[0], other, font, px).letters)
            if (!before.ink(p.x, p.y)) dots.push_back(p);
        if (dots.empty()) continue;
        Grid near(dots);
        int on = 0;
        for (const Pixel& p : mark) on += near.ink(p.x, p.y);
        const double iou = static_cast<double>(on) / (mark.size() + dots.size() - on);
        best = std::max(best, iou);
    }
    return best;
}

}  // namespace

void registerFamily(const std::string& family, const std::string& path) {
    engine::text::registerFont(family, path, false);
    engine::text::registerFont(family, path, true);
    familyFiles()[family] = path;
}

Report measure(const std::string& text, const std::string& family, double size, double scale, double wrapWidth) {
    Report rep;
    Font& font = fontFor(familyFiles().at(family));
    const double px = size * scale;
    const auto lay = engine::text::layout(text, styleFor(family, size, wrapWidth), scale);
    for (const auto& line : lay.lines) {
        LineInk ink = inkOf(line, lay, font, px);
        Grid letters(ink.letters);
        for (const auto& [place, mark] : ink.marks) {
            if (mark.empty()) continue;
            ++rep.marks;
            int shared = 0;
            std::set<int> columns;  // of the mark's ink
            for (const Pixel& p : mark) {
                if (letters.ink(p.x, p.y)) ++shared;
                columns.insert(p.x);
            }
            const std::string letter = letterWithMarks(line.text, line.glyphs[static_cast<size_t>(place)].cluster);
            if (shared > 0) rep.faults.push_back({"overlap", line.text, letter, place, double(shared)});
            // Held by its letter: its middle lies between the letter's top and bottom ink in
            // the mark's own columns.
            const auto& base = ink.byCluster[line.glyphs[static_cast<size_t>(place)].cluster];
            double cy = 0;
            for (const Pixel& p : mark) cy += p.y;
            cy /= mark.size();
            int top = 1 << 30, bottom = -(1 << 30);
            for (const Pixel& p : base)
                if (columns.count(p.x)) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            if (top < cy && cy < bottom) rep.faults.push_back({"inside", line.text, letter, place, cy});
            const double onDot = onTwinDot(line, lay, font, px, place, mark);
            if (onDot >= kOnDot) rep.faults.push_back({"dot", line.text, letter, place, onDot});
        }
    }
    return rep;
}

}  // namespace marktest
