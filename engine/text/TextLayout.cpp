#include "engine/text/TextLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fribidi.h>
#include <hb.h>
#include <linebreak.h>

#include "engine/core/Log.hpp"
#include "engine/text/FontRegistry.hpp"

namespace engine::text {
namespace {

constexpr double kFitSlack = 1e-6;  // logical units; a line exactly as wide as the wrap fits

void initLinebreak() {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
}

// One shaped glyph, 26.6 pixel units; cluster is the byte offset of its first character in the
// shaped run.
struct ShapedGlyph {
    unsigned index = 0;
    long x_advance = 0, x_offset = 0, y_offset = 0;
    size_t cluster = 0;
    bool fallback = false;  // from the fallback face
};

// Glyphs of one run of text, in visual order.
struct Shaped {
    std::vector<ShapedGlyph> glyphs;
    long advance = 0;
};

// What shaping a run needs again and again, kept between calls (under the font mutex): the code
// points of the run with their byte offsets, the bidirectional analysis and one HarfBuzz buffer.
struct ShapeScratch {
    std::vector<FriBidiChar> cps;
    std::vector<size_t> offsets;  // byte offset of each code point in the run, then its end
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<hb_script_t> scripts;
    hb_buffer_t* buffer = nullptr;
};

ShapeScratch& scratch() {
    static ShapeScratch s;
    if (!s.buffer) s.buffer = hb_buffer_create();
    return s;
}

// Decodes UTF-8 leniently (a bad byte stands for U+FFFD), keeping each code point's offset.
void decodeUtf8(const char* p, size_t n, ShapeScratch& sc) {
    sc.cps.clear();
    sc.offsets.clear();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        FriBidiChar cp = 0xFFFD;
        if (len == 0 || i + len > n) {
            len = 1;
        } else {
            cp = len == 1 ? c : c & (0x7F >> len);
            bool ok = true;
            for (size_t k = 1; k < len; ++k) {
                const unsigned char cc = static_cast<unsigned char>(p[i + k]);
                if ((cc & 0xC0) != 0x80) ok = false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            if (!ok) {
                cp = 0xFFFD;
                len = 1;
            }
        }
        sc.offsets.push_back(i);
        sc.cps.push_back(cp);
        i += len;
    }
    sc.offsets.push_back(n);
}

// The faces a style draws with at one pixel size, and their HarfBuzz fonts.
struct Fonts {
    FT_Face face = nullptr;
    FT_Face fallback = nullptr;     // draws what `face` lacks; null for the fallback family itself
    hb_font_t* hb = nullptr;
    hb_font_t* hbFallback = nullptr;  // null unless fallback is another face
};

// Shapes s[begin, end) as one paragraph of the given direction: the bidirectional levels split
// it into runs of one level and one script, each shaped by HarfBuzz with the whole paragraph as
// its context (so letters join across runs), and the runs are laid out in visual order. The
// HarfBuzz font is kept per FreeType face, so its shaping plan is made once per face and size,
// not once per text. Characters the face lacks (the Arabic face has no Latin punctuation: "!",
// ".", ":") are runs of their own, shaped with the fallback face, so they never show as boxes.
bool shape(const Fonts& fonts, const std::string& s, size_t begin, size_t end, Direction dir, Shaped& out) {
    out.glyphs.clear();
    out.advance = 0;
    if (end <= begin) return true;
    FT_Face face = fonts.face, fallback = fonts.fallback;
    hb_font_t* font = fonts.hb;
    if (!font) return false;
    hb_font_t* fallbackFont = fonts.hbFallback;
    ShapeScratch& sc = scratch();
    const char* text = s.data() + begin;
    const size_t bytes = end - begin;
    decodeUtf8(text, bytes, sc);
    const auto n = static_cast<FriBidiStrIndex>(sc.cps.size());
    sc.types.resize(n);
    sc.brackets.resize(n);
    sc.levels.resize(n);
    fribidi_get_bidi_types(sc.cps.data(), n, sc.types.data());
    fribidi_get_bracket_types(sc.cps.data(), n, sc.types.data(), sc.brackets.data());
    FriBidiParType base = dir == Direction::RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (!fribidi_get_par_embedding_levels_ex(sc.types.data(), sc.brackets.data(), n, &base, sc.levels.data()))
        return false;

    // Scripts: characters common to several scripts (spaces, digits, marks) take the script of
    // the text before them, or of the first text after them at the start.
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    sc.scripts.resize(n);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (FriBidiStrIndex i = 0; i < n; ++i) {
        hb_script_t sc0 = hb_unicode_script(uf, sc.cps[i]);
        if (sc0 == HB_SCRIPT_COMMON || sc0 == HB_SCRIPT_INHERITED || sc0 == HB_SCRIPT_UNKNOWN) sc0 = last;
        sc.scripts[i] = sc0;
        if (sc0 != HB_SCRIPT_INVALID) last = sc0;
    }
    hb_script_t first = HB_SCRIPT_INVALID;
    for (FriBidiStrIndex i = n; i-- > 0;) {
        if (sc.scripts[i] != HB_SCRIPT_INVALID) first = sc.scripts[i];
        else sc.scripts[i] = first == HB_SCRIPT_INVALID ? HB_SCRIPT_COMMON : first;
    }

    auto fromFallback = [&](FriBidiStrIndex i) {
        const FriBidiChar cp = sc.cps[static_cast<size_t>(i)];
        return fallbackFont && cp >= 0x20 && FT_Get_Char_Index(face, cp) == 0 && FT_Get_Char_Index(fallback, cp) != 0;
    };
    struct Run {
        FriBidiStrIndex start, len;
        FriBidiLevel level;
        hb_script_t script;
        bool fallback;
    };
    std::vector<Run> runs;
    for (FriBidiStrIndex i = 0; i < n;) {
        const bool fb = fromFallback(i);
        FriBidiStrIndex j = i + 1;
        while (j < n && sc.levels[j] == sc.levels[i] && sc.scripts[j] == sc.scripts[i] && fromFallback(j) == fb) ++j;
        runs.push_back({i, j - i, sc.levels[i], sc.scripts[i], fb});
        i = j;
    }
    // Visual order: from the highest level down to the lowest odd one, every stretch of runs at
    // that level or above is reversed.
    // Levels are signed chars (at most 125); kept in ints so "no odd level yet" cannot wrap.
    int maxLevel = 0, minOdd = 1000;
    for (const Run& r : runs) {
        maxLevel = std::max(maxLevel, int{r.level});
        if (r.level % 2) minOdd = std::min(minOdd, int{r.level});
    }
    for (int lv = maxLevel; lv >= minOdd && lv > 0; --lv) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < lv) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= lv) ++j;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }

    static hb_language_t arabic = hb_language_from_string("ar", -1);
    const hb_language_t lang = dir == Direction::RightToLeft ? arabic : hb_language_get_default();
    for (const Run& r : runs) {
        hb_buffer_t* buf = sc.buffer;
        hb_buffer_clear_contents(buf);
        const size_t from = sc.offsets[static_cast<size_t>(r.start)];
        const size_t to = sc.offsets[static_cast<size_t>(r.start + r.len)];
        hb_buffer_add_utf8(buf, text, static_cast<int>(bytes), static_cast<unsigned>(from),
                           static_cast<int>(to - from));
        hb_buffer_set_direction(buf, r.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, r.script);
        hb_buffer_set_language(buf, lang);
        hb_shape(r.fallback ? fallbackFont : font, buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        for (unsigned k = 0; k < count; ++k) {
            out.glyphs.push_back({info[k].codepoint, pos[k].x_advance, pos[k].x_offset, pos[k].y_offset,
                                  info[k].cluster, r.fallback});
            out.advance += pos[k].x_advance;
        }
    }
    return true;
}

