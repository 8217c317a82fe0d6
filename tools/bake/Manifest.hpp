#pragma once
// Texture manifests (assets/textures.json, assets/clips/textures.json): entries of a logical size
// made of layers, and the renderer that draws an entry at a scale.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common.hpp"
#include "Emoji.hpp"
#include "Image.hpp"

namespace bake {

struct Layer {
    enum class Kind { Svg, Emoji, Text, Rect, Ellipse, Ref } kind = Kind::Svg;
    bool hasBox = false;
    double x = 0, y = 0, width = 0, height = 0;  // logical units inside the entry box
    float opacity = 1;
    std::uint32_t tint = 0xffffffff;
    bool flipX = false;
    std::string source;  // svg path, emoji name, text, or the referenced entry

    // text
    double size = 16;
    std::uint32_t color = 0x000000ff;
    std::string font = "Ara Alm Bon";
    bool bold = false;
    int align = 1;   // 0 left, 1 right, 2 centre
    int valign = 1;  // 0 top, 1 middle, 2 bottom
    bool rtl = true;
    double leading = 0;
    bool wrap = true;

    // shapes
    std::string fill = "#ffffff", stroke;
    double radius = 0, strokeWidth = 0;
};

// The game manifest's atlases, AssetsPart1 to AssetsPart6: a sheet for each set of screens that
// show the same pictures, so that a screen decodes only its own (docs/architecture.md, "Sheet
// lifetime").
constexpr int kGameAtlases = 6;

struct Entry {
    std::string name;
    int width = 0, height = 0;
    int atlas = 0;  // 1 to kGameAtlases in the game manifest, 0 in the bundle manifest
    std::vector<Layer> layers;
};

struct Manifest {
    std::string shownFile;  // for error lines
    fs::path root;          // the assets folder that layer paths are relative to
    std::vector<Entry> entries;
    std::map<std::string, size_t> byName;
    std::map<std::string, std::string> svgSources;  // path -> SVG text, read while checking

    const Entry* find(const std::string& name) const {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : &entries[it->second];
    }
    Where where(const Entry& e) const { return Where{shownFile, "texture " + dq(e.name)}; }
};

// Parses and checks a manifest: shapes of every field, unique names, atlas numbers (when
// `withAtlas`), every SVG source present (and read into svgSources), every emoji known, every
// ref known and free of cycles. Throws Error with one line naming the file and entry.
// `emoji` may be null only when no entry uses an emoji layer.
Manifest loadManifest(const fs::path& file, const std::string& shownFile, const fs::path& root,
                      bool withAtlas, const EmojiSet* emoji);

// Whether any entry of the manifest has an emoji layer (so the set must be loaded).
bool manifestUsesEmoji(const fs::path& file);

// Draws entries. Safe to use from several threads at once.
class Renderer {
public:
    Renderer(const Manifest& m, const EmojiSet* emoji) : m_(m), emoji_(emoji) {}
    // The entry at `scale` pixels per logical unit: exactly width*scale x height*scale pixels.
    Image render(const Entry& e, int scale) const;
    // Warnings found while drawing (a text that does not fit its box), one line each.
    std::vector<std::string> warnings() const;

private:
    Image renderInto(const Entry& e, int pw, int ph, int depth) const;
    Image drawLayer(const Entry& e, const Layer& l, int pw, int ph, double sx, double sy, int depth) const;
    const Manifest& m_;
    const EmojiSet* emoji_;
    mutable std::mutex warnMutex_;
    mutable std::vector<std::string> warnings_;
};

}  // namespace bake
