#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <SDL.h>

namespace engine {

// A particle emitter description, read from a .pex file (XML: one element per field, scalars in
// a "value" attribute, vectors in x/y, colours in red/green/blue/alpha from 0 to 1).
// Coordinates are screen-like: y grows downwards, so angle 90 moves down and a positive gravity
// y pulls down. Angles are in degrees, times in seconds, sizes in logical units.
//
// parse brings every field into a sane range (the bounds below; colours 0..1, their variances
// -1..1), one log line per field it changes; a value that is no finite number keeps the default.
struct ParticleConfig {
    static constexpr int kMaxParticles = 2000;
    static constexpr double kMaxLifespan = 1000;          // seconds
    static constexpr double kMinLifespan = 1.0 / 60;      // one frame, for a lifespan above 0
    static constexpr double kMaxMagnitude = 1e5;          // distances, speeds, accelerations, degrees
    static constexpr double kMaxSize = 512;               // particle sizes (the stage is 320 x 480)
    struct Color {
        double r = 0, g = 0, b = 0, a = 0;
    };
    enum class Emitter { Gravity = 0, Radial = 1 };

    int maxParticles = 100;
    double lifespan = 1, lifespanVariance = 0;
    double duration = -1;  // default emission time for start(); negative = until stop()
    Emitter emitterType = Emitter::Gravity;
    double sourceVarianceX = 0, sourceVarianceY = 0;
    // Gravity emitter.
    double speed = 0, speedVariance = 0;
    double angle = 0, angleVariance = 0;
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, radialAccelVariance = 0;
    double tangentialAccel = 0, tangentialAccelVariance = 0;
    // Radial emitter (angle and angleVariance give the start direction).
    double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    double rotatePerSecond = 0, rotatePerSecondVariance = 0;
    // Looks over the particle's life.
    Color startColor{1, 1, 1, 1}, startColorVariance, finishColor{1, 1, 1, 0}, finishColorVariance;
    double startSize = 16, startSizeVariance = 0, finishSize = 16, finishSizeVariance = 0;
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    int blendSource = 770, blendDestination = 771;  // GL blend factor codes as the files store them

    // Particles emitted per second.
    double emissionRate() const { return lifespan > 0 ? maxParticles / lifespan : 0; }
    // (GL_SRC_ALPHA, GL_ONE) is additive; the software renderer can do only that or plain blending.
    SDL_BlendMode blendMode() const {
        return blendSource == 770 && blendDestination == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    }

    // Missing fields keep their defaults. nullopt with a message when the text is not such XML.
    static std::optional<ParticleConfig> parse(std::string_view xml, std::string* error = nullptr);
    static std::optional<ParticleConfig> load(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
