/*
 * Plays a particle burst from a description and picture that all instances share through one
 * cache. Arrival on the stage fills the cache if needed and builds the instance's own particle
 * system; explode() then starts it, so it has an effect only after that arrival.
 */
#include "game/objects/StarRevealParticles.hpp"

#include <optional>

#include "engine/core/FrameClock.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Texture.hpp"
#include "engine/runtime/Application.hpp"

namespace objects {

namespace {

// Every burst of the run uses the same description and picture: read them once per folder.
struct Resources {
    std::string folder;
    bool loaded = false;
    std::optional<engine::ParticleConfig> config;
    engine::TexturePtr texture;
};

Resources& cache() {
    static Resources r;
    return r;
}

std::string& folderOverride() {
    static std::string f;
    return f;
}

// An override set through setAssetFolder wins over the application's folder; with neither, the
// result is empty.
std::string currentFolder() {
    if (!folderOverride().empty()) return folderOverride();
    if (auto* app = engine::Application::instance()) return app->assetsDir();
    return {};
}

const Resources& resources() {
    Resources& r = cache();
    const std::string folder = currentFolder();
    // Only one folder is held at a time, so going from one to another and back reads the files
    // again.
    if (r.loaded && r.folder == folder) return r;
    r = Resources{};
    r.folder = folder;
    // Set before reading, so a failed read is remembered too and is not retried until the folder
    // changes or clearCache() runs.
    r.loaded = true;
    // An empty folder must add no slash: "assets" gives "assets/particle/particle.pex", while ""
    // gives the relative "particle/particle.pex".
    const std::string base = folder.empty() ? std::string() : folder + "/";
    std::string error;
    r.config = engine::ParticleConfig::load(base + StarRevealParticles::ParticleXML, &error);
    if (!r.config) engine::log("StarRevealParticles: " + error);
    // The picture is drawn at one pixel per logical unit at every asset scale.
    if (auto sheet = engine::TextureSheet::fromFile(base + StarRevealParticles::ParticleTexture)) {
        r.texture = engine::Texture::fromSheet(std::move(sheet), 1, "ParticleTexture");
    } else {
        engine::log(std::string("StarRevealParticles: cannot read ") + base +
                    StarRevealParticles::ParticleTexture);
    }
    return r;
}

}  // namespace

StarRevealParticles::StarRevealParticles() {
    addedId_ = addEventListener(engine::events::kAddedToStage,
                                [this](engine::Event&) { onAddedToStage(); });
}

void StarRevealParticles::onAddedToStage() {
    // Later arrivals on the stage must not build a second system, so the listener goes at the
    // first one.
    removeEventListener(engine::events::kAddedToStage, addedId_);
    arrived_ = true;
    const Resources& r = resources();
    if (!r.config) return;  // logged when read; the effect stays empty
    // Only a missing description stops the build; a picture that could not be read arrives here as
    // a null texture.
    system_ = engine::ParticleSystem::create(*r.config, r.texture, &engine::FrameClock::main());
    system_->setScale(0.5);
    addChild(system_);
}

void StarRevealParticles::explode(double val) {
    if (!system_) {
        engine::log(arrived_ ? "StarRevealParticles: no particle system to explode"
                             : "StarRevealParticles: explode before the effect was on the stage");
        return;
    }
    system_->start(val);
}

void StarRevealParticles::setAssetFolder(std::string folder) {
    folderOverride() = std::move(folder);
}

void StarRevealParticles::clearCache() { cache() = Resources{}; }

}  // namespace objects
