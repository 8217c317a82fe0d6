/*
 * Loads a JSON set of SVG fragments and wraps the one asked for into a complete SVG document. The
 * constructor fills two maps, one of drawn icons and one of aliases that name a parent with a flip
 * or a turn. A lookup follows aliases from parent to parent, gathering their flips and turns,
 * until it meets a drawn icon. After construction the maps are only read.
 */
#include "Emoji.hpp"

#include <sstream>

namespace bake {

EmojiSet::EmojiSet(const fs::path& iconsJson) {
    const std::string shown = iconsJson.string();
    Json j = loadJson(iconsJson, shown);
    Where w{shown, ""};
    double dw = num(j, "width", 16, w), dh = num(j, "height", 16, w);
    if (!j.contains("icons") || !j["icons"].is_object()) w.fail("no \"icons\" object");
    for (auto it = j["icons"].begin(); it != j["icons"].end(); ++it) {
        Where iw{shown, "icon " + dq(it.key())};
        Icon icon;
        icon.body = str(*it, "body", "", iw);
        // An icon's own size wins over the file's, and 16 applies when neither is given.
        icon.width = num(*it, "width", dw, iw);
        icon.height = num(*it, "height", dh, iw);
        icons_.emplace(it.key(), std::move(icon));
    }
    if (j.contains("aliases") && j["aliases"].is_object()) {
        for (auto it = j["aliases"].begin(); it != j["aliases"].end(); ++it) {
            Where aw{shown, "alias " + dq(it.key())};
            Alias a;
            a.parent = str(*it, "parent", "", aw);
            a.hFlip = boolean(*it, "hFlip", false, aw);
            a.vFlip = boolean(*it, "vFlip", false, aw);
            a.rotate = static_cast<int>(num(*it, "rotate", 0, aw));
            aliases_.emplace(it.key(), std::move(a));
        }
    }
}

std::optional<std::string> EmojiSet::svg(const std::string& name) const {
    bool hFlip = false, vFlip = false;
    int rotate = 0;
    std::string n = name;
    // Eight lookups allow up to seven aliases before the icon. The limit also ends a loop of
    // aliases, which then counts as an unknown name.
    for (int depth = 0; depth < 8; ++depth) {
        auto ic = icons_.find(n);
        if (ic != icons_.end()) {
            const Icon& icon = ic->second;
            std::ostringstream s;
            // The classic locale keeps the decimal point a point, as SVG needs, whatever the
            // global locale is.
            s.imbue(std::locale::classic());
            s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.width << "\" height=\""
              << icon.height << "\" viewBox=\"0 0 " << icon.width << " " << icon.height << "\">";
            std::string body = icon.body;
            if (hFlip || vFlip || rotate) {
                std::ostringstream t;
                t.imbue(std::locale::classic());
                double cx = icon.width / 2, cy = icon.height / 2;
                // SVG applies this list from right to left: the centre moves to the origin, the
                // flip and the turn happen there, and the picture moves back. For a 16 x 16 icon
                // the centre is 8, 8.
                t << "<g transform=\"translate(" << cx << " " << cy << ")";
                if (rotate) t << " rotate(" << rotate * 90 << ")";
                t << " scale(" << (hFlip ? -1 : 1) << " " << (vFlip ? -1 : 1) << ") translate(" << -cx << " "
                  << -cy << ")\">" << body << "</g>";
                body = t.str();
            }
            s << body << "</svg>";
            return s.str();
        }
        auto al = aliases_.find(n);
        if (al == aliases_.end()) return std::nullopt;
        hFlip ^= al->second.hFlip;
        vFlip ^= al->second.vFlip;
        // Turns are counted in quarters and wrap around: 3 and 2 make 5, which leaves 1, or 90
        // degrees.
        rotate = (rotate + al->second.rotate) % 4;
        n = al->second.parent;
    }
    return std::nullopt;
}

}  // namespace bake
