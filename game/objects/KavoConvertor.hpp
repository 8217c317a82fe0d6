#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetManager.hpp"
#include "engine/core/Event.hpp"
#include "engine/timeline/Clip.hpp"

#include "engine/timeline/BundleConverter.hpp"

namespace objects {

// The game's one door to the timeline player: converts the animation bundle once and then makes
// a new, independent clip by name for every screen that asks.
//
// At asset scale 2 every new clip comes out at scale 0.5: the 2x bundle is measured in the
// device points of a 2x screen (twice the stage's units), and the halving brings it back to the
// stage. A caller that sets a scale of its own replaces the halving.
class KavoConvertor {
public:
    // Reads the asset scale from ZelvoAndroidApp::scaleFactorGlobal.
    KavoConvertor();
    ~KavoConvertor();
    KavoConvertor(const KavoConvertor&) = delete;
    KavoConvertor& operator=(const KavoConvertor&) = delete;

    // Reads the packaged zip named by the catalogue entry (relative to the application's asset
    // folder) and starts converting it; it is registered under bundleName when done, and the
    // ratio becomes 1. A file that cannot be read goes the way of a failed conversion.
    void convertBundle(const engine::AssetEntry& Clip, const std::string& bundleName);
    // Reads the same zip now and starts its reading, decoding and parsing on workers, so that a
    // later convertBundle of the same entry only collects them. Nothing is logged or registered
    // before that convertBundle; a file that cannot be read is left to it.
    void prefetchBundle(const engine::AssetEntry& Clip);
    // The same from bytes already in memory.
    void convertBundleBytes(std::vector<std::uint8_t> zipBytes, const std::string& bundleName);

    // 0 until the converted bundle is registered, 1 from then on.
    double getRatio() const { return ratio; }

    // A new clip of that asset (first frame, not playing, on the frame clock), halved at asset
    // scale 2; null when no registered bundle holds the name. Screens should go through
    // objects::clipNamed, which stands in an empty clip for a missing one.
    std::shared_ptr<engine::Clip> getMC(const std::string& Name) const;

    // Unregisters a bundle ("Dispose..."). Nothing in the game calls it.
    void _dispose(const std::string& BundleName);
    // Does nothing; nothing calls it.
    void convertAll() {}

    double contentScaleFactor = 1;  // 1 or 2
    double ratio = 0;

private:
    void onConverted();
    void onError(engine::Event& event);

    std::string _bundleName;
    std::unique_ptr<engine::BundleConverter> converter_;
    std::shared_ptr<engine::BundleConverter::Prefetch> prefetch_;
    std::string prefetchPath_;
};

}  // namespace objects
