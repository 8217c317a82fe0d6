/*
 * Looks up the textures and clips of a bundle, builds its texture table from an atlas description,
 * and ties parsed clips to the textures and clips they name. The order matters: linkClips checks
 * each element against bundle.textures, so parseAtlasXml must have filled that table first.
 * Linking then goes in passes over the whole batch (names, nesting, pointers, frame layout), and a
 * failure in the first two leaves the bundle untouched. Both functions return false on failure and
 * write the message only when the caller passed an error pointer.
 */
#include "engine/timeline/Bundle.hpp"

#include <cmath>
#include <functional>

#include <pugixml.hpp>

namespace engine {

TexturePtr Bundle::texture(std::string_view name) const {
    auto it = textures.find(name);
    if (it == textures.end()) return nullptr;
    // A texture made from a null sheet carries only its size, so there is nothing to prefetch.
    if (it->second->sheet) it->second->sheet->prefetch();  // about to be shown
    return it->second;
}

std::shared_ptr<const ClipData> Bundle::clip(std::string_view assetId) const {
    auto it = clips.find(assetId);
    return it == clips.end() ? nullptr : it->second;
}

std::vector<std::string> Bundle::clipNames() const {
    std::vector<std::string> names;
    // The map keeps its keys sorted, so the names come out in order.
    names.reserve(clips.size());
    for (auto& [n, c] : clips) names.push_back(n);
    return names;
}

bool parseAtlasXml(std::string_view xml, const std::shared_ptr<TextureSheet>& sheet, double scale,
                   std::map<std::string, TexturePtr, std::less<>>& out, std::string* error) {
    auto failWith = [&](std::string m) {
        if (error) *error = std::move(m);
        return false;
    };
    // Written as a negation so that NaN is refused too; the frame values below are divided by this
    // scale.
    if (!(scale > 0)) return failWith("atlas.xml: the scale must be positive");
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
    if (!r) return failWith(std::string("atlas.xml: malformed XML: ") + r.description());
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) return failWith("atlas.xml: no TextureAtlas element");
    for (pugi::xml_node st : root.children("SubTexture")) {
        std::string name = st.attribute("name").as_string();
        if (name.empty()) return failWith("atlas.xml: a SubTexture has no name");
        // Presence is tested first because pugixml reads a missing attribute as 0, which would
        // pass for a valid coordinate.
        for (const char* req : {"x", "y", "width", "height"})
            if (!st.attribute(req))
                return failWith("atlas.xml: SubTexture \"" + name + "\" has no " + req);
        double x = st.attribute("x").as_double(), y = st.attribute("y").as_double();
        double w = st.attribute("width").as_double(), h = st.attribute("height").as_double();
        if (!(w >= 0 && h >= 0 && x >= 0 && y >= 0))
            return failWith("atlas.xml: SubTexture \"" + name + "\" has a negative rectangle");
        // The rectangle may touch the edge: on a sheet 128 pixels wide, x 96 with width 32 passes
        // and x 97 does not.
        if (sheet && (x + w > sheet->pixelWidth() || y + h > sheet->pixelHeight()))
            return failWith("atlas.xml: SubTexture \"" + name + "\" lies outside atlas.png");
        // Names already in the map when the call began count as duplicates too. Entries added
        // before a failure stay in the map.
        if (out.count(name)) return failWith("atlas.xml: SubTexture \"" + name + "\" is named twice");
        auto t = std::make_shared<Texture>();
        t->sheet = sheet;
        t->region = {x, y, w, h};
        t->scale = scale;
        t->name = name;
        // Both sizes are needed, or the frame fields keep their defaults. At scale 2 a frameX of
        // -6 becomes 3 logical units, while the region above stays in sheet pixels.
        if (st.attribute("frameWidth") && st.attribute("frameHeight")) {
            // The XML stores the negated offset of the region inside the full picture.
            t->frameX = -st.attribute("frameX").as_double() / scale;
            t->frameY = -st.attribute("frameY").as_double() / scale;
            t->frameWidth = st.attribute("frameWidth").as_double() / scale;
            t->frameHeight = st.attribute("frameHeight").as_double() / scale;
        }
        out.emplace(std::move(name), std::move(t));
    }
    return true;
}

bool linkClips(Bundle& bundle, std::map<std::string, std::shared_ptr<ClipData>, std::less<>> parsed,
               std::string* error) {
    auto failWith = [&](std::string m) {
        if (error) *error = std::move(m);
        return false;
    };
    // Every name must exist before anything is linked.
    for (auto& [name, c] : parsed)
        for (auto& layer : c->layers)
            for (auto& k : layer.keyframes)
                for (auto& e : k.elements) {
                    if (!e.texture.empty() && !bundle.textures.count(e.texture))
                        return failWith("clip " + name + ": unknown texture \"" + e.texture + "\"");
                    // A nested clip may come from this batch or already be in the bundle.
                    if (!e.clip.empty() && !parsed.count(e.clip) && !bundle.clips.count(e.clip))
                        return failWith("clip " + name + ": unknown clip \"" + e.clip + "\"");
                }
    // A clip that nests itself would build instances for ever; find it before linking so no
    // ownership cycle is ever made.
    std::map<std::string, int, std::less<>> state;  // 1 = on the path, 2 = done
    // Depth-first walk that returns false on meeting a clip still on the current path. If a holds
    // b and b holds a, the path grows to "a > b > a", which ends the error message.
    std::function<bool(const std::string&, std::string&)> visit = [&](const std::string& n,
                                                                      std::string& path) -> bool {
        // A name not seen before starts at 0.
        int& s = state[n];
        if (s == 2) return true;
        if (s == 1) {
            path += n;
            return false;
        }
        s = 1;
        auto it = parsed.find(n);
        if (it != parsed.end()) {
            for (auto& layer : it->second->layers)
                for (auto& k : layer.keyframes)
                    for (auto& e : k.elements)
                        if (!e.clip.empty()) {
                            // Put back after each nested clip, so that siblings already walked do
                            // not show up in the path.
                            std::string before = path;
                            path += n + " > ";
                            if (!visit(e.clip, path)) return false;
                            path = before;
                        }
        }
        state[n] = 2;
        return true;
    };
    for (auto& [name, c] : parsed) {
        std::string path;
        if (!visit(name, path)) return failWith("clip " + name + " nests itself: " + path);
    }
    for (auto& [name, c] : parsed)
        for (auto& layer : c->layers)
            for (auto& k : layer.keyframes)
                for (auto& e : k.elements) {
                    if (!e.texture.empty()) e.textureRef = bundle.textures.find(e.texture)->second;
                    if (!e.clip.empty()) {
                        // When both hold the name, the clip of this batch wins over the one in the
                        // bundle.
                        auto it = parsed.find(e.clip);
                        e.clipRef = it != parsed.end() ? std::shared_ptr<const ClipData>(it->second)
                                                       : bundle.clips.find(e.clip)->second;
                    }
                }
    // This waits until every pointer is set, because moving a clip out leaves a null pointer in
    // the map the lookups above read. The frames are laid out while the clip can still be changed;
    // the bundle keeps it as const. The clipRefs stay valid, since only the shared pointer moves
    // and not the clip.
    for (auto& [name, c] : parsed) {
        c->layOutFrames();
        bundle.clips[name] = std::move(c);
    }
    return true;
}

}  // namespace engine
