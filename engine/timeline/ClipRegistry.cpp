/*
 * Finds a clip from its asset id alone: owners_ gives the name of the bundle holding it, bundles_
 * gives the bundle. Registering, removing and clearing change both maps together so that they
 * agree. For sheet memory, collectSheetsInUse compares reference counts with what the bundles
 * themselves hold, and the set it fills names the sheets that releaseSheetsExcept spares.
 */
#include "engine/timeline/ClipRegistry.hpp"

#include <set>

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
    // Every id is checked before the first is written, so a clash on the last one still leaves
    // both maps as they were.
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
    // The ids are read from the bundle itself, so this comes before the erase, which may drop its
    // last reference.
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

namespace {
// Starts decoding, on workers, every sheet a clip can show (its nested clips' too), so that
// the screen making it draws it without waiting on its first frame.
void prefetchSheets(const ClipData& data, std::set<const ClipData*>& seen) {
    // A clip nested in several places is walked once, and clips that lead back to each other can't
    // recurse for ever.
    if (!seen.insert(&data).second) return;
    for (const LayerData& layer : data.layers)
        for (const KeyframeData& key : layer.keyframes)
            for (const ElementData& e : key.elements) {
                if (e.textureRef && e.textureRef->sheet) e.textureRef->sheet->prefetch();
                if (e.clipRef) prefetchSheets(*e.clipRef, seen);
            }
}

void addSheets(const ClipData& data, std::set<const ClipData*>& seen, std::set<const TextureSheet*>& out) {
    if (!seen.insert(&data).second) return;
    for (const LayerData& layer : data.layers)
        for (const KeyframeData& key : layer.keyframes)
            for (const ElementData& e : key.elements) {
                if (e.textureRef && e.textureRef->sheet) out.insert(e.textureRef->sheet.get());
                if (e.clipRef) addSheets(*e.clipRef, seen, out);
            }
}
}  // namespace

// A texture in its bundle's map and on two elements, with nothing in shown, counts 3 in own; a
// use_count of 4 then means one holder outside. Any new place where bundles store these pointers
// has to be counted here too, or its contents would look in use.
void ClipRegistry::collectSheetsInUse(std::set<const TextureSheet*>& inUse) const {
    // The references the bundles themselves hold: their maps, their elements and frames. Anything
    // beyond those is a live clip (a Clip holds its description) or a texture in use.
    std::map<const void*, long> own;
    for (const auto& [name, b] : bundles_) {
        for (const auto& [n, t] : b->textures) ++own[t.get()];
        for (const auto& [id, c] : b->clips) {
            ++own[c.get()];
            for (const LayerData& layer : c->layers)
                for (const KeyframeData& key : layer.keyframes)
                    for (const ElementData& e : key.elements) {
                        if (e.textureRef) ++own[e.textureRef.get()];
                        if (e.clipRef) ++own[e.clipRef.get()];
                    }
            for (const ShownElement& e : c->shown) {
                if (e.texture) ++own[e.texture.get()];
                if (e.clip) ++own[e.clip.get()];
            }
        }
    }
    std::set<const ClipData*> seen;
    // Comparing waits until all bundles are counted, so a reference from one bundle into another
    // isn't taken for an outside one. The loops bind by reference because a copied pointer would
    // itself raise use_count.
    for (const auto& [name, b] : bundles_) {
        for (const auto& [n, t] : b->textures)
            if (t->sheet && t.use_count() > own[t.get()]) inUse.insert(t->sheet.get());
        for (const auto& [id, c] : b->clips)
            if (c.use_count() > own[c.get()]) addSheets(*c, seen, inUse);
    }
}

void ClipRegistry::releaseSheetsExcept(const std::set<const TextureSheet*>& inUse) {
    std::set<TextureSheet*> done;
    for (const auto& [name, b] : bundles_)
        for (const auto& [n, t] : b->textures) {
            TextureSheet* sheet = t->sheet.get();
            if (!sheet || !done.insert(sheet).second) continue;
            if (sheet->isDeferred() && sheet->resident() && !inUse.count(sheet)) sheet->release();
        }
}

std::shared_ptr<Clip> ClipRegistry::createClip(const std::string& assetId) const {
    auto owner = owners_.find(assetId);
    if (owner == owners_.end()) return nullptr;
    auto b = bundles_.find(owner->second);
    if (b == bundles_.end()) return nullptr;
    auto data = b->second->clip(assetId);
    if (data) {
        // This has to come before data is moved into the clip below. seen starts empty on each
        // call, so a sheet released since the last clip is asked for again.
        std::set<const ClipData*> seen;
        prefetchSheets(*data, seen);
    }
    auto clip = Clip::create(std::move(data), clock_);
    // A bundle's content measures like its pictures: pixels at the bundle's scale.
    if (clip) clip->setContentScale(b->second->scale);
    return clip;
}

void ClipRegistry::clear() {
    // An id left in owners_ would make registerBundle refuse a later bundle holding it.
    bundles_.clear();
    owners_.clear();
}

}  // namespace engine
