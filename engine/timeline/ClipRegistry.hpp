#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/FrameClock.hpp"
#include "engine/timeline/Bundle.hpp"
#include "engine/timeline/Clip.hpp"

namespace engine {

// Converted bundles by bundle name, and their clips by asset id (unique across all bundles).
class ClipRegistry {
public:
    // Clips it makes join `clock` (null: no clock).
    explicit ClipRegistry(FrameClock* clock = &FrameClock::main()) : clock_(clock) {}

    // The run's registry.
    static ClipRegistry& global();

    // Refuses (false, one debug line) a bundle name already registered, or a bundle holding an
    // asset id that another registered bundle already holds. Nothing is registered then.
    bool registerBundle(const std::string& bundleName, BundlePtr bundle);
    // Forgets the bundle; clips already made keep working. False if there was none.
    bool removeBundle(const std::string& bundleName);
    bool hasBundle(std::string_view bundleName) const;
    BundlePtr bundle(std::string_view bundleName) const;

    bool hasClip(std::string_view assetId) const;
    // A new, independent clip of that asset (frame 1, not playing, on the clock), or null when no
    // registered bundle holds it.
    std::shared_ptr<Clip> createClip(const std::string& assetId) const;

    void clear();

    // Sheet lifetime (see docs/architecture.md). Adds every sheet that a clip still alive (made
    // by createClip, nested ones included) can show, and every sheet of which a texture is held
    // outside the registered bundles.
    void collectSheetsInUse(std::set<const TextureSheet*>& inUse) const;
    // Releases every deferred sheet of the registered bundles not in inUse.
    void releaseSheetsExcept(const std::set<const TextureSheet*>& inUse);

private:
    FrameClock* clock_;
    std::map<std::string, BundlePtr, std::less<>> bundles_;
    std::map<std::string, std::string, std::less<>> owners_;  // asset id -> bundle name
};

}  // namespace engine
