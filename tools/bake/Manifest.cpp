/*
 * Reads a JSON list of textures into checked entries and draws those entries as pixel images.
 * Loading parses each entry with its layers, then checks in a second pass what the layers point
 * at, and last refuses refs that lead back to themselves; drawing expects a manifest that went
 * through all of this. An entry is drawn layer by layer in list order, later layers on top. Shapes
 * become SVG text, so they share the rasteriser with SVG files and emoji, while a ref draws the
 * named entry again at the size of its own box. Drawing leaves the manifest alone and writes only
 * the list of warnings, behind a mutex.
 */
#include "Manifest.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

#include "TextDraw.hpp"

namespace bake {

namespace {

// The one place that ties a kind to its JSON key; parseLayer uses it to detect the kind, to read
// the source and to word its errors.
const char* kindKey(Layer::Kind k) {
    switch (k) {
        case Layer::Kind::Svg: return "svg";
        case Layer::Kind::Emoji: return "emoji";
        case Layer::Kind::Text: return "text";
        case Layer::Kind::Rect: return "rect";
        case Layer::Kind::Ellipse: return "ellipse";
        case Layer::Kind::Ref: return "ref";
    }
    return "";
}

// Works from the general to the particular: first the kind, then the keys that kind allows, then
// the fields shared by the layers, then those of text and shapes. Errors go through w, which
// already names the texture and the layer.
Layer parseLayer(const Json& j, const Where& w) {
    if (!j.is_object()) w.fail("a layer must be an object");
    Layer l;
    int kinds = 0;
    for (auto k : {Layer::Kind::Svg, Layer::Kind::Emoji, Layer::Kind::Text, Layer::Kind::Rect,
                   Layer::Kind::Ellipse, Layer::Kind::Ref}) {
        if (j.contains(kindKey(k))) {
            l.kind = k;
            ++kinds;
        }
    }
    // This must come before the switch: with no kind key, l.kind would still hold its default, and
    // with two it would hold whichever was tested last.
    if (kinds != 1) w.fail("a layer needs exactly one of \"svg\", \"emoji\", \"text\", \"rect\", \"ellipse\", \"ref\"");

    // Each kind has its own list, so a key that is fine elsewhere is refused where it would do
    // nothing, such as "radius" on an ellipse.
    switch (l.kind) {
        case Layer::Kind::Svg:
            onlyKeys(j, {"svg", "x", "y", "width", "height", "opacity", "tint", "flipX", "comment"}, w);
            break;
        case Layer::Kind::Emoji:
            onlyKeys(j, {"emoji", "x", "y", "width", "height", "size", "opacity", "tint", "flipX", "comment"}, w);
            break;
        case Layer::Kind::Text:
            onlyKeys(j, {"text", "x", "y", "width", "height", "opacity", "tint", "flipX", "comment", "size", "color",
                         "font", "bold", "align", "valign", "direction", "leading", "wrap"},
                     w);
            break;
        case Layer::Kind::Rect:
            onlyKeys(j, {"rect", "x", "y", "width", "height", "opacity", "tint", "flipX", "comment", "fill", "radius",
                         "stroke", "strokeWidth"},
                     w);
            break;
        case Layer::Kind::Ellipse:
            onlyKeys(j, {"ellipse", "x", "y", "width", "height", "opacity", "tint", "flipX", "comment", "fill",
                         "stroke", "strokeWidth"},
                     w);
            break;
        case Layer::Kind::Ref:
            onlyKeys(j, {"ref", "x", "y", "width", "height", "opacity", "tint", "flipX", "comment"}, w);
            break;
    }

    // A shape has no source to name, so its key is only a marker and must be true. The other kinds
    // carry a non-empty string there: a path, an emoji name, the text or an entry name.
    if (l.kind == Layer::Kind::Rect || l.kind == Layer::Kind::Ellipse) {
        if (!j[kindKey(l.kind)].is_boolean() || !j[kindKey(l.kind)].get<bool>())
            w.fail(std::string("\"") + kindKey(l.kind) + "\" must be true");
    } else {
        l.source = str(j, kindKey(l.kind), "", w);
        if (l.source.empty()) w.fail(std::string("\"") + kindKey(l.kind) + "\" is empty");
    }

    l.x = num(j, "x", 0, w);
    l.y = num(j, "y", 0, w);
    // Presence is noted apart from the value, so an explicit width of 0 is refused as a bad box
    // instead of passing for an absent one.
    bool hasW = j.contains("width"), hasH = j.contains("height");
    l.width = num(j, "width", 0, w);
    l.height = num(j, "height", 0, w);
    // For an emoji "size" is short for a square box: 24 gives 24 x 24. For text the same key is
    // the font size and is read further down.
    if (l.kind == Layer::Kind::Emoji && j.contains("size")) {
        if (hasW || hasH) w.fail("an emoji layer takes \"size\" or \"width\"/\"height\", not both");
        l.width = l.height = num(j, "size", 0, w);
        hasW = hasH = true;
    }
    if (hasW != hasH) w.fail("give both \"width\" and \"height\" or neither");
    // Without a box the layer takes the size of its entry when it is drawn, so width and height
    // mean something only while hasBox is set.
    l.hasBox = hasW;
    if (l.hasBox && (l.width <= 0 || l.height <= 0)) w.fail("the layer box must have a positive size");
    l.opacity = static_cast<float>(num(j, "opacity", 1, w));
    if (l.opacity < 0 || l.opacity > 1) w.fail("\"opacity\" must lie in 0..1");
    if (j.contains("tint")) l.tint = parseColor(str(j, "tint", "", w), w);
    l.flipX = boolean(j, "flipX", false, w);

    if (l.kind == Layer::Kind::Text) {
        l.size = num(j, "size", 16, w);
        if (l.size <= 0) w.fail("\"size\" must be positive");
        l.color = parseColor(str(j, "color", "#000000", w), w);
        l.font = str(j, "font", "Ara Alm Bon", w);
        if (l.font != "Ara Alm Bon" && l.font != "Liberation Sans")
            w.fail("unknown font " + dq(l.font) + " (\"Ara Alm Bon\" or \"Liberation Sans\")");
        l.bold = boolean(j, "bold", false, w);
        std::string a = str(j, "align", "right", w);
        if (a == "left") l.align = 0;
        else if (a == "right") l.align = 1;
        else if (a == "center") l.align = 2;
        else w.fail("\"align\" must be \"left\", \"right\" or \"center\"");
        std::string v = str(j, "valign", "middle", w);
        if (v == "top") l.valign = 0;
        else if (v == "middle") l.valign = 1;
        else if (v == "bottom") l.valign = 2;
        else w.fail("\"valign\" must be \"top\", \"middle\" or \"bottom\"");
        std::string d = str(j, "direction", "rtl", w);
        if (d != "rtl" && d != "ltr") w.fail("\"direction\" must be \"rtl\" or \"ltr\"");
        l.rtl = d == "rtl";
        l.leading = num(j, "leading", 0, w);
        l.wrap = boolean(j, "wrap", true, w);
    }
    if (l.kind == Layer::Kind::Rect || l.kind == Layer::Kind::Ellipse) {
        // Colours of shapes stay strings, because shapeSvg needs to tell "none" and empty from a
        // real colour. They are parsed here only for the check, so that a bad one is reported at
        // load with its layer named.
        l.fill = str(j, "fill", "#ffffff", w);
        if (l.fill != "none") parseColor(l.fill, w);
        l.stroke = str(j, "stroke", "", w);
        if (!l.stroke.empty()) parseColor(l.stroke, w);
        l.strokeWidth = num(j, "strokeWidth", l.stroke.empty() ? 0 : 1, w);
        if (l.strokeWidth < 0) w.fail("\"strokeWidth\" must not be negative");
        l.radius = num(j, "radius", 0, w);
        if (l.radius < 0) w.fail("\"radius\" must not be negative");
    }
    return l;
}

// The colour and its alpha go into separate attributes, giving the alpha as a fraction. For "fill"
// and "#ff000080" the result is fill="#ff0000" fill-opacity="0.5020", since 128 / 255 is about
// 0.502.
std::string svgColorAttrs(const std::string& attr, const std::string& colour, const Where& w) {
    if (colour.empty() || colour == "none") return " " + attr + "=\"none\"";
    std::uint32_t c = parseColor(colour, w);
    char buf[64];
    std::snprintf(buf, sizeof buf, " %s=\"#%06x\" %s-opacity=\"%.4f\"", attr.c_str(), c >> 8, attr.c_str(),
                  (c & 0xff) / 255.0);
    return buf;
}

// A shape layer as an SVG of its own box (in logical units), so the SVG rasteriser draws it.
std::string shapeSvg(const Layer& l, double w, double h, const Where& where) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\" viewBox=\"0 0 "
      << w << " " << h << "\">";
    // A stroke width without a stroke colour has no effect, neither on the painting nor on the
    // inset.
    const double sw = l.stroke.empty() ? 0 : l.strokeWidth;
    // SVG centres a stroke on the outline, so the shape is moved in by half the stroke to keep the
    // line inside the box. A 100 x 40 box with a stroke of 4 gives a rect at 2, 2 of 96 x 36, or
    // an ellipse with radii 48 and 18.
    const double in = sw / 2;
    std::string paint = svgColorAttrs("fill", l.fill, where);
    if (sw > 0) {
        paint += svgColorAttrs("stroke", l.stroke, where);
        std::ostringstream t;
        t.imbue(std::locale::classic());
        t << " stroke-width=\"" << sw << "\"";
        paint += t.str();
    }
    if (l.kind == Layer::Kind::Rect) {
        // Corners are capped at half the shorter side: a radius of 50 on a 100 x 40 box becomes
        // 20, which gives round ends.
        double r = std::min(l.radius, std::min(w, h) / 2);
        s << "<rect x=\"" << in << "\" y=\"" << in << "\" width=\"" << (w - sw) << "\" height=\"" << (h - sw)
          << "\" rx=\"" << r << "\" ry=\"" << r << "\"" << paint << "/>";
    } else {
        s << "<ellipse cx=\"" << w / 2 << "\" cy=\"" << h / 2 << "\" rx=\"" << (w - sw) / 2 << "\" ry=\""
          << (h - sw) / 2 << "\"" << paint << "/>";
    }
    s << "</svg>";
    return s.str();
}

// Looks for the key at any depth and checks nothing else about the manifest. Once found is set,
// the remaining calls return at once.
void scanForEmoji(const Json& j, bool& found) {
    if (found) return;
    if (j.is_object()) {
        if (j.contains("emoji")) found = true;
        for (const auto& v : j) scanForEmoji(v, found);
    } else if (j.is_array()) {
        for (const auto& v : j) scanForEmoji(v, found);
    }
}

}  // namespace

