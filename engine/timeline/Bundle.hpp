#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Texture.hpp"
#include "engine/timeline/ClipData.hpp"

namespace engine {

// A converted animation bundle: its atlas textures and its clip descriptions, linked together.
struct Bundle {
    double scale = 1;  // sheet pixels per logical unit
    std::map<std::string, TexturePtr, std::less<>> textures;
    std::map<std::string, std::shared_ptr<const ClipData>, std::less<>> clips;  // by asset id

    TexturePtr texture(std::string_view name) const;
    std::shared_ptr<const ClipData> clip(std::string_view assetId) const;
    std::vector<std::string> clipNames() const;
};

using BundlePtr = std::shared_ptr<Bundle>;

// Reads a TextureAtlas description over its decoded sheet into `out` (name -> texture, logical
// size = pixels / scale). A null sheet gives size-only textures. False with a message on error.
bool parseAtlasXml(std::string_view xml, const std::shared_ptr<TextureSheet>& sheet, double scale,
                   std::map<std::string, TexturePtr, std::less<>>& out, std::string* error);

// Resolves every element's texture and nested clip against the bundle's own textures and the
// parsed clips, refuses a clip that nests itself, and moves the clips into the bundle.
bool linkClips(Bundle& bundle, std::map<std::string, std::shared_ptr<ClipData>, std::less<>> parsed,
               std::string* error);

}  // namespace engine