// Length of a line terminator or trailing space ending at `end`, or 0.
size_t trailingBlankBytes(const std::string& s, size_t begin, size_t end) {
    if (end <= begin) return 0;
    unsigned char c = static_cast<unsigned char>(s[end - 1]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    if (end - begin >= 2 && static_cast<unsigned char>(s[end - 2]) == 0xC2 && c == 0x85) return 2;
    if (end - begin >= 3 && static_cast<unsigned char>(s[end - 3]) == 0xE2 &&
        static_cast<unsigned char>(s[end - 2]) == 0x80 && (c == 0xA8 || c == 0xA9))
        return 3;
    return 0;
}

size_t trimEnd(const std::string& s, size_t begin, size_t end) {
    while (size_t k = trailingBlankBytes(s, begin, end)) end -= k;
    return end;
}

void logOnce(const std::string& line) {
    static std::set<std::string> said;
    if (said.insert(line).second) engine::log(line);
}

class Builder {
public:
    Builder(const std::string& s, const Style& st, double scale, const Fonts& fonts, Layout& out)
        : s_(s), st_(st), scale_(scale), fonts_(fonts), out_(out) {}

    void run() {
        initLinebreak();
        const size_t n = s_.size();
        brks_.assign(n, LINEBREAK_NOBREAK);
        if (n) set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(s_.data()), n, "ar", brks_.data());
        size_t start = 0;
        for (size_t i = 0; i < n; ++i) {
            if (brks_[i] == LINEBREAK_MUSTBREAK) {
                paragraph(start, trimTerminator(start, i + 1));
                start = i + 1;
            }
        }
        if (start < n) paragraph(start, n);
    }

private:
    // Drops the line terminator (not spaces) at the end of a paragraph.
    size_t trimTerminator(size_t begin, size_t end) const {
        while (end > begin) {
            size_t k = trailingBlankBytes(s_, begin, end);
            unsigned char c = static_cast<unsigned char>(s_[end - 1]);
            if (k == 0 || (k == 1 && (c == ' ' || c == '\t'))) break;
            end -= k;
        }
        return end;
    }

    double toLogical(long v26) const { return static_cast<double>(v26) / 64.0 / scale_; }

    void paragraph(size_t a, size_t e) {
        const double wrap = st_.wrapWidth;
        if (wrap <= 0 || a == e) {
            emit(a, e);
            return;
        }
        std::vector<size_t> cand;  // ends of the candidate lines: allowed breaks, then e
        for (size_t p = a + 1; p < e; ++p)
            if (brks_[p - 1] == LINEBREAK_ALLOWBREAK) cand.push_back(p);
        cand.push_back(e);

        // Widths of prefixes from the paragraph shaped once: each glyph counts for the byte its
        // cluster starts at. Breaks fall between words, where Arabic joining stops anyway, so
        // this estimate is what each line shaped on its own measures (checked below).
        Shaped whole;
        shape(fonts_, s_, a, e, st_.direction, whole);
        std::vector<long> prefix(e - a + 1, 0);
        for (const auto& g : whole.glyphs)
            if (g.cluster < e - a) prefix[g.cluster + 1] += g.x_advance;
        for (size_t i = 1; i < prefix.size(); ++i) prefix[i] += prefix[i - 1];

        size_t start = a, ci = 0;
        Shaped line;
        while (start < e && ci < cand.size()) {
            size_t k = ci;
            for (size_t j = ci; j < cand.size(); ++j) {
                size_t end = trimEnd(s_, start, cand[j]);
                if (toLogical(prefix[end - a] - prefix[start - a]) <= wrap + kFitSlack) k = j;
                else break;  // prefixes only grow
            }
            for (;;) {
                shape(fonts_, s_, start, trimEnd(s_, start, cand[k]), st_.direction, line);
                if (k == ci || toLogical(line.advance) <= wrap + kFitSlack) break;
                --k;
            }
            emitShaped(start, trimEnd(s_, start, cand[k]), line);
            start = cand[k];
            ci = k + 1;
        }
    }

    void emit(size_t begin, size_t end) {
        end = trimEnd(s_, begin, end);
        Shaped sh;
        shape(fonts_, s_, begin, end, st_.direction, sh);
        emitShaped(begin, end, sh);
    }

    void emitShaped(size_t begin, size_t end, const Shaped& sh) {
        Line line;
        line.text = s_.substr(begin, end - begin);
        long pen = 0;
        line.glyphs.reserve(sh.glyphs.size());
        for (const auto& g : sh.glyphs) {
            line.glyphs.push_back({g.index, g.cluster, toLogical(pen + g.x_offset), -toLogical(g.y_offset), g.fallback});
            pen += g.x_advance;
        }
        line.width = toLogical(pen);
        out_.lines.push_back(std::move(line));
    }

    const std::string& s_;
    const Style& st_;
    double scale_;
    const Fonts& fonts_;
    Layout& out_;
    std::vector<char> brks_;
};