// Lets a caller learn whether an emoji set is needed before loading the manifest in full. A file
// that does not exist simply uses none, but one with broken JSON still throws.
bool manifestUsesEmoji(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return false;
    Json j = loadJson(file, file.string());
    bool found = false;
    scanForEmoji(j, found);
    return found;
}

Manifest loadManifest(const fs::path& file, const std::string& shownFile, const fs::path& root, bool withAtlas,
                      const EmojiSet* emoji) {
    Manifest m;
    m.shownFile = shownFile;
    m.root = root;
    Json j = loadJson(file, shownFile);
    Where top{shownFile, ""};
    if (!j.is_object() || !j.contains("textures") || !j["textures"].is_array())
        top.fail("want an object with a \"textures\" array");
    onlyKeys(j, {"textures", "comment"}, top);

    size_t index = 0;
    for (const Json& je : j["textures"]) {
        ++index;
        // Until the name is known the entry goes by its position, counted from 1. Once it has been
        // read, errors show the name instead.
        Where w{shownFile, "texture #" + std::to_string(index)};
        if (!je.is_object()) w.fail("an entry must be an object");
        Entry e;
        e.name = str(je, "name", "", w);
        if (e.name.empty()) w.fail("missing \"name\"");
        w.entry = "texture " + dq(e.name);
        // "atlas" is required with withAtlas and refused as an unknown key without it.
        onlyKeys(je, withAtlas ? std::initializer_list<const char*>{"name", "width", "height", "atlas", "layers", "comment"}
                               : std::initializer_list<const char*>{"name", "width", "height", "layers", "comment"},
                 w);
        // byName holds positions counted from 0, so 1 is added to match the numbering used in
        // messages.
        if (m.byName.count(e.name)) w.fail("duplicate name (also texture #" + std::to_string(m.byName[e.name] + 1) + ")");
        e.width = reqInt(je, "width", w);
        e.height = reqInt(je, "height", w);
        if (e.width <= 0 || e.height <= 0) w.fail("width and height must be positive");
        if (e.width > 4096 || e.height > 4096) w.fail("larger than 4096 logical units");
        if (withAtlas) {
            e.atlas = reqInt(je, "atlas", w);
            if (e.atlas < 1 || e.atlas > kGameAtlases)
                w.fail("\"atlas\" must be 1 to " + std::to_string(kGameAtlases) + " (AssetsPart1 to AssetsPart" +
                       std::to_string(kGameAtlases) + ")");
        }
        if (!je.contains("layers") || !je["layers"].is_array() || je["layers"].empty())
            w.fail("needs a non-empty \"layers\" array");
        int li = 0;
        for (const Json& jl : je["layers"]) {
            ++li;
            e.layers.push_back(parseLayer(jl, w.sub("layer " + std::to_string(li))));
        }
        // The size before the push is the position the entry is about to get. This also has to
        // happen before the move, which takes the name out of e.
        m.byName[e.name] = m.entries.size();
        m.entries.push_back(std::move(e));
    }

    // Sources, emoji names and references.
    for (const Entry& e : m.entries) {
        Where w = m.where(e);
        for (const Layer& l : e.layers) {
            if (l.kind == Layer::Kind::Svg) {
                // A source used by several layers is read and checked once, and its text is kept
                // for drawing.
                if (m.svgSources.count(l.source)) continue;
                fs::path p = root / l.source;
                std::error_code ec;
                if (!fs::is_regular_file(p, ec)) w.fail("missing source " + l.source);
                m.svgSources[l.source] = readFile(p);
                if (!svgHasSize(m.svgSources[l.source]))
                    w.fail(l.source + ": the SVG has no size: give its <svg> a viewBox (or width and height)");
            } else if (l.kind == Layer::Kind::Emoji) {
                if (!emoji) w.fail("emoji " + dq(l.source) + " but no emoji set was given (--emoji)");
                // The check resolves aliases too, so an alias that leads to no icon is refused
                // here and not while drawing.
                if (!emoji->has(l.source)) w.fail("unknown emoji " + dq(l.source));
            } else if (l.kind == Layer::Kind::Ref) {
                if (!m.find(l.source)) w.fail("unknown ref " + dq(l.source));
            }
        }
    }
    // No entry may draw itself through refs.
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    // A depth-first walk along the refs. Meeting an entry that is still on the path means a loop:
    // if A refs B and B refs A, the walk from A finds A again while looking at B, and the error
    // names B. Two layers that ref the same entry are fine, since it is marked done by then.
    std::function<void(const Entry&, const Entry&)> visit = [&](const Entry& start, const Entry& e) {
        state[e.name] = 1;
        for (const Layer& l : e.layers) {
            if (l.kind != Layer::Kind::Ref) continue;
            // The pass above has already refused unknown refs, so r is not null here.
            const Entry* r = m.find(l.source);
            int s = state[r->name];
            if (s == 1) m.where(e).fail("ref " + dq(l.source) + " draws itself (a cycle of refs)");
            if (s == 0) visit(start, *r);
        }
        state[e.name] = 2;
    };
    for (const Entry& e : m.entries)
        if (state[e.name] == 0) visit(e, e);
    return m;
}

