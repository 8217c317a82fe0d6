#pragma once
// The particle burst the benchmarks measure: 50 particles, additive, emitting on so that every
// measured frame has a burst at its steady count.
#include "engine/particles/ParticleConfig.hpp"

namespace benchburst {

inline engine::ParticleConfig config() {
    engine::ParticleConfig c;
    c.maxParticles = 50;
    c.lifespan = 1;
    c.lifespanVariance = 0.3;
    c.duration = -1;
    c.speed = 90;
    c.speedVariance = 30;
    c.angleVariance = 180;
    c.gravityY = 40;
    c.startSize = 24;
    c.finishSize = 6;
    c.rotationEnd = 360;
    c.blendSource = 770;
    c.blendDestination = 1;
    return c;
}

}  // namespace benchburst
