#include "game/objects/AssetLookup.hpp"

#include "engine/assets/AssetManager.hpp"
#include "engine/core/Log.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/KavoConvertor.hpp"

namespace objects {
namespace {
std::set<std::string>& missing() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

engine::TexturePtr textureNamed(const std::string& name) {
    if (auto& am = ZelvoAndroidApp::assetManager; am && am->hasTexture(name)) return am->getTexture(name);
    missing().insert(name);
    engine::log("missing texture " + name);
    return engine::Texture::empty(32, 32, name);
}

engine::ClipPtr clipNamed(const std::string& name) {
    if (auto& kavo = ZelvoAndroidApp::kavo)
        if (auto clip = kavo->getMC(name)) return clip;
    // The set ignores repeats, while the log line is written on every miss.
    missing().insert(name);
    engine::log("missing clip " + name);
    auto empty = std::make_shared<engine::ClipData>();
    empty->name = name;
    return engine::Clip::create(std::move(empty));
}

const std::set<std::string>& missingAssets() { return missing(); }
void clearMissingAssets() { missing().clear(); }

}  // namespace objects
