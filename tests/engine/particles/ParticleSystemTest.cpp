/*
 * Drives a particle system with a hand-advanced clock and checks its description parsing,
 * emission, motion, drawing and clock handling. Each clock tick is a sixtieth of a second, so
 * expected counts come from rate times ticks. Drawing is observed by a local definition of
 * SDL_RenderGeometry, which copies batches into the vector that sentBy points gSent at. The
 * strictest tests recompute numbers, quads or motion with plain reference formulas and compare
 * them exactly, so the order of floating-point operations matters as much as the mathematics.
 * Seeded random sources make those runs repeatable.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "engine/display/Container.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "tests/support/LogCapture.hpp"

using namespace engine;

namespace {

// What SDL was sent: each batch's texture, blend mode, vertices and indices.
struct SentBatch {
    // Null for a batch without a texture, such as solid quads may send. The pointer is kept only
    // to compare identity between batches and is never dereferenced through this struct.
    SDL_Texture* texture;
    SDL_BlendMode mode;
    std::vector<SDL_Vertex> vertices;
    // Empty when SDL was given no index array.
    std::vector<int> indices;
};
// Null while nobody listens. Otherwise it points at the local vector of the sentBy call in
// progress, so it must go back to null before that call returns.
std::vector<SentBatch>* gSent = nullptr;

}  // namespace

// Stands in front of SDL's own, which it calls: while a test listens, each batch is kept.
extern "C" int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                                  int numVertices, const int* indices, int numIndices) {
    using Fn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
    // RTLD_NEXT asks for the next definition after this one in the search order. Calling
    // SDL_RenderGeometry by name would come straight back here and recurse without end. The lookup
    // is done once, on the first call.
    static const Fn sdl = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_RenderGeometry"));
    if (gSent) {
        // The blend mode is not an argument of the call. It is state held by the texture, or by
        // the renderer when there is no texture, so it is read now, before a later batch can
        // change it.
        SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
        if (texture)
            SDL_GetTextureBlendMode(texture, &mode);
        else
            SDL_GetRenderDrawBlendMode(renderer, &mode);
        // The arrays belong to the caller and are only borrowed for this call, so they are copied
        // in full. A null index pointer must not be turned into a range, hence the empty vector.
        gSent->push_back({texture, mode, std::vector<SDL_Vertex>(vertices, vertices + numVertices),
                          indices ? std::vector<int>(indices, indices + numIndices) : std::vector<int>{}});
    }
    // The real call is made whether or not a test listens, so pixel tests still get their picture
    // and the caller gets SDL's own result.
    return sdl(renderer, texture, vertices, numVertices, indices, numIndices);
}

namespace {

// The batches SDL is sent while `draw` runs.
template <class Draw>
std::vector<SentBatch> sentBy(Draw&& draw) {
    // Batches are caught only between the two assignments to gSent, so draw has to flush its
    // context itself. Anything sent after it returns would be missing from the result. Calls
    // cannot be nested, since the inner one would leave gSent null for the rest of the outer one.
    std::vector<SentBatch> sent;
    gSent = &sent;
    draw();
    gSent = nullptr;
    return sent;
}

const std::string kFixture = std::string(ZELVO_SOURCE_DIR) + "/tests/engine/particles/burst.pex";

// Uses EXPECT because ASSERT returns without a value and cannot be used in a function that returns
// one. If loading fails, the failure is recorded and a default description is returned, so the
// empty optional is not dereferenced.
ParticleConfig burst() {
    std::string error;
    auto c = ParticleConfig::load(kFixture, &error);
    EXPECT_TRUE(c) << error;
    return c ? *c : ParticleConfig{};
}

// Advances tick by tick, so births, deaths and motion go through the same steps as in play. At 60
// ticks a second, run(clock, 90) is 1.5 seconds.
void run(FrameClock& clock, int ticks) {
    for (int i = 0; i < ticks; ++i) clock.advance();
}

TEST(ParticleConfig, ReadsThePexFields) {
    ParticleConfig c = burst();
    EXPECT_EQ(c.maxParticles, 50);
    EXPECT_EQ(c.lifespan, 2);
    EXPECT_EQ(c.duration, 1.5);
    EXPECT_EQ(c.emitterType, ParticleConfig::Emitter::Gravity);
    EXPECT_EQ(c.sourceVarianceX, 4);
    EXPECT_EQ(c.sourceVarianceY, 2);
    EXPECT_EQ(c.speed, 80);
    EXPECT_EQ(c.speedVariance, 20);
    EXPECT_EQ(c.angle, 270);
    EXPECT_EQ(c.angleVariance, 180);
    EXPECT_EQ(c.gravityY, 30);
    // 0.8 and 0.1 have no exact binary form, so these two allow a few units in the last place. The
    // other numbers compared here are whole or halves and can be compared exactly.
    EXPECT_DOUBLE_EQ(c.startColor.g, 0.8);
    EXPECT_DOUBLE_EQ(c.startColorVariance.g, 0.1);
    EXPECT_EQ(c.finishColor.a, 0);
    EXPECT_EQ(c.startSize, 24);
    EXPECT_EQ(c.finishSizeVariance, 2);  // spelt "FinishParticleSizeVariance" in the file
    EXPECT_EQ(c.rotationStartVariance, 90);
    EXPECT_EQ(c.rotationEnd, 180);
    // The rate is derived, not read from the file: 50 particles over a 2 second life is 25 a
    // second. Many of the counts expected further down rest on this number.
    EXPECT_EQ(c.emissionRate(), 25);
    EXPECT_EQ(c.blendMode(), SDL_BLENDMODE_ADD);
}

// Of these four pairs only (770, 1) becomes additive. The pair (1, 1) has the same destination yet
// falls back to ordinary blending, so the destination alone does not decide. The description holds
// just the two blend elements, which also shows that parse accepts one with the other fields left
// out.
TEST(ParticleConfig, BlendFactorsMapToWhatTheSoftwareRendererCanDo) {
    struct Case {
        int src, dst;
        SDL_BlendMode mode;
    };
    for (Case k : {Case{770, 1, SDL_BLENDMODE_ADD}, Case{770, 771, SDL_BLENDMODE_BLEND},
                   Case{1, 771, SDL_BLENDMODE_BLEND}, Case{1, 1, SDL_BLENDMODE_BLEND}}) {
        std::string xml = "<particleEmitterConfig><blendFuncSource value=\"" + std::to_string(k.src) +
                          "\"/><blendFuncDestination value=\"" + std::to_string(k.dst) +
                          "\"/></particleEmitterConfig>";
        auto c = ParticleConfig::parse(xml);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->blendMode(), k.mode) << k.src << ", " << k.dst;
    }
}

// Three failures at three stages: text that is cut off, well-formed XML with the wrong root
// element, and a file that cannot be read. Each message must carry enough to find the cause, so
// the test looks for the telling part and not for the whole wording.
TEST(ParticleConfig, RejectsWhatIsNotADescription) {
    std::string error;
    EXPECT_FALSE(ParticleConfig::parse("<particleEmitterConfig><speed", &error));
    EXPECT_NE(error.find("malformed XML"), std::string::npos) << error;
    EXPECT_FALSE(ParticleConfig::parse("<TextureAtlas/>", &error));
    EXPECT_NE(error.find("particleEmitterConfig"), std::string::npos) << error;
    EXPECT_FALSE(ParticleConfig::load("/nonexistent/burst.pex", &error));
    EXPECT_NE(error.find("/nonexistent/burst.pex"), std::string::npos);
}

TEST(ParticleSystem, EmitsRateTimesSecondsThenStops) {
    struct Case {
        double seconds;
        int ticks;
        // Whole particles only, the fraction being dropped: 0.5 s at 25 a second is 12.5, so 12
        // come out.
        size_t particles;
    };
    // 50 particles over a 2 s life: 25 a second; nothing dies within 2 s.
    for (Case k : {Case{0.5, 30, 12}, Case{1, 60, 25}, Case{1.2, 72, 30}}) {
        FrameClock clock;
        auto ps = ParticleSystem::create(burst(), nullptr, &clock);
        EXPECT_FALSE(ps->isEmitting());
        ps->start(k.seconds);
        EXPECT_TRUE(ps->isEmitting());
        // Starting emits nothing by itself. The first particle has to wait for the clock.
        EXPECT_EQ(ps->numParticles(), 0u);
        // Stopping one tick short and then taking the last tick alone pins the end of emission to
        // an exact tick. For 0.5 s that is still emitting after tick 29 and finished after tick
        // 30.
        run(clock, k.ticks - 1);
        EXPECT_TRUE(ps->isEmitting()) << k.seconds;
        run(clock, 1);
        EXPECT_FALSE(ps->isEmitting()) << k.seconds;
        EXPECT_EQ(ps->numParticles(), k.particles) << k.seconds;
        // The longest case reaches tick 102, or 1.7 s, which is still inside the 2 s life. A
        // changed count could therefore only mean a late birth.
        run(clock, 30);
        EXPECT_EQ(ps->numParticles(), k.particles) << "no more after the time";
    }
}

TEST(ParticleSystem, StartWithoutSecondsUsesTheDescriptionsDuration) {
    FrameClock clock;
    auto ps = ParticleSystem::create(burst(), nullptr, &clock);
    ps->start();
    // The fixture's duration is 1.5 s, which is 90 ticks, so it must still emit after 89. The 37
    // below is 37.5 with its fraction dropped.
    run(clock, 89);
    EXPECT_TRUE(ps->isEmitting());
    run(clock, 1);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->numParticles(), 37u);  // 1.5 s x 25

    // A negative duration emits until stopped.
    ParticleConfig c = burst();
    c.duration = -1;
    auto forever = ParticleSystem::create(c, nullptr, &clock);
    forever->start();
    // Ten seconds, far past the 1.5 s in the fixture, so an ordinary duration would have run out
    // long before.
    run(clock, 600);
    EXPECT_TRUE(forever->isEmitting());
    forever->stop();
    EXPECT_FALSE(forever->isEmitting());
}

TEST(ParticleSystem, ParticlesDieAfterTheirLifespan) {
    ParticleConfig c = burst();
    c.lifespan = 0.5;  // 30 ticks; 50 particles over 0.5 s = 100 a second
    FrameClock clock;
    auto ps = ParticleSystem::create(c, nullptr, &clock);
    ps->start(0.25);  // 15 ticks, the last ones born on tick 15
    run(clock, 15);
    EXPECT_EQ(ps->numParticles(), 25u);
    EXPECT_FALSE(ps->isEmitting());
    // The earliest particles are born within the first ticks and are gone 30 ticks later, while
    // those born on tick 15 have one tick left. The count must therefore lie strictly between none
    // and all 25.
    run(clock, 29);  // tick 44
    EXPECT_GT(ps->numParticles(), 0u);
    EXPECT_LT(ps->numParticles(), 25u);
    run(clock, 1);  // tick 45: 30 ticks after the last birth
    EXPECT_EQ(ps->numParticles(), 0u);
}

TEST(ParticleSystem, NeverMoreThanMaxParticles) {
    ParticleConfig c = burst();
    c.lifespanVariance = 0.5;  // some live 2.5 s while 25 a second keep coming
    c.duration = -1;
    FrameClock clock;
    auto ps = ParticleSystem::create(c, nullptr, &clock);
    ps->start();
    // The peak is taken after each tick, as a check at the end alone could miss a brief excess.
    // Requiring exactly 50 proves both that the limit holds and that the run was crowded enough to
    // reach it.
    size_t most = 0;
    for (int i = 0; i < 600; ++i) {
        clock.advance();
        most = std::max(most, ps->numParticles());
    }
    EXPECT_EQ(most, 50u);
}

// Flattens the particles into five numbers each, in the order the system holds them. Comparing two
// snapshots thus compares the particles' order as well as their values, with no tolerance.
std::vector<double> snapshot(const ParticleSystem& ps) {
    std::vector<double> v;
    for (const Particle& p : ps.particles()) {
        v.push_back(p.x);
        v.push_back(p.y);
        v.push_back(p.size());
        v.push_back(p.color().g);
        v.push_back(p.life);
    }
    return v;
}

TEST(ParticleSystem, IsDeterministicForASeededRandomSource) {
    ParticleConfig c = burst();
    c.lifespanVariance = 0.3;
    // The systems share one clock but each has its own source, so one system's draws cannot shift
    // another's. Equal seeds must agree and the third seed must differ.
    Random r1(42), r2(42), r3(43);
    FrameClock clock;
    auto a = ParticleSystem::create(c, nullptr, &clock, &r1);
    auto b = ParticleSystem::create(c, nullptr, &clock, &r2);
    auto d = ParticleSystem::create(c, nullptr, &clock, &r3);
    for (auto& ps : {a, b, d}) ps->start(1);
    run(clock, 40);
    // Guards the comparisons below, which would mean little on a handful of particles. After 40
    // ticks at 25 a second there are 16, and none has died, since the shortest life is 1.7 s.
    ASSERT_GT(a->numParticles(), 10u);
    EXPECT_EQ(snapshot(*a), snapshot(*b));
    EXPECT_NE(snapshot(*a), snapshot(*d));

    // By default the numbers come from the run's shared source, which --seed seeds.
    std::vector<double> runs[2];
    for (auto& out : runs) {
        // The shared source keeps its state between passes, so it is seeded again before each
        // system is made. Without this the second pass would carry on from where the first left
        // off.
        Random::shared().seed(7);
        FrameClock own;
        auto ps = ParticleSystem::create(c, nullptr, &own);
        ps->start(1);
        run(own, 40);
        out = snapshot(*ps);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// A seed fixes what the player sees, so each particle takes its numbers from the source in one
// fixed order: lifespan, source x and y, angle, speed, the two accelerations, the radii, the
// turn, the start and finish colours' channels, the sizes and the rotations.
TEST(ParticleSystem, EachParticleTakesItsNumbersInTheirFixedOrder) {
    ParticleConfig c = burst();
    c.maxParticles = 60;
    c.lifespan = 1;  // one particle a tick
    // Every quantity drawn gets a variance other than zero. A zero would multiply its number away,
    // and a draw taken in the wrong place would go unnoticed.
    c.lifespanVariance = 0.4, c.sourceVarianceX = 3, c.sourceVarianceY = 5, c.angleVariance = 70;
    c.speedVariance = 11, c.radialAccelVariance = 13, c.tangentialAccelVariance = 17;
    c.maxRadius = 50, c.maxRadiusVariance = 19, c.minRadiusVariance = 23, c.rotatePerSecondVariance = 29;
    c.startColorVariance = {0.1, 0.2, 0.3, 0.4}, c.finishColorVariance = {0.5, 0.6, 0.7, 0.8};
    c.startSizeVariance = 31, c.finishSizeVariance = 37, c.rotationStartVariance = 41, c.rotationEndVariance = 43;
    // Both kinds of emitter must use up the same 22 numbers, including those that the kind at hand
    // hardly needs. Switching kinds then leaves the numbers of later particles where they were.
    for (const auto emitter : {ParticleConfig::Emitter::Gravity, ParticleConfig::Emitter::Radial}) {
        c.emitterType = emitter;
        // Two sources with one seed run in step: the system draws from the first, and the test
        // replays the same numbers from the second.
        Random random(9), same(9);
        FrameClock clock;
        auto ps = ParticleSystem::create(c, nullptr, &clock, &random);
        ps->start(1);
        for (int tick = 0; tick < 3; ++tick) {
            clock.advance();
            ASSERT_EQ(ps->numParticles(), static_cast<size_t>(tick + 1));
            // Births are added at the end, so the last particle is this tick's. None can have died
            // and moved another into its place, since the shortest life is 0.6 s, or 36 ticks.
            const Particle& p = ps->particles().back();
            double d[22];
            // Turns a draw into a signed share of the variance: 0 gives -1, 0.5 gives 0 and 0.75
            // gives 0.5. All 22 are taken here in order, and the indices below tell which quantity
            // gets which.
            for (double& v : d) v = same.next() * 2 - 1;
            const double deg = std::numbers::pi / 180, angle = (c.angle + c.angleVariance * d[3]) * deg;
            const double speed = c.speed + c.speedVariance * d[4];
            // Life is kept in whole ticks. With a draw of 0.5 it is (1 + 0.4 * 0.5) * 60 = 72
            // ticks.
            const int life = static_cast<int>(std::lround((c.lifespan + c.lifespanVariance * d[0]) * 60));
            const double radius = c.maxRadius + c.maxRadiusVariance * d[7];
            const bool radial = emitter == ParticleConfig::Emitter::Radial;
            EXPECT_EQ(p.life, life);
            // A radial particle starts on the far side of the origin from its angle, hence the
            // minus: at angle 0 and radius 50 it is at x = -50. It ignores the source variance,
            // though the two numbers for it are still drawn.
            EXPECT_EQ(p.x, radial ? -std::cos(angle) * radius : c.sourceVarianceX * d[1]);
            EXPECT_EQ(p.y, radial ? -std::sin(angle) * radius : c.sourceVarianceY * d[2]);
            EXPECT_EQ(p.vx, std::cos(angle) * speed);
            EXPECT_EQ(p.vy, std::sin(angle) * speed);
            EXPECT_EQ(p.radialAccel, c.radialAccel + c.radialAccelVariance * d[5]);
            EXPECT_EQ(p.tangentialAccel, c.tangentialAccel + c.tangentialAccelVariance * d[6]);
            EXPECT_EQ(p.radius, radius);
            // A change per second, spread over the life after rounding to ticks, so that the
            // radius arrives when the particle dies. From 50 down to 0 in 72 ticks is -50 / 1.2,
            // about -41.7 a second.
            EXPECT_EQ(p.radiusDelta, (c.minRadius + c.minRadiusVariance * d[8] - radius) / (life / 60.0));
            EXPECT_EQ(p.turnPerSecond, (c.rotatePerSecond + c.rotatePerSecondVariance * d[9]) * deg);
            auto channel = [](double base, double var, double v) { return std::clamp(base + var * v, 0.0, 1.0); };
            EXPECT_EQ(p.startColor.r, channel(c.startColor.r, c.startColorVariance.r, d[10]));
            EXPECT_EQ(p.startColor.g, channel(c.startColor.g, c.startColorVariance.g, d[11]));
            EXPECT_EQ(p.startColor.b, channel(c.startColor.b, c.startColorVariance.b, d[12]));
            EXPECT_EQ(p.startColor.a, channel(c.startColor.a, c.startColorVariance.a, d[13]));
            EXPECT_EQ(p.finishColor.r, channel(c.finishColor.r, c.finishColorVariance.r, d[14]));
            EXPECT_EQ(p.finishColor.g, channel(c.finishColor.g, c.finishColorVariance.g, d[15]));
            EXPECT_EQ(p.finishColor.b, channel(c.finishColor.b, c.finishColorVariance.b, d[16]));
            EXPECT_EQ(p.finishColor.a, channel(c.finishColor.a, c.finishColorVariance.a, d[17]));
            // A large negative draw would make the size negative and turn the quad inside out, so
            // sizes stop at 0. The finish size is treated alike.
            EXPECT_EQ(p.startSize, std::max(0.0, c.startSize + c.startSizeVariance * d[18]));
            EXPECT_EQ(p.finishSize, std::max(0.0, c.finishSize + c.finishSizeVariance * d[19]));
            EXPECT_EQ(p.startRotation, (c.rotationStart + c.rotationStartVariance * d[20]) * deg);
            EXPECT_EQ(p.finishRotation, (c.rotationEnd + c.rotationEndVariance * d[21]) * deg);
        }
        // Takes one more number from each source. They agree only if both have handed out equally
        // many, so an extra draw hidden in the system would show here.
        EXPECT_EQ(random.next(), same.next()) << "no number taken beyond these";
    }
}

TEST(ParticleSystem, EmitsAtItsOwnOriginAndParticlesMoveWithIt) {
    FrameClock clock;
    Container parent;
    auto ps = ParticleSystem::create(burst(), nullptr, &clock);
    parent.addChild(ps);
    ps->setPosition(100, 200);
    ps->start(1);
    run(clock, 3);  // 25 a second: the first one is due on tick 3, born at its end, not moved yet
    ASSERT_EQ(ps->numParticles(), 1u);
    for (const Particle& p : ps->particles()) {
        EXPECT_EQ(p.age, 0);
        EXPECT_LE(std::abs(p.x), 4);  // within sourcePositionVariance of the origin
        EXPECT_LE(std::abs(p.y), 2);
    }
    run(clock, 20);
    Rect local = ps->localBounds();
    Rect inParent = ps->bounds();
    // Local bounds are measured from the system's origin, and bounds() in the parent adds its
    // position. The later setX comes without a tick, so the shift by 50 must reach the particles
    // already out.
    EXPECT_DOUBLE_EQ(inParent.x, local.x + 100);
    EXPECT_DOUBLE_EQ(inParent.y, local.y + 200);
    ps->setX(150);
    EXPECT_DOUBLE_EQ(ps->bounds().x, local.x + 150);
    EXPECT_EQ(ps->hitTest({0, 0}), nullptr) << "a burst lets taps through";
}

// A still, red particle whose opacity falls from 1 to 0, so that its alpha tells how much of its
// life is left. Tests add one force or one kind of emitter to this and can work the outcome out by
// hand.
ParticleConfig single() {
    ParticleConfig c;
    c.maxParticles = 60;
    c.lifespan = 1;  // one particle a tick, each living 60 ticks
    c.speed = 0;
    c.startColor = {1, 0, 0, 1};
    c.finishColor = {1, 0, 0, 0};
    return c;
}

TEST(ParticleSystem, GravityAcceleratesAndColoursFadeOverTheLife) {
    ParticleConfig c = single();
    c.gravityY = 60;
    FrameClock clock;
    auto ps = ParticleSystem::create(c, nullptr, &clock);
    ps->start(1.0 / 60);  // exactly one particle
    // The particle is born at the end of tick 1 with age 0, so 31 ticks give it 30 steps, half of
    // its 60. Speed grows by 1 unit a second each step, and y is (1 + 2 + ... + 30) / 60 = 7.75.
    run(clock, 31);
    ASSERT_EQ(ps->numParticles(), 1u);
    const Particle& p = ps->particles()[0];
    EXPECT_EQ(p.age, 30);
    // Half a second at 60 units/s²: about 7.5 down (7.75 with per-tick steps).
    EXPECT_GE(p.y, 7.5);
    EXPECT_LE(p.y, 8.0);
    EXPECT_EQ(p.x, 0);
    EXPECT_DOUBLE_EQ(p.color().a, 0.5);
    EXPECT_DOUBLE_EQ(p.color().r, 1);
}

TEST(ParticleSystem, RadialEmittersCircleInFromMaxRadius) {
    ParticleConfig c = single();
    c.emitterType = ParticleConfig::Emitter::Radial;
    c.maxRadius = 100;
    c.minRadius = 0;
    c.angle = 0;
    c.rotatePerSecond = 90;
    FrameClock clock;
    auto ps = ParticleSystem::create(c, nullptr, &clock);
    ps->start(1.0 / 60);
    run(clock, 1);
    ASSERT_EQ(ps->numParticles(), 1u);
    EXPECT_NEAR(ps->particles()[0].x, -100, 1e-9);
    EXPECT_NEAR(ps->particles()[0].y, 0, 1e-9);
    run(clock, 30);  // half the life: radius 50, turned 45 degrees
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(std::hypot(p.x, p.y), 50, 1e-6);
    // The position is the negated direction times the radius, so both coordinates are negated back
    // before the angle is taken. Half a second at 90 degrees a second gives 45 degrees.
    EXPECT_NEAR(std::atan2(-p.y, -p.x), std::numbers::pi / 4, 1e-6);
}

TEST(ParticleSystem, DrawsAllParticlesInOneCall) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(r) << SDL_GetError();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    {
        // The inner block makes the texture, the system and the context go away before the
        // renderer they use is destroyed.
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 255, 255, 255, 255));
        auto tex = Texture::fromSheet(std::make_shared<TextureSheet>(pic), 1, "star");
        FrameClock clock;
        ParticleConfig c = burst();
        // With no speed and no gravity the particles stay within a few pixels of the origin. The
        // pixel at the system's position is then sure to be covered, and the far corner is not.
        c.speed = 0;
        c.speedVariance = 0;
        c.gravityY = 0;
        auto ps = ParticleSystem::create(c, tex, &clock);
        ps->setPosition(32, 32);
        ps->start(1);
        run(clock, 60);
        ASSERT_EQ(ps->numParticles(), 25u);

        RenderContext ctx(r, 1, 1, 1);
        ctx.resetStats();
        ps->render(ctx, ps->localMatrix(), 1);
        // Quads wait in the context until it is flushed. Both the count of draw calls and the
        // pixels read below depend on this having happened.
        ctx.flush();
        EXPECT_EQ(ctx.drawCalls(), 1);
    }
    Uint8 rr, g, b, a;
    // The pitch is in bytes and a pixel takes 4, so pitch / 4 is the step from one row to the
    // next. With rows of 256 bytes, pixel (32, 32) is at 32 * 64 + 32 = 2080.
    Uint32 centre = static_cast<Uint32*>(target->pixels)[32 * (target->pitch / 4) + 32];
    SDL_GetRGBA(centre, target->format, &rr, &g, &b, &a);
    EXPECT_GT(rr, 100) << "the particles were drawn where the system is";
    Uint32 corner = static_cast<Uint32*>(target->pixels)[0];
    SDL_GetRGBA(corner, target->format, &rr, &g, &b, &a);
    EXPECT_EQ(rr, 0);
    // The sheets let go of what they hold for this renderer while it still exists. The surface
    // goes last, because a software renderer draws into it.
    TextureSheet::releaseRenderer(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

// The draw worked out the plain way, a corner at a time from the particles as they are.
std::vector<SDL_Vertex> plainQuads(const ParticleSystem& ps, const Matrix& m, double alpha, SDL_FPoint uv0,
                                   SDL_FPoint uv1, double aspect) {
    // Clamps first and rounds after, so values past the ends cannot wrap around in a byte. Halves
    // go up: 0.5 * 255 is 127.5 and becomes 128.
    auto byte = [](double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    std::vector<SDL_Vertex> out;
    for (const Particle& p : ps.particles()) {
        // The size is the width, and the aspect stretches the height alone: size 16 at 1.5 gives
        // half sides of 8 and 12.
        const double hw = p.size() / 2, hh = hw * aspect, rot = p.rotation();
        const ParticleConfig::Color col = p.color();
        const SDL_Color c{byte(col.r), byte(col.g), byte(col.b), byte(col.a * alpha)};
        // Corners run from upper left to upper right, lower right and lower left, and the texture
        // coordinates below follow the same order. The index pattern 0, 1, 2, 0, 2, 3 relies on
        // it.
        const double lx[4] = {-hw, hw, hw, -hw}, ly[4] = {-hh, -hh, hh, hh};
        const SDL_FPoint uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
        for (int k = 0; k < 4; ++k) {
            // The corner is turned about the particle's centre first and only then taken through
            // the matrix. The sums stay in double until the single cast to float below, since
            // rounding any earlier could change the last bit.
            const Point s = m.apply(p.x + lx[k] * std::cos(rot) - ly[k] * std::sin(rot),
                                    p.y + lx[k] * std::sin(rot) + ly[k] * std::cos(rot));
            out.push_back({{static_cast<float>(s.x), static_cast<float>(s.y)}, c, uv[k]});
        }
    }
    return out;
}

// Float bits, so that a -0 for a 0 counts as a difference.
std::string vertexText(const SDL_Vertex& v) {
    // Copies the bytes, as reading a float through an integer pointer is undefined. 0 prints as 0
    // and -0 as 2147483648, although == calls them equal.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return std::to_string(u);
    };
    return "pos " + bits(v.position.x) + " " + bits(v.position.y) + " rgba " + std::to_string(v.color.r) + " " +
           std::to_string(v.color.g) + " " + std::to_string(v.color.b) + " " + std::to_string(v.color.a) + " uv " +
           bits(v.tex_coord.x) + " " + bits(v.tex_coord.y);
}

TEST(ParticleSystem, QuadsAreThePlainFormulasBitForBit) {
    struct Case {
        const char* what;
        ParticleConfig config;
        Matrix toScreen;
        double alpha;
    };
    ParticleConfig game = *ParticleConfig::load(std::string(ZELVO_SOURCE_DIR) + "/assets/particle/particle.pex");
    ParticleConfig still = burst();  // none turns: sine 0 and cosine 1, zeros of both signs
    still.rotationStart = still.rotationStartVariance = still.rotationEnd = still.rotationEndVariance = 0;
    still.sourceVarianceX = still.sourceVarianceY = 0;
    still.speed = still.speedVariance = 0;
    still.gravityY = 0;
    still.finishSize = 0;
    ParticleConfig radial = burst();
    radial.emitterType = ParticleConfig::Emitter::Radial;
    radial.maxRadius = 60;
    radial.maxRadiusVariance = 20;
    radial.rotatePerSecond = 90;
    radial.rotatePerSecondVariance = 45;
    // Lets the rotation run through several full turns either way, so sine and cosine are also
    // compared for large angles.
    radial.rotationEndVariance = 720;
    ParticleConfig colours = burst();  // channels past 0 and 1 before their clamp
    colours.startColorVariance = {1, 1, 1, 1};
    colours.finishColorVariance = {1, 1, 1, 1};
    ParticleConfig crowd = game;  // more out at once than the draw works through in one run
    crowd.maxParticles = 300;
    // A pure rotation, as 0.8 squared plus 0.6 squared is 1. The next one shears and scales
    // unevenly, so a shortcut that holds only for rotations would fail on it.
    const Matrix turned{0.8, 0.6, -0.6, 0.8, 12.25, -40.5};
    const Matrix sheared{1.5, 0.25, -0.75, 0.5, 160, 240};
    for (const Case& k : {Case{"the game's burst, halved and moved", game, {0.5, 0, 0, 0.5, 100.5, 333.25}, 1},
                          Case{"turned by its parent, half seen", burst(), turned, 0.5},
                          Case{"unturned particles at -0", still, {1, 0, 0, 1, -0.0, -0.0}, 1},
                          Case{"a radial emitter, sheared", radial, sheared, 0.75},
                          Case{"clamped colours, upside down", colours, {-1, 0, 0, -2, 50, 60}, 0.3},
                          Case{"a crowd", crowd, turned, 1}}) {
        SCOPED_TRACE(k.what);
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
        ASSERT_TRUE(r) << SDL_GetError();
        {
            // A 16 x 24 region of a 64 x 32 sheet at scale 2: texture coordinates inside the
            // sheet, and quads half again as tall as wide.
            SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
            auto tex = Texture::fromSheet(std::make_shared<TextureSheet>(pic), 2, "star");
            tex->region = {8, 4, 16, 24};
            // The region is divided by the sheet's size in pixels, without regard to the scale of
            // 2. Both divisors are powers of two, so 0.125, 0.375 and 0.875 are exact floats and
            // bitwise comparison is fair.
            const SDL_FPoint uv0{8.0f / 64, 4.0f / 32}, uv1{24.0f / 64, 28.0f / 32};
            FrameClock clock;
            // A fixed seed, so that a frame and vertex named in a failure come out the same on the
            // next run.
            Random random(11);
            auto ps = ParticleSystem::create(k.config, tex, &clock, &random);
            ps->start(1);
            size_t most = 0;
            for (int frame = 0; frame < 90; ++frame) {
                clock.advance();
                most = std::max(most, ps->numParticles());
                // The context is made, drawn into and flushed inside the call, so that what it
                // sends falls within the recording.
                const auto sent = sentBy([&] {
                    RenderContext ctx(r, 1, 1, 1);
                    ps->render(ctx, k.toScreen, k.alpha);
                    ctx.flush();
                });
                // With nothing out there is no batch, and sent[0] below would not exist.
                if (ps->numParticles() == 0) continue;
                const auto want = plainQuads(*ps, k.toScreen, k.alpha, uv0, uv1, 1.5);
                ASSERT_EQ(sent.size(), 1u) << "frame " << frame;
                const auto& got = sent[0].vertices;
                ASSERT_EQ(got.size(), want.size()) << "frame " << frame;
                for (size_t i = 0; i < want.size(); ++i)
                    ASSERT_EQ(vertexText(got[i]), vertexText(want[i])) << "frame " << frame << " vertex " << i;
            }
            // Without this the test could pass by comparing next to nothing. The crowd has to pass
            // 100 particles to be a crowd at all, while the others need only 10.
            EXPECT_GE(most, k.config.maxParticles > 100 ? 100u : 10u) << "enough particles out to mean something";
        }
        TextureSheet::releaseRenderer(r);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);
    }
}

// Written straight into the context's batch, the quads reach SDL as drawVertices sent them from
// the system's own vertices in stage units: the same batches, the same vertices in output pixels
// and the same indices, alone or beside quads of another sheet or of their own (one batch with
// them when blended alike), at any stretch; a frame with no particles sends nothing of them.
TEST(ParticleSystem, QuadsWrittenInTheBatchReachSdlAsDrawVerticesSentThem) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(r) << SDL_GetError();
    {
        auto sheet = std::make_shared<TextureSheet>(SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32));
        auto star = Texture::fromSheet(sheet, 2, "star");
        star->region = {8, 4, 16, 24};
        // Cut from the same sheet as the star, so both use one SDL texture and can share a batch.
        // The texture named other has its own sheet and cannot.
        auto beside = Texture::fromSheet(sheet, 2, "beside");
        beside->region = {40, 0, 8, 8};
        auto other = Texture::fromSheet(
            std::make_shared<TextureSheet>(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32)), 1,
            "other");
        const SDL_FPoint uv0{8.0f / 64, 4.0f / 32}, uv1{24.0f / 64, 28.0f / 32};
        SDL_Texture* starTex = sheet->gpuTexture(r);
        ASSERT_TRUE(starTex);
        const Matrix m{0.8, 0.6, -0.6, 0.8, 12.25, -40.5}, at{1, 0, 0, 1, 3.5, 7.25};
        ParticleConfig blended = burst();
        // This changes the fixture from additive to ordinary blending, the mode the neighbouring
        // quads need to match before the system can join their batch.
        blended.blendDestination = 771;
        struct Scene {
            const char* what;
            const ParticleConfig& config;
            // Draws what is around the system; `system` draws it (the new way or the old).
            void (*draw)(RenderContext&, const Texture& beside, const Texture& other, const Matrix& at,
                         const std::function<void()>& system);
            // How many batches the scene makes with particles out and with none. Between another
            // sheet's quads the system splits them into 3, and without it they join into 1. In its
            // own sheet's batch it adds none, so both counts are 2.
            size_t batchesWith, batchesWithout;
        };
        const ParticleConfig added = burst();
        const Scene scenes[] = {
            {"alone, added", added, [](RenderContext&, const Texture&, const Texture&, const Matrix&,
                                       const std::function<void()>& system) { system(); }, 1, 0},
            {"between another sheet's quads", blended,
             [](RenderContext& ctx, const Texture&, const Texture& other, const Matrix& at,
                const std::function<void()>& system) {
                 ctx.drawTexture(other, at, 1);
                 ctx.drawTexture(other, at, 0.5);
                 system();
                 ctx.drawTexture(other, at, 1);
             }, 3, 1},
            {"in the batch of its own sheet's quads", blended,
             [](RenderContext& ctx, const Texture& beside, const Texture&, const Matrix& at,
                const std::function<void()>& system) {
                 ctx.drawTexture(beside, at, 1);
                 system();
                 ctx.drawTexture(beside, at, 0.75);
                 ctx.drawQuad(4, 4, at, 1, 0x336699);
             }, 2, 2},
            {"added, after its own sheet's quads and solid ones", added,
             [](RenderContext& ctx, const Texture& beside, const Texture&, const Matrix& at,
                const std::function<void()>& system) {
                 ctx.drawQuad(4, 4, at, 1, 0x336699);
                 ctx.drawTexture(beside, at, 1);
                 system();
                 ctx.drawTexture(beside, at, 1);
             }, 4, 2},
        };
        // Unstretched, doubled, and two uneven pairs. Uneven ones catch a mix-up of the two
        // directions, which equal factors would hide.
        const std::pair<double, double> stretches[] = {{1, 1}, {2, 2}, {2, 1.25}, {0.3, 3}};
        for (const Scene& scene : scenes) {
            for (auto [sx, sy] : stretches) {
                SCOPED_TRACE(std::string(scene.what) + ", stretched " + std::to_string(sx) + " x " + std::to_string(sy));
                FrameClock clock;
                Random random(5);
                auto ps = ParticleSystem::create(scene.config, star, &clock, &random);
                int empty = 0;
                size_t most = 0;
                for (int frame = 0; frame < 240; ++frame) {
                    // Frame 0 draws a system that was never started. The first particle is due on
                    // the third tick, so the first frames are empty. The last is born by tick 30
                    // and lives 120, so the end of the 240 frames is empty too.
                    if (frame == 1) ps->start(0.5);
                    if (frame > 0) clock.advance();
                    most = std::max(most, ps->numParticles());
                    const bool none = ps->numParticles() == 0;
                    empty += none;
                    // Draws the whole scene in a new context with the system drawn as the caller
                    // says. Both ways thus start from the same state and have the same neighbours.
                    // The clock does not move between the two, so they show the same particles.
                    auto frameBy = [&](const std::function<void(RenderContext&)>& system) {
                        return sentBy([&] {
                            RenderContext ctx(r, sx, sy, 1);
                            scene.draw(ctx, *beside, *other, at, [&] { system(ctx); });
                            ctx.flush();
                        });
                    };
                    const auto now = frameBy([&](RenderContext& ctx) { ps->render(ctx, m, 0.75); });
                    const auto before = frameBy([&](RenderContext& ctx) {
                        if (none) return;  // render sent nothing then either
                        std::vector<SDL_Vertex> v = plainQuads(*ps, m, 0.75, uv0, uv1, 1.5);
                        std::vector<int> idx;
                        // Two triangles for each group of four corners, sharing the diagonal from
                        // the first to the third. The second quad, at i = 4, gets 4, 5, 6, 4, 6,
                        // 7.
                        for (int i = 0; i < static_cast<int>(v.size()); i += 4)
                            for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(i + k);
                        ctx.drawVertices(starTex, v.data(), static_cast<int>(v.size()), idx.data(),
                                         static_cast<int>(idx.size()), ps->blendMode());
                    });
                    // Checked against the fixed numbers as well as against the other way of
                    // drawing. If both split or joined batches wrongly in the same manner,
                    // comparing them with each other would not show it.
                    ASSERT_EQ(now.size(), none ? scene.batchesWithout : scene.batchesWith) << "frame " << frame;
                    ASSERT_EQ(now.size(), before.size()) << "frame " << frame;
                    for (size_t b = 0; b < now.size(); ++b) {
                        EXPECT_EQ(now[b].texture, before[b].texture) << "frame " << frame << " batch " << b;
                        EXPECT_EQ(now[b].mode, before[b].mode) << "frame " << frame << " batch " << b;
                        EXPECT_EQ(now[b].indices, before[b].indices) << "frame " << frame << " batch " << b;
                        ASSERT_EQ(now[b].vertices.size(), before[b].vertices.size()) << "frame " << frame;
                        for (size_t i = 0; i < now[b].vertices.size(); ++i)
                            ASSERT_EQ(vertexText(now[b].vertices[i]), vertexText(before[b].vertices[i]))
                                << "frame " << frame << " batch " << b << " vertex " << i;
                    }
                }
                EXPECT_GE(most, 10u) << "enough particles out to mean something";
                EXPECT_GE(empty, 2) << "frames before the first and after the last particle";
                EXPECT_EQ(ps->numParticles(), 0u);
            }
        }
    }
    TextureSheet::releaseRenderer(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

// One tick of a gravity emitter the plain way: particles age and die (the last taking the place
// of the one that dies), then each is pulled outwards, sideways and by gravity.
void plainTick(std::vector<Particle>& ps, const ParticleConfig& c) {
    // The step in seconds, by which rates per second become changes per tick.
    constexpr double dt = 1.0 / kTicksPerSecond;
    for (size_t i = 0; i < ps.size();) {
        Particle& p = ps[i];
        // Age is counted before the motion, so a particle that reaches its life is gone without
        // moving again. With a life of 60 it makes 59 moves.
        if (++p.age >= p.life) {
            p = ps.back();
            ps.pop_back();
            // Leaves i where it is, because the particle moved into this place has not been aged
            // yet. Stepping on would give it a tick for free.
            continue;
        }
        double rx = 0, ry = 0;
        // At the very origin there is no outward direction, and dividing by the length would give
        // NaN. The direction stays 0 there, and gravity alone acts.
        const double len = std::hypot(p.x, p.y);
        if (len > 0) {
            rx = p.x / len;
            ry = p.y / len;
        }
        // The sideways pull is the outward direction turned a quarter: (rx, ry) becomes (-ry, rx).
        // For a particle straight to the right, at (1, 0), it goes wholly into vy.
        p.vx += (c.gravityX + rx * p.radialAccel - ry * p.tangentialAccel) * dt;
        p.vy += (c.gravityY + ry * p.radialAccel + rx * p.tangentialAccel) * dt;
        // Moves with the velocity just updated, not the one from before the tick. Swapping the two
        // steps would put a particle falling from rest one step behind.
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        ++i;
    }
}

TEST(ParticleSystem, GravityMotionIsThePlainFormulasBitForBit) {
    ParticleConfig c = *ParticleConfig::load(std::string(ZELVO_SOURCE_DIR) + "/assets/particle/particle.pex");
    c.gravityX = -25;  // both lanes pulled
    ParticleConfig fromOrigin = c;  // born at the origin: no outward direction on the first tick
    fromOrigin.sourceVarianceX = fromOrigin.sourceVarianceY = 0;
    for (const ParticleConfig& config : {c, fromOrigin}) {
        FrameClock clock;
        Random random(3);
        auto ps = ParticleSystem::create(config, nullptr, &clock, &random);
        ps->start(1);
        int compared = 0;
        for (int tick = 0; tick < 100; ++tick) {
            // A copy taken before the tick and advanced by the plain way. It starts afresh from
            // the system's own state each time, so each tick is judged alone and a difference is
            // reported on the tick that caused it.
            std::vector<Particle> want = ps->particles();
            plainTick(want, config);
            clock.advance();
            const auto& got = ps->particles();
            ASSERT_GE(got.size(), want.size());  // what is born this tick comes after
            for (size_t i = 0; i < want.size(); ++i, ++compared) {
                const double w[4] = {want[i].x, want[i].y, want[i].vx, want[i].vy};
                const double g[4] = {got[i].x, got[i].y, got[i].vx, got[i].vy};
                // Compares bytes, so a -0 for a 0 counts as different. Index i names the same
                // particle on both sides only because both fill a gap with the last one.
                ASSERT_EQ(std::memcmp(w, g, sizeof w), 0) << "tick " << tick << " particle " << i << ": " << g[0]
                                                           << ", " << g[1] << " for " << w[0] << ", " << w[1];
            }
        }
        EXPECT_GT(compared, 500);
    }
}

TEST(ParticleSystem, AsksForTicksOnlyWhileEmittingOrWithParticlesOut) {
    FrameClock clock;
    auto ps = ParticleSystem::create(burst(), nullptr, &clock);
    EXPECT_FALSE(ps->wantsTicks()) << "made idle";
    ps->start(0.2);  // 5 particles in 12 ticks, each living 2 s
    EXPECT_TRUE(ps->wantsTicks()) << "emitting, none out yet";
    run(clock, 12);
    EXPECT_FALSE(ps->isEmitting());
    ASSERT_GT(ps->numParticles(), 0u);
    EXPECT_TRUE(ps->wantsTicks()) << "done emitting, particles out";
    const double y = ps->particles()[0].y;
    run(clock, 1);
    EXPECT_NE(ps->particles()[0].y, y) << "still moved by the clock";
    // The last birth is on tick 12 at the latest and its life is 120 ticks. This run ends on tick
    // 133, just past the last possible death.
    run(clock, 120);
    EXPECT_EQ(ps->numParticles(), 0u);
    EXPECT_FALSE(ps->wantsTicks()) << "all gone";
    ps->start(0.2);
    // One particle on the third tick, just as after a first start, shows that the emission count
    // begins afresh.
    run(clock, 3);
    EXPECT_EQ(ps->numParticles(), 1u) << "a new start is ticked again";
    // Both are called, since emitting or a single particle out is each enough to keep it asking
    // for ticks.
    ps->stop();
    ps->clear();
    EXPECT_FALSE(ps->wantsTicks()) << "stopped and cleared";
}

TEST(ParticleSystem, LivesOnTheClockWeaklyAndStopsWhereItIsOnPurge) {
    FrameClock clock;
    std::weak_ptr<ParticleSystem> weak;
    {
        auto ps = ParticleSystem::create(burst(), nullptr, &clock);
        weak = ps;
        EXPECT_TRUE(clock.contains(ps.get()));
        ps->start(1);
        // Eight particles are out by now and the emitter has 40 ticks to go. Were it still ticked
        // during the 100 below, it would grow in number and finish.
        run(clock, 20);
        size_t n = ps->numParticles();
        clock.purge();
        run(clock, 100);
        EXPECT_EQ(ps->numParticles(), n);
        EXPECT_TRUE(ps->isEmitting()) << "held where it was, not finished";
        // Put back on the clock so that it is there when its last owner goes. The checks after the
        // block then show that the clock neither keeps it alive nor still counts it.
        clock.add(ps);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(clock.animatableCount(), 0u);
    // Ticking after the system is gone must not reach for it.
    run(clock, 2);
}

}  // namespace

namespace {

using testsupport::LogCapture;

// Damaged descriptions kept from fuzzing: each field beyond its bounds is brought back with one
// line naming it, and the system made from the result emits, moves and draws in bounded time.
struct BadPex {
    const char* file;
    std::vector<std::string> lines;  // what the parse logs, in order
    int maxParticles;
    double lifespan;
    size_t liveAfterOneFrame;  // particles out after the first frame
};

// GoogleTest finds this through the namespace of the type, so it has to stay beside BadPex.
// Failures then name the file in place of a dump of the struct's bytes.
void PrintTo(const BadPex& c, std::ostream* os) { *os << c.file; }

class DamagedDescription : public ::testing::TestWithParam<BadPex> {};

TEST_P(DamagedDescription, IsBroughtIntoBoundsAndStillRuns) {
    const BadPex& c = GetParam();
    const std::string path = std::string(ZELVO_SOURCE_DIR) + "/tests/engine/particles/bad/" + c.file;
    // Listening has to start before the load, as the lines are logged while the description is
    // parsed.
    LogCapture log;
    std::string error;
    auto config = ParticleConfig::load(path, &error);
    ASSERT_TRUE(config) << error;
    // Compares the full list, so a missing line, an extra one or a different order fails.
    EXPECT_EQ(log.lines, c.lines);
    EXPECT_EQ(config->maxParticles, c.maxParticles);
    EXPECT_DOUBLE_EQ(config->lifespan, c.lifespan);

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(r) << SDL_GetError();
    {
        FrameClock clock;
        Random random(7);
        auto ps = ParticleSystem::create(*config, nullptr, &clock, &random);
        // Uses the duration from the description, so whatever that field holds after parsing is
        // tried as well.
        ps->start();
        run(clock, 1);
        EXPECT_EQ(ps->numParticles(), c.liveAfterOneFrame);
        for (int frame = 0; frame < 60; ++frame) {
            clock.advance();
            // The limit is checked in each frame before drawing, and it is the corrected one from
            // the parsed description, not the number written in the file.
            ASSERT_LE(ps->numParticles(), static_cast<size_t>(config->maxParticles));
            RenderContext ctx(r, 1, 1, 1);
            ps->render(ctx, ps->localMatrix(), 1);
            ctx.flush();
        }
    }
    TextureSheet::releaseRenderer(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

const std::string kPd = "particle description: ";

// Finite values past a limit go to the nearest one, while nan and inf have no nearest and become
// 0. In pairs and colours only the offending part changes: gravity keeps its 10 and startColor its
// 0.5. The counts follow from the corrected values: 2000 / 60 is 33.3, so 33 are out after one
// frame, and 24 particles living one tick each are all replaced in each frame.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedDescription,
    ::testing::Values(
        BadPex{"huge-count.pex", {kPd + "maxParticles 2e+09 is out of range; using 2000"}, 2000, 1,
               33},  // 2,000 a second
        BadPex{"tiny-lifespan.pex", {kPd + "particleLifeSpan 1e-09 is out of range; using 0.0166667"},
               24, 1.0 / 60, 24},  // every place filled each frame, each particle living one
        BadPex{"denormal-lifespan.pex", {kPd + "particleLifeSpan 1e-300 is out of range; using 0.0166667"},
               24, 1.0 / 60, 24},
        BadPex{"wild-fields.pex",
               {kPd + "maxParticles 1e+09 is out of range; using 2000",
                kPd + "particleLifeSpan 1e+12 is out of range; using 1000",
                kPd + "particleLifespanVariance \"nan\" is not a finite number; using 0",
                kPd + "emitterType 1e+300 is out of range; using 1",
                kPd + "speed 1e+308 is out of range; using 100000",
                kPd + "gravity (-1e+40, 10) is out of range; using (-100000, 10)",
                kPd + "maxRadius \"inf\" is not a finite number; using 0",
                kPd + "startColor (1, 7, 0.5, -3) is out of range; using (1, 1, 0.5, 0)",
                kPd + "startParticleSize 1e+30 is out of range; using 512",
                kPd + "rotationEnd -1e+20 is out of range; using -100000",
                kPd + "blendFuncSource 1e+300 is out of range; using 65535"},
               2000, 1000, 0}));  // 2 a second: none yet after the first frame

TEST(ParticleConfig, TheGamesOwnDescriptionsNeedNoBounds) {
    for (const std::string& path :
         {kFixture, std::string(ZELVO_SOURCE_DIR) + "/assets/particle/particle.pex"}) {
        // Made anew for each path, so lines from one file cannot be charged to the next.
        LogCapture log;
        EXPECT_TRUE(ParticleConfig::load(path));
        // Compared with an empty list instead of asking whether it is empty, so that a failure
        // prints the lines themselves.
        EXPECT_EQ(log.lines, std::vector<std::string>{}) << path;
    }
}

}  // namespace
