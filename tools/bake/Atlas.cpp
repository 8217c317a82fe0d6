/*
 * Places pictures on sheets of bounded size and describes a finished sheet as TextureAtlas XML.
 * Each picture takes a cell with a border of kExtrude on every side plus one kGap on the right and
 * bottom. A single sheet is found by running the stb packer at several widths and drawing only the
 * best result. When one sheet is not enough, sheets are filled in turn, and what did not fit goes
 * on to the next round. Rect ids carry the link back to the pictures, as indexes into the list
 * that was packed.
 */
#include "Atlas.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <stb_rect_pack.h>

namespace bake {

namespace {

// The size is set only when everything fitted; the rects are filled either way, so a failed trial
// still tells through was_packed which pictures found a place.
struct Trial {
    int width = 0, height = 0;
    std::vector<stbrp_rect> rects;
};

// Packs into a target width x maxH; on success gives the used height.
bool tryPack(const std::vector<Picture>& pictures, int width, int maxH, Trial& t) {
    t.rects.resize(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        t.rects[i] = {};
        t.rects[i].id = static_cast<int>(i);
        t.rects[i].w = pictures[i].image.width + 2 * kExtrude + kGap;
        t.rects[i].h = pictures[i].image.height + 2 * kExtrude + kGap;
    }
    // With as many nodes as the target is wide, stb_rect_pack works to the exact pixel; with fewer
    // it would round widths up.
    std::vector<stbrp_node> nodes(static_cast<size_t>(width));
    stbrp_context ctx;
    stbrp_init_target(&ctx, width, maxH, nodes.data(), width);
    stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    if (!stbrp_pack_rects(&ctx, t.rects.data(), static_cast<int>(t.rects.size()))) return false;
    int w = 0, h = 0;
    for (const auto& r : t.rects) {
        // The last gap on the right and bottom edges is not needed.
        w = std::max(w, r.x + r.w - kGap);
        h = std::max(h, r.y + r.h - kGap);
    }
    t.width = std::max(w, 1);
    t.height = std::max(h, 1);
    return true;
}

}  // namespace

// Regions come out in the order of `pictures`. An empty list succeeds with a 1 by 1 image and no
// regions; on failure `out` is left as an empty sheet.
bool packSheet(const std::vector<Picture>& pictures, int maxW, int maxH, Sheet& out) {
    out = Sheet{};
    if (pictures.empty()) {
        out.image = Image(1, 1);
        return true;
    }
    long long area = 0;
    int widest = 0;
    for (const auto& p : pictures) {
        int w = p.image.width + 2 * kExtrude + kGap, h = p.image.height + 2 * kExtrude + kGap;
        // The cast comes before the multiplication, so large pictures cannot overflow int.
        area += static_cast<long long>(w) * h;
        widest = std::max(widest, w);
        if (h - kGap > maxH) return false;
    }
    if (widest - kGap > maxW) return false;
    // Try every width in steps of 16 from the least possible and keep the smallest sheet.
    const int step = 16;
    // Half the side of a square with the total area lets sheets up to about four times as tall as
    // wide compete. With area 40000 and widest 70 this gives 200 / 2 = 100, rounded up to 112
    // below.
    int start = std::max(widest, static_cast<int>(std::sqrt(static_cast<double>(area))) / 2);
    start = (start + step - 1) / step * step;
    Trial best;
    bool found = false;
    for (int w = start;; w += step) {
        // The target may exceed the limit by one kGap because tryPack trims the outer gap. The
        // clamp makes the last trial use exactly the full width, even when that is no multiple of
        // 16.
        int tw = std::min(w, maxW + kGap);
        Trial t;
        if (tryPack(pictures, tw, maxH + kGap, t) && t.width <= maxW && t.height <= maxH) {
            long long a = static_cast<long long>(t.width) * t.height, ba = static_cast<long long>(best.width) * best.height;
            // On equal area the shorter longest side wins: 64 by 64 beats 128 by 32, both 4096.
            if (!found || a < ba || (a == ba && std::max(t.width, t.height) < std::max(best.width, best.height))) {
                best = std::move(t);
                found = true;
            }
        }
        if (tw >= maxW + kGap) break;
    }
    if (!found) return false;
    out.image = Image(best.width, best.height);
    out.regions.resize(pictures.size());
    for (const auto& r : best.rects) {
        const Picture& p = pictures[static_cast<size_t>(r.id)];
        int x = r.x + kExtrude, y = r.y + kExtrude;
        blitExtruded(out.image, p.image, x, y, kExtrude);
        out.regions[static_cast<size_t>(r.id)] = Region{p.name, x, y, p.image.width, p.image.height};
    }
    return true;
}

// Fails, with `out` cleared, if a picture with its border exceeds the limits by itself. Otherwise
// each round either finishes with one sheet or moves at least one picture out of `left`.
bool packSheets(const std::vector<Picture>& pictures, int maxW, int maxH, std::vector<Sheet>& out) {
    out.clear();
    for (const auto& p : pictures)
        if (p.image.width + 2 * kExtrude > maxW || p.image.height + 2 * kExtrude > maxH) return false;
    std::vector<Picture> left = pictures;
    while (true) {
        Sheet one;
        if (packSheet(left, maxW, maxH, one)) {
            out.push_back(std::move(one));
            return true;
        }
        // Fill one full sheet with what fits, then pack that part again as tight as it goes.
        Trial t;
        // The result is ignored because packSheet has just failed at this same full width; only
        // the was_packed flags and positions matter here.
        tryPack(left, maxW + kGap, maxH + kGap, t);
        std::vector<Picture> in, rest;
        for (const auto& r : t.rects) (r.was_packed ? in : rest).push_back(left[static_cast<size_t>(r.id)]);
        // Without a placed picture `left` would never shrink and the loop would not end.
        if (in.empty()) return false;
        if (!packSheet(in, maxW, maxH, one)) {
            // The subset alone packed worse; keep the placements it had in the full sheet.
            int w = 1, h = 1;
            // The used size is worked out again here, since a failed tryPack returns before
            // setting it.
            for (const auto& r : t.rects)
                if (r.was_packed) {
                    w = std::max(w, r.x + r.w - kGap);
                    h = std::max(h, r.y + r.h - kGap);
                }
            one = Sheet{};
            one.image = Image(w, h);
            for (const auto& r : t.rects) {
                if (!r.was_packed) continue;
                const Picture& p = left[static_cast<size_t>(r.id)];
                blitExtruded(one.image, p.image, r.x + kExtrude, r.y + kExtrude, kExtrude);
                one.regions.push_back(Region{p.name, r.x + kExtrude, r.y + kExtrude, p.image.width, p.image.height});
            }
        }
        out.push_back(std::move(one));
        // Replaced only now, because the rect ids above still index the old list.
        left = std::move(rest);
    }
}

// Covers text inside double-quoted attributes, so single quotes pass unchanged. Each input
// character is handled once, so an ampersand that it adds is not escaped again.
static std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&': o += "&amp;"; break;
            case '<': o += "&lt;"; break;
            case '>': o += "&gt;"; break;
            case '"': o += "&quot;"; break;
            default: o += c;
        }
    }
    return o;
}

// Entries are sorted by name, so their order does not depend on the order of the regions. The sort
// works on pointers into sheet.regions and leaves the sheet itself untouched. Positions and sizes
// are those of the picture without its extruded border.
std::string atlasXml(const Sheet& sheet, const std::string& imagePath) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s << "<TextureAtlas imagePath=\"" << xmlEscape(imagePath) << "\">\n";
    std::vector<const Region*> order;
    for (const auto& r : sheet.regions) order.push_back(&r);
    std::sort(order.begin(), order.end(), [](const Region* a, const Region* b) { return a->name < b->name; });
    for (const Region* r : order)
        s << "  <SubTexture name=\"" << xmlEscape(r->name) << "\" x=\"" << r->x << "\" y=\"" << r->y << "\" width=\""
          << r->width << "\" height=\"" << r->height << "\"/>\n";
    s << "</TextureAtlas>\n";
    return s.str();
}

}  // namespace bake