// One glyph's coverage as FreeType renders it at a sub-pixel origin: rows of `width` bytes.
struct GlyphImage {
    int left = 0, top = 0;  // bitmap_left / bitmap_top of the rendered slot
    int width = 0, rows = 0;
    std::vector<std::uint8_t> coverage;
};

// Rendered glyphs kept per face (a face is one file at one pixel size), glyph id and sub-pixel
// origin, so a text that changes (a counting score) blits the glyphs it drew before instead of
// rendering their outlines again. Bounded: when full it starts again empty.
class GlyphCache {
public:
    static constexpr std::size_t kMaxBytes = kKeptGlyphBytes;

    const GlyphImage* find(FT_Face face, unsigned index, int dx, int dy) {
        if (!enabled) return nullptr;
        auto it = map_.find(Key{face, index, dx, dy});
        return it == map_.end() ? nullptr : &it->second;
    }
    const GlyphImage* put(FT_Face face, unsigned index, int dx, int dy, GlyphImage img) {
        if (!enabled) {
            scratch_ = std::move(img);
            return &scratch_;
        }
        const std::size_t cost = img.coverage.size() + sizeof(GlyphImage) + 32;
        if (bytes_ + cost > kMaxBytes) {
            map_.clear();
            bytes_ = 0;
        }
        bytes_ += cost;
        return &map_.insert_or_assign(Key{face, index, dx, dy}, std::move(img)).first->second;
    }
    void clear() {
        map_.clear();
        bytes_ = 0;
    }
    // Faces closed since: their pointers may come back as other faces.
    void checkFaces(unsigned generation) {
        if (generation != generation_) clear();
        generation_ = generation;
    }
    bool enabled = true;

private:
    struct Key {
        FT_Face face;
        unsigned index;
        int dx, dy;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<const void*>()(k.face);
            h ^= (static_cast<std::size_t>(k.index) * 0x9E3779B97F4A7C15ull) + (h << 6) + (h >> 2);
            h ^= (static_cast<std::size_t>(k.dx & 0xFF) << 8 | static_cast<std::size_t>(k.dy & 0xFF)) *
                 0xC2B2AE3D27D4EB4Full;
            return h;
        }
    };
    std::unordered_map<Key, GlyphImage, KeyHash> map_;
    std::size_t bytes_ = 0;
    unsigned generation_ = 0;
    GlyphImage scratch_;
};

