#pragma once
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/core/FrameClock.hpp"
#include "engine/core/Random.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/Texture.hpp"
#include "engine/particles/ParticleConfig.hpp"

namespace engine {

// One live particle, in the system's own space (the emitter is at its origin).
struct Particle {
    double x = 0, y = 0, vx = 0, vy = 0;
    double radialAccel = 0, tangentialAccel = 0;
    double angle = 0, radius = 0, radiusDelta = 0, turnPerSecond = 0;  // radial emitter
    ParticleConfig::Color startColor, finishColor;
    double startSize = 0, finishSize = 0, startRotation = 0, finishRotation = 0;  // rotation in radians
    int age = 0, life = 1;  // ticks

    double progress() const { return static_cast<double>(age) / life; }
    double size() const { return startSize + (finishSize - startSize) * progress(); }
    double rotation() const { return startRotation + (finishRotation - startRotation) * progress(); }
    ParticleConfig::Color color() const;
};

// A particle emitter drawn as one batch of quads. It advances on the frame clock: emission is
// counted in whole ticks (maxParticles / lifespan per second) and each particle lives a whole
// number of ticks, so runs are repeatable for a given random source. The particles stay in the
// system's space, so moving the system moves them. It takes no touches.
class ParticleSystem : public DisplayObject, public Animatable {
    struct Tag {};

public:
    // Joins `clock` (held weakly) when given; numbers come from `random` (it must outlive the
    // system).
    static std::shared_ptr<ParticleSystem> create(const ParticleConfig& config, TexturePtr texture,
                                                  FrameClock* clock = &FrameClock::main(),
                                                  Random* random = &Random::shared());
    ParticleSystem(Tag, const ParticleConfig& config, TexturePtr texture, Random* random);

    // Emits for `seconds` (negative: the description's duration; if that is negative too,
    // until stop()). Calling it again restarts the emission time.
    void start(double seconds = -1);
    // Stops emitting; particles already out live on.
    void stop();
    // Removes every particle at once.
    void clear();

    bool isEmitting() const { return emitting_; }
    size_t numParticles() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleConfig& config() const { return config_; }
    const TexturePtr& texture() const { return texture_; }
    SDL_BlendMode blendMode() const { return blendMode_; }

    void advanceTicks(Ticks ticks) override;
    // A tick of a system with nothing out and nothing to emit changes nothing; the score
    // screen keeps a score of them on the clock.
    bool wantsTicks() const override { return emitting_ || !particles_.empty(); }

    Rect localBounds() const override;  // around the live particles
    DisplayObject* hitTest(Point) override { return nullptr; }
    void render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) override;

private:
    void tick();
    void emitOne();

    ParticleConfig config_;
    TexturePtr texture_;
    Random* random_;
    SDL_BlendMode blendMode_;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    Ticks emitFor_ = 0;      // ticks to emit, -1 = until stopped
    Ticks emitElapsed_ = 0;  // ticks since start()
    long long emitted_ = 0;  // particles due so far in this emission (some may not fit)
};

using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;

}  // namespace engine
