#pragma once
// Clip descriptions (assets/clips/<Name>.json): checking them, and the zipped bundle.
#include <map>
#include <string>
#include <vector>

#include "Common.hpp"
#include "Manifest.hpp"

namespace bake {

struct ClipSet {
    std::map<std::string, Json> clips;  // by clip name (the file's base name), sorted
};

// Reads every clips/*.json but textures.json and checks it (see docs/assets.md): frames, labels,
// actions, keyframes, elements, that each texture is in `textures` and each nested clip exists,
// and that no clip contains itself. Throws Error with one line naming the file and entry.
// `shownDir` is how the clips folder is named in error lines.
ClipSet loadClips(const fs::path& clipsDir, const std::string& shownDir, const Manifest& textures);

// Writes a bundle zip with a fixed file order and fixed timestamps.
// `sheets` are (base name, PNG bytes, XML) of the bundle's atlases: "atlas", then "atlas2", ...
struct BundleSheet {
    std::string base;
    std::vector<std::uint8_t> png;
    std::string xml;
};
std::vector<std::uint8_t> bundleZip(int scale, const std::vector<BundleSheet>& sheets, const ClipSet& clips);

}  // namespace bake