GlyphCache& glyphCache() {
    static GlyphCache c;
    return c;
}

unsigned long rendered = 0;  // glyphs FreeType was asked to render (kept or not)

// The glyph rendered with its origin (dx, dy) 64ths of a pixel right of and below a pixel
// corner; null when FreeType cannot load or render it, or it is not grey coverage.
const GlyphImage* glyphImage(FT_Face from, unsigned index, int dx, int dy) {
    GlyphCache& cache = glyphCache();
    if (const GlyphImage* hit = cache.find(from, index, dx, dy)) return hit;
    ++rendered;
    GlyphImage img;
    if (FT_Load_Glyph(from, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = from->glyph;
        // Place the outline at its exact sub-pixel origin (FreeType's y axis points up).
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Translate(&slot->outline, dx, -dy);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& gb = slot->bitmap;
            if (gb.pixel_mode == FT_PIXEL_MODE_GRAY && gb.rows > 0 && gb.width > 0) {
                img.left = slot->bitmap_left;
                img.top = slot->bitmap_top;
                img.width = static_cast<int>(gb.width);
                img.rows = static_cast<int>(gb.rows);
                img.coverage.resize(static_cast<size_t>(img.width) * img.rows);
                const unsigned char* firstRow =
                    gb.pitch >= 0 ? gb.buffer : gb.buffer + static_cast<ptrdiff_t>(gb.rows - 1) * -gb.pitch;
                for (int r = 0; r < img.rows; ++r)
                    std::memcpy(img.coverage.data() + static_cast<size_t>(r) * img.width,
                                firstRow + static_cast<ptrdiff_t>(r) * gb.pitch, static_cast<size_t>(img.width));
            }
        }
    }
    // Failures are kept too (as an empty image), so they are not tried again every frame.
    return cache.put(from, index, dx, dy, std::move(img));
}

// How a text of ASCII digits alone shapes in a face, when that follows from its digits and
// their pairs: each digit's glyph and advance, changed by each pair it is part of (kerning,
// split between the two glyphs as HarfBuzz splits a kern), and nothing else. Whether a face's
// file shapes digits so is checked once, when it is registered (detail::digitsPairwise: every
// digit alone, and one text in which every three digits stand side by side, must come out as
// the digits and their pairs predict); at each size the pairs' kerns are then read from one
// text in which every pair stands once. A face where it does not hold (a ligature, a
// contextual form, a kern that takes its pair out of the next one) takes the full path.
struct Digits {
    enum State { Unknown, Plain, Shaped } state = Unknown;
    int seen = 0;  // digit texts laid out the full way before the check (a number that never
                   // changes is not worth it)
    unsigned index[10] = {};
    long advance[10] = {};
    // Pair (a, b): the change to a's advance, and to b's advance, which is also b's offset.
    long first[10][10] = {}, second[10][10] = {};
};
constexpr int kDigitTextsBeforeCheck = 4;

// Every run of `n` digits once, in a text of 10^n + n - 1 digits (a de Bruijn sequence).
std::string everyRunOf(int n) {
    std::string out;
    std::vector<int> a(static_cast<size_t>(n) + 1, 0);
    auto db = [&](auto&& self, int t, int p) -> void {
        if (t > n) {
            if (n % p == 0)
                for (int j = 1; j <= p; ++j) out += static_cast<char>('0' + a[static_cast<size_t>(j)]);
            return;
        }
        a[static_cast<size_t>(t)] = a[static_cast<size_t>(t - p)];
        self(self, t + 1, p);
        for (int j = a[static_cast<size_t>(t - p)] + 1; j < 10; ++j) {
            a[static_cast<size_t>(t)] = j;
            self(self, t + 1, t);
        }
    };
    db(db, 1, 1);
    out += out.substr(0, static_cast<size_t>(n - 1));
    return out;
}

