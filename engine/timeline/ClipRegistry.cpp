#include "engine/timeline/ClipRegistry.hpp"

#include "engine/core/Log.hpp"

namespace engine {

ClipRegistry& ClipRegistry::global() {
    static ClipRegistry registry;
    return registry;
}

bool ClipRegistry::registerBundle(const std::string& bundleName, BundlePtr bundle) {
    if (!bundle) {
        log("ClipRegistry: no bundle to register as \"" + bundleName + "\"");
        return false;
    }
    if (bundles_.count(bundleName)) {
        log("ClipRegistry: a bundle named \"" + bundleName + "\" is already registered");
        return false;
    }
    for (auto& [id, clip] : bundle->clips)
        if (auto it = owners_.find(id); it != owners_.end()) {
            log("ClipRegistry: asset \"" + id + "\" of bundle \"" + bundleName +
                "\" is already registered by bundle \"" + it->second + "\"");
            return false;
        }
    for (auto& [id, clip] : bundle->clips) owners_[id] = bundleName;
    bundles_[bundleName] = std::move(bundle);
    return true;
}

bool ClipRegistry::removeBundle(const std::string& bundleName) {
    auto it = bundles_.find(bundleName);
    if (it == bundles_.end()) return false;
    for (auto& [id, clip] : it->second->clips) owners_.erase(id);
    bundles_.erase(it);
    return true;
}

bool ClipRegistry::hasBundle(std::string_view bundleName) const { return bundles_.count(bundleName) != 0; }

BundlePtr ClipRegistry::bundle(std::string_view bundleName) const {
    auto it = bundles_.find(bundleName);
    return it == bundles_.end() ? nullptr : it->second;
}

bool ClipRegistry::hasClip(std::string_view assetId) const { return owners_.count(assetId) != 0; }

std::shared_ptr<Clip> ClipRegistry::createClip(const std::string& assetId) const {
    auto owner = owners_.find(assetId);
    if (owner == owners_.end()) return nullptr;
    auto b = bundles_.find(owner->second);
    if (b == bundles_.end()) return nullptr;
    auto clip = Clip::create(b->second->clip(assetId), clock_);
    // A bundle's content measures like its pictures: pixels at the bundle's scale.
    if (clip) clip->setContentScale(b->second->scale);
    return clip;
}

void ClipRegistry::clear() {
    bundles_.clear();
    owners_.clear();
}

}  // namespace engine