// The scale is in pixels per logical unit: a 32 x 16 entry at scale 2 gives 64 x 32 pixels.
Image Renderer::render(const Entry& e, int scale) const {
    return renderInto(e, e.width * scale, e.height * scale, 0);
}

// Returns a copy made under the lock, so the caller can read it while other threads still draw.
std::vector<std::string> Renderer::warnings() const {
    std::lock_guard<std::mutex> lock(warnMutex_);
    return warnings_;
}

Image Renderer::renderInto(const Entry& e, int pw, int ph, int depth) const {
    Image out(pw, ph);
    // The two factors differ when a ref stretches an entry into a box of another shape: a 100 x 50
    // entry drawn into 100 x 100 pixels has sx 1 and sy 2.
    const double sx = static_cast<double>(pw) / e.width, sy = static_cast<double>(ph) / e.height;
    for (const Layer& l : e.layers) {
        // Without a box a layer has the entry's size (moved by x, y if given).
        const double lx = l.x, ly = l.y;
        const double lw = l.hasBox ? l.width : e.width, lh = l.hasBox ? l.height : e.height;
        // The edges are rounded, not the size, so layers that touch in logical units also touch in
        // pixels. At 1.5 pixels a unit, a layer from 1 to 2 covers pixels 2 to 3 and its neighbour
        // from 2 to 3 covers 3 to 5, with no gap or overlap.
        const long x0 = std::lround(lx * sx), y0 = std::lround(ly * sy);
        const long x1 = std::lround((lx + lw) * sx), y1 = std::lround((ly + lh) * sy);
        const int bw = static_cast<int>(x1 - x0), bh = static_cast<int>(y1 - y0);
        // A layer that rounds to nothing at this scale is left out without an error.
        if (bw <= 0 || bh <= 0) continue;
        Image pic = drawLayer(e, l, bw, bh, sx, sy, depth);
        DrawOptions opt;
        opt.opacity = l.opacity;
        opt.tint = l.tint;
        opt.flipX = l.flipX;
        composite(out, pic, static_cast<int>(x0), static_cast<int>(y0), opt);
    }
    return out;
}