hb_language_t languageFor(Direction dir) {
    static hb_language_t arabic = hb_language_from_string("ar", -1);
    return dir == Direction::RightToLeft ? arabic : hb_language_get_default();
}

// Digits are common to all scripts and at an even level in either paragraph direction: the full
// path shapes them as one left-to-right run of the common script, as here.
unsigned shapeDigits(hb_font_t* font, const char* text, size_t n, Direction dir, const hb_glyph_info_t*& info,
                     const hb_glyph_position_t*& pos) {
    hb_buffer_t* buf = scratch().buffer;
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf8(buf, text, static_cast<int>(n), 0, static_cast<int>(n));
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, HB_SCRIPT_COMMON);
    hb_buffer_set_language(buf, languageFor(dir));
    hb_shape(font, buf, nullptr, 0);
    unsigned count = 0;
    info = hb_buffer_get_glyph_infos(buf, &count);
    pos = hb_buffer_get_glyph_positions(buf, &count);
    return count;
}

// The glyph, advance and offset of digit i of `s` by the pair model.
void digitGlyph(const Digits& d, const char* s, size_t n, size_t i, unsigned& index, long& advance, long& offset) {
    const int k = s[i] - '0';
    index = d.index[k];
    advance = d.advance[k];
    offset = 0;
    if (i + 1 < n) advance += d.first[k][s[i + 1] - '0'];
    if (i > 0) {
        offset = d.second[s[i - 1] - '0'][k];
        advance += offset;
    }
}

// The digits' glyphs and advances from the font, and the pairs' kerns from a text in which every
// pair stands once at (i, i + 1): b's offset there is the second half of the pair's kern, and
// what a's advance has beyond its own and its left pair's share is the first half. False when
// that text is not one glyph per digit, in order, offsets only where a pair puts them.
bool learnDigits(hb_font_t* font, Direction dir, Digits& d) {
    for (int k = 0; k < 10; ++k) {
        hb_codepoint_t g = 0;
        if (!hb_font_get_nominal_glyph(font, static_cast<hb_codepoint_t>('0' + k), &g)) return false;
        d.index[k] = g;
        d.advance[k] = hb_font_get_glyph_h_advance(font, g);
    }
    static const std::string pairs = everyRunOf(2);
    const size_t n = pairs.size();
    const hb_glyph_info_t* info = nullptr;
    const hb_glyph_position_t* pos = nullptr;
    if (shapeDigits(font, pairs.data(), n, dir, info, pos) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const int k = pairs[i] - '0';
        if (info[i].cluster != i || info[i].codepoint != d.index[k] || pos[i].y_offset != 0) return false;
        if (i == 0 && pos[i].x_offset != 0) return false;
        const long left = pos[i].x_offset;
        if (i > 0) d.second[pairs[i - 1] - '0'][k] = left;
        if (i + 1 < n) d.first[k][pairs[i + 1] - '0'] = pos[i].x_advance - d.advance[k] - left;
        else if (pos[i].x_advance != d.advance[k] + left) return false;
    }
    return true;
}

// Whether the text shapes exactly as d predicts.
bool predicts(hb_font_t* font, Direction dir, const Digits& d, const std::string& text) {
    const hb_glyph_info_t* info = nullptr;
    const hb_glyph_position_t* pos = nullptr;
    const size_t n = text.size();
    if (shapeDigits(font, text.data(), n, dir, info, pos) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned index = 0;
        long advance = 0, offset = 0;
        digitGlyph(d, text.data(), n, i, index, advance, offset);
        if (info[i].cluster != i || info[i].codepoint != index || pos[i].x_advance != advance ||
            pos[i].x_offset != offset || pos[i].y_offset != 0)
            return false;
    }
    return true;
}

void checkDigits(const Fonts& fonts, const std::string& path, Direction dir, Digits& d) {
    d.state = Digits::Shaped;
    if (!fonts.hb || !detail::digitsPairwise(path, dir == Direction::RightToLeft)) return;
    for (int k = 0; k < 10; ++k)
        if (FT_Get_Char_Index(fonts.face, static_cast<FT_ULong>('0' + k)) == 0) return;  // from the fallback
    if (learnDigits(fonts.hb, dir, d)) d.state = Digits::Plain;
}

}  // namespace

