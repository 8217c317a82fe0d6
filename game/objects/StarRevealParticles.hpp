#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/display/Container.hpp"
#include "engine/particles/ParticleSystem.hpp"

namespace objects {

// The star burst: one particle system from the packaged description and picture, built the
// first time the effect arrives on the stage, at half scale, centred on the effect's position.
class StarRevealParticles : public engine::Container {
public:
    // The packaged description and picture, relative to the asset folder.
    static constexpr const char* ParticleXML = "particle/particle.pex";
    static constexpr const char* ParticleTexture = "particle/texture.png";

    StarRevealParticles();

    // Emits for `val` seconds; what is already out lives on for its own lifespan. Before the
    // effect has been on the stage there is nothing to emit with: it logs and does nothing.
    void explode(double val);

    // Null until the first arrival on the stage (or when the packaged files are missing).
    engine::ParticleSystem* particleSystem() const { return system_.get(); }

    // The folder the packaged files are read from; empty = the running application's --assets.
    static void setAssetFolder(std::string folder);
    // Forgets the description and picture read so far (a test switching folders).
    static void clearCache();

private:
    void onAddedToStage();

    engine::ListenerId addedId_ = 0;
    bool arrived_ = false;
    engine::ParticleSystemPtr system_;
};

}  // namespace objects