// Returns the layer's picture at its box size, without opacity, tint or flip; renderInto applies
// those when it composites. Failures throw with the entry named.
Image Renderer::drawLayer(const Entry& e, const Layer& l, int pw, int ph, double sx, double sy, int depth) const {
    Where w = m_.where(e);
    Image pic;
    std::string err;
    switch (l.kind) {
        case Layer::Kind::Svg: {
            auto it = m_.svgSources.find(l.source);
            if (it == m_.svgSources.end()) w.fail("missing source " + l.source);
            if (!rasterizeSvg(it->second, pw, ph, pic, err)) w.fail(l.source + ": " + err);
            break;
        }
        case Layer::Kind::Emoji: {
            auto svg = emoji_ ? emoji_->svg(l.source) : std::nullopt;
            if (!svg) w.fail("unknown emoji " + dq(l.source));
            if (!rasterizeSvg(*svg, pw, ph, pic, err)) w.fail("emoji " + dq(l.source) + ": " + err);
            break;
        }
        case Layer::Kind::Rect:
        case Layer::Kind::Ellipse: {
            // The pixel size is turned back into logical units, so stroke and radius grow with the
            // picture: 200 pixels at sx 2 describe a shape 100 units wide.
            std::string svg = shapeSvg(l, pw / sx, ph / sy, w);
            if (!rasterizeSvg(svg, pw, ph, pic, err)) w.fail(std::string(kindKey(l.kind)) + ": " + err);
            break;
        }
        case Layer::Kind::Ref: {
            const Entry* r = m_.find(l.source);
            // Depth counts the refs entered so far. Layers at depths 0 to 16 may follow a ref, so
            // 17 nested refs are the most that can be drawn, which bounds the recursion.
            if (!r || depth > 16) w.fail("unknown ref " + dq(l.source));
            // The entry is drawn afresh at the size of this box instead of being scaled from a
            // finished picture, so its SVG parts stay sharp.
            pic = renderInto(*r, pw, ph, depth + 1);
            break;
        }
        case Layer::Kind::Text: {
            std::string warning;
            pic = drawText(l, sx, pw, ph, warning, w);
            if (!warning.empty()) {
                // Drawing may run on several threads at once, and they all add to this list.
                std::lock_guard<std::mutex> lock(warnMutex_);
                std::string line = w.file + ": " + w.entry + ": " + warning;
                // The same text drawn again, for instance at another scale or through a ref, can
                // give the same line, which is kept once.
                if (std::find(warnings_.begin(), warnings_.end(), line) == warnings_.end()) warnings_.push_back(line);
            }
            break;
        }
    }
    return pic;
}

}  // namespace bake