namespace detail {

bool digitsPairwise(hb_face_t* face, bool rightToLeft) {
    std::lock_guard lock(fontMutex());
    const Direction dir = rightToLeft ? Direction::RightToLeft : Direction::LeftToRight;
    hb_font_t* font = hb_font_create(face);  // in font units: nothing rounded away
    Digits d;
    bool ok = learnDigits(font, dir, d);
    for (int k = 0; ok && k < 10; ++k) ok = predicts(font, dir, d, std::string(1, static_cast<char>('0' + k)));
    static const std::string triples = everyRunOf(3);
    ok = ok && predicts(font, dir, d, triples);
    hb_font_destroy(font);
    return ok;
}

}  // namespace detail

namespace {

// What a family name, weight and pixel size resolve to, kept: looking faces up by path and
// size, and the font's line metrics, cost more than laying out a short text that changes every
// frame (a counting score).
struct Resolved {
    std::string requested;
    bool bold = false;
    long size26 = 0;
    bool resolve = true;  // requested is a name to resolve (else a family resolved before)
    std::string family;   // resolveFamily(requested)
    std::string path;     // the face's file
    Fonts fonts;
    double ascender = 0, descender = 0, gap = 0, unitsPerEm = 1;
    Digits digits[2];     // left-to-right, right-to-left paragraphs
};

class Resolver {
public:
    // Null face when the family has no usable font at that size.
    Resolved& get(const std::string& family, bool bold, double pixelSize, bool resolve) {
        const long size26 = std::lround(pixelSize * 64);
        const unsigned gen = detail::fontsGeneration();
        if (gen != generation_) {
            entries_.clear();
            generation_ = gen;
        }
        auto same = [&](const Resolved& e) {
            return e.size26 == size26 && e.bold == bold && e.resolve == resolve && e.requested == family;
        };
        // A changing text asks for the same style again and again: the last one found first,
        // one for each way of asking (a layout names the family asked for, its glyph walk the
        // family resolved: one after the other they would take each other's place).
        size_t& last = last_[resolve ? 1 : 0];
        if (last < entries_.size() && same(*entries_[last])) return *entries_[last];
        for (size_t i = 0; i < entries_.size(); ++i)
            if (same(*entries_[i])) {
                last = i;
                return *entries_[i];
            }
        if (entries_.size() >= kMax) entries_.clear();
        auto e = std::make_unique<Resolved>();
        e->requested = family;
        e->bold = bold;
        e->size26 = size26;
        e->resolve = resolve;
        fill(*e, pixelSize);
        if (detail::fontsGeneration() != generation_) {
            // Faces were closed on the way (too many sizes): what is kept may point at them.
            entries_.clear();
            fill(*e, pixelSize);
            generation_ = detail::fontsGeneration();
        }
        entries_.push_back(std::move(e));
        last = entries_.size() - 1;
        return *entries_.back();
    }

private:
    static constexpr std::size_t kMax = 32;

    static void fill(Resolved& e, double pixelSize) {
        e.family = e.resolve ? resolveFamily(e.requested) : e.requested;
        e.fonts = {};
        e.path = detail::fontPath(e.family, e.bold);
        FT_Face face = detail::face(e.path, pixelSize);
        if (!face) return;
        FT_Face fallback = nullptr;
        if (e.family != detail::kFallbackFamily) {
            const bool bold = e.bold || (face->style_flags & FT_STYLE_FLAG_BOLD);
            fallback = detail::face(detail::fontPath(detail::kFallbackFamily, bold), pixelSize);
        }
        e.fonts.face = face;
        e.fonts.fallback = fallback;
        e.fonts.hb = detail::hbFont(face);
        e.fonts.hbFallback = fallback && fallback != face ? detail::hbFont(fallback) : nullptr;
        e.unitsPerEm = face->units_per_EM;
        e.ascender = std::abs(static_cast<double>(face->ascender));
        e.descender = std::abs(static_cast<double>(face->descender));
        e.gap = 0;
        if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)))
            e.gap = std::max<double>(0, hhea->Line_Gap);
        for (Digits& d : e.digits) d = {};
    }

    std::vector<std::unique_ptr<Resolved>> entries_;
    size_t last_[2] = {0, 0};  // asked by a family resolved before, by a name to resolve
    unsigned generation_ = ~0u;
};

Resolver& resolver() {
    static Resolver r;
    return r;
}

