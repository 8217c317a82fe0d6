#pragma once
#include <set>
#include <string>

#include "engine/display/Texture.hpp"
#include "engine/timeline/Clip.hpp"

namespace objects {

// What every screen asks for by name. A name that is not packaged is logged ("missing texture
// NAME", "missing clip NAME") and stands in as something empty, so the screen still builds:
// a texture of 32 x 32 units that draws nothing, or a clip of one empty frame and no labels.
engine::TexturePtr textureNamed(const std::string& name);
// A new clip from ZelvoAndroidApp::kavo (halved at asset scale 2, as getMC does).
engine::ClipPtr clipNamed(const std::string& name);

// Every name asked for so far that was not there (textures and clips together).
const std::set<std::string>& missingAssets();
void clearMissingAssets();

}  // namespace objects