// A text of ASCII digits alone, laid out from the kept advances when the face shapes digits
// plainly (see Digits): the same line the full path gives. False when it does not apply.
bool layoutDigits(const std::string& s, const Style& style, double scale, Resolved& res, Layout& out) {
    if (style.wrapWidth > 0 || s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    Digits& d = res.digits[style.direction == Direction::RightToLeft ? 1 : 0];
    if (d.state == Digits::Unknown) {
        if (++d.seen <= kDigitTextsBeforeCheck) return false;
        checkDigits(res.fonts, res.path, style.direction, d);
    }
    if (d.state != Digits::Plain) return false;
    // Into the line that is there (a counter's last one): no room asked for again.
    out.lines.resize(1);
    Line& line = out.lines[0];
    line.text.assign(s);
    line.x = line.y = 0;
    line.glyphs.resize(s.size());
    long pen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        Glyph& g = line.glyphs[i];
        long advance = 0, offset = 0;
        digitGlyph(d, s.data(), s.size(), i, g.index, advance, offset);
        g.cluster = i;
        // As the full path's arithmetic has it, to the bit (its y is minus a zero offset: -0).
        g.x = static_cast<double>(pen + offset) / 64.0 / scale;
        g.y = -0.0;
        g.fallback = false;
        pen += advance;
    }
    line.width = static_cast<double>(pen) / 64.0 / scale;
    return true;
}

bool digitsFastPath = true;

// std::floor and std::lround as the glyph walk needs them, without a library call a glyph: the
// library's own for what is not a plain coordinate.
constexpr double kPlain = 1e15;
double floorOf(double v) {
    if (!(std::abs(v) < kPlain)) return std::floor(v);
    const double t = static_cast<double>(static_cast<long long>(v));  // truncated
    return t > v ? t - 1 : t;
}
long roundOf(double v) {
    if (!(v >= 0 && v < kPlain)) return std::lround(v);
    const long long t = static_cast<long long>(v);
    return static_cast<long>(t + (v - static_cast<double>(t) >= 0.5 ? 1 : 0));  // halves away from zero
}

}  // namespace

namespace detail {
void setDigitsFastPath(bool on) {
    std::lock_guard lock(fontMutex());
    digitsFastPath = on;
}

bool digitsShapePlainly(const Style& style, double scale) {
    std::lock_guard lock(fontMutex());
    Resolved& res = resolver().get(style.family, style.bold, style.size * scale, true);
    if (!res.fonts.face) return false;
    Digits& d = res.digits[style.direction == Direction::RightToLeft ? 1 : 0];
    if (d.state == Digits::Unknown) checkDigits(res.fonts, res.path, style.direction, d);
    return d.state == Digits::Plain;
}

unsigned long glyphsRendered() {
    std::lock_guard lock(fontMutex());
    return rendered;
}
}  // namespace detail

Layout layout(const std::string& utf8, const Style& style, double scale) {
    Layout out;
    layout(utf8, style, scale, out);
    return out;
}

void layout(const std::string& utf8, const Style& style, double scale, Layout& out) {
    std::lock_guard lock(detail::fontMutex());
    out.scale = scale;
    out.width = out.height = out.lineHeight = out.ascent = 0;
    if (!(scale > 0) || !(style.size > 0)) {
        out.lines.clear();
        out.family = resolveFamily(style.family);
        return;
    }
    Resolved& res = resolver().get(style.family, style.bold, style.size * scale, true);
    out.family = res.family;
    if (!res.fonts.face) {
        out.lines.clear();
        logOnce("text: no usable font for \"" + out.family + "\"");
        return;
    }

    // Line height from the font's own ascender and descender: some fonts store a positive
    // descender, which makes FreeType's size->metrics.height far too small.
    const double em = style.size / res.unitsPerEm;
    out.ascent = res.ascender * em;
    out.lineHeight = (res.ascender + res.descender + res.gap) * em;

    if (!(digitsFastPath && layoutDigits(utf8, style, scale, res, out))) {
        out.lines.clear();
        Builder(utf8, style, scale, res.fonts, out).run();
    }

    double widest = 0;
    for (const auto& l : out.lines) widest = std::max(widest, l.width);
    out.width = style.wrapWidth > 0 ? style.wrapWidth : widest;
    for (size_t i = 0; i < out.lines.size(); ++i) {
        Line& l = out.lines[i];
        switch (style.align) {
            case Align::Right: l.x = out.width - l.width; break;
            case Align::Center: l.x = (out.width - l.width) / 2; break;
            case Align::Left: l.x = 0; break;
        }
        l.y = static_cast<double>(i) * (out.lineHeight + style.leading);
    }
    const size_t n = out.lines.size();
    out.height = n ? n * out.lineHeight + (n - 1) * style.leading : 0;
}

namespace detail {

bool forEachGlyphSpot(const Layout& lay, const Style& style, int& width, int& height, SpotSink each, void* data) {
    std::lock_guard lock(detail::fontMutex());
    width = height = 0;
    const double scale = lay.scale;
    if (lay.lines.empty() || !(scale > 0)) return false;
    const int w = std::max(0, static_cast<int>(std::ceil(lay.width * scale - kFitSlack)));
    const int h = std::max(0, static_cast<int>(std::ceil(lay.height * scale - kFitSlack)));
    if (w == 0 || h == 0) return false;
    const Fonts& fonts = resolver().get(lay.family, style.bold, style.size * scale, false).fonts;
    FT_Face face = fonts.face;
    if (!face) return false;
    FT_Face fallback = fonts.fallback;
    width = w;
    height = h;
    const unsigned generation = detail::faceGeneration();
    GlyphSpot spot;
    spot.generation = generation;
    for (const auto& line : lay.lines) {
        const double baseline = (line.y + lay.ascent) * scale;
        for (const auto& g : line.glyphs) {
            const double ox = (line.x + g.x) * scale, oy = baseline + g.y * scale;
            const double ix = floorOf(ox), iy = floorOf(oy);
            spot.face = g.fallback && fallback ? fallback : face;
            spot.index = g.index;
            spot.dx = static_cast<int>(roundOf((ox - ix) * 64));
            spot.dy = static_cast<int>(roundOf((oy - iy) * 64));
            spot.x = static_cast<int>(ix);
            spot.y = static_cast<int>(iy);
            each(data, spot);
        }
    }
    return true;
}

bool glyphAt(const GlyphSpot& spot, GlyphSink use, void* data) {
    std::lock_guard lock(detail::fontMutex());
    const unsigned generation = detail::faceGeneration();
    if (spot.generation != generation || !spot.face) return false;  // its face is closed
    glyphCache().checkFaces(generation);
    FT_Face from = static_cast<FT_Face>(const_cast<void*>(spot.face));
    const GlyphImage* gi = glyphImage(from, spot.index, spot.dx, spot.dy);
    if (!gi || gi->rows == 0 || gi->width == 0) return false;
    GlyphPiece p;
    p.face = spot.face;
    p.generation = generation;
    p.index = spot.index;
    p.dx = spot.dx;
    p.dy = spot.dy;
    p.offsetX = gi->left;
    p.offsetY = -gi->top;
    p.x = spot.x + p.offsetX;
    p.y = spot.y + p.offsetY;
    p.width = gi->width;
    p.rows = gi->rows;
    p.coverage = gi->coverage.data();
    use(data, p);
    return true;
}

}  // namespace detail

Bitmap rasterize(const Layout& lay, const Style& style) {
    std::lock_guard lock(detail::fontMutex());
    Bitmap bmp;
    std::vector<std::uint8_t> cov;
    const bool any = forEachGlyph(lay, style, bmp.width, bmp.height, [&](const GlyphPiece& gi) {
        if (cov.empty()) cov.assign(static_cast<size_t>(bmp.width) * bmp.height, 0);
        for (int r = 0; r < gi.rows; ++r) {
            const int y = gi.y + r;
            if (y < 0 || y >= bmp.height) continue;
            const unsigned char* src = gi.coverage + static_cast<size_t>(r) * gi.width;
            std::uint8_t* dst = &cov[static_cast<size_t>(y) * bmp.width];
            const int c0 = std::max(0, -gi.x);
            const int c1 = std::min(gi.width, bmp.width - gi.x);
            for (int c = c0; c < c1; ++c) {
                // Coverage "over": overlapping joins do not leave light seams or dark spots.
                unsigned a = dst[gi.x + c], b = src[c];
                dst[gi.x + c] = static_cast<std::uint8_t>(a + b - (a * b + 127) / 255);
            }
        }
    });
    if (!any) return {};
    if (cov.empty()) cov.assign(static_cast<size_t>(bmp.width) * bmp.height, 0);

    const std::uint8_t r = (style.color >> 16) & 0xFF, gg = (style.color >> 8) & 0xFF,
                       b = style.color & 0xFF;
    bmp.rgba.resize(cov.size() * 4);
    for (size_t i = 0; i < cov.size(); ++i) {
        // Straight alpha; the colour everywhere keeps filtered edges from darkening.
        bmp.rgba[i * 4 + 0] = r;
        bmp.rgba[i * 4 + 1] = gg;
        bmp.rgba[i * 4 + 2] = b;
        bmp.rgba[i * 4 + 3] = cov[i];
    }
    return bmp;
}

void setGlyphCacheEnabled(bool on) {
    std::lock_guard lock(detail::fontMutex());
    glyphCache().clear();
    glyphCache().enabled = on;
}

Bitmap rasterize(const std::string& utf8, const Style& style, double scale, Layout* layoutOut) {
    std::lock_guard lock(detail::fontMutex());
    Layout lay = layout(utf8, style, scale);
    Bitmap bmp = rasterize(lay, style);
    if (layoutOut) *layoutOut = std::move(lay);
    return bmp;
}

}  // namespace engine::text
