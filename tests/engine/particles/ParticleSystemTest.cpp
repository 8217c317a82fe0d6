#include <gtest/gtest.h>

#include <cmath>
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

const std::string kFixture = std::string(ZELVO_SOURCE_DIR) + "/tests/engine/particles/burst.pex";

ParticleConfig burst() {
    std::string error;
    auto c = ParticleConfig::load(kFixture, &error);
    EXPECT_TRUE(c) << error;
    return c ? *c : ParticleConfig{};
}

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
    EXPECT_DOUBLE_EQ(c.startColor.g, 0.8);
    EXPECT_DOUBLE_EQ(c.startColorVariance.g, 0.1);
    EXPECT_EQ(c.finishColor.a, 0);
    EXPECT_EQ(c.startSize, 24);
    EXPECT_EQ(c.finishSizeVariance, 2);  // spelt "FinishParticleSizeVariance" in the file
    EXPECT_EQ(c.rotationStartVariance, 90);
    EXPECT_EQ(c.rotationEnd, 180);
    EXPECT_EQ(c.emissionRate(), 25);
    EXPECT_EQ(c.blendMode(), SDL_BLENDMODE_ADD);
}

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
        size_t particles;
    };
    // 50 particles over a 2 s life: 25 a second; nothing dies within 2 s.
    for (Case k : {Case{0.5, 30, 12}, Case{1, 60, 25}, Case{1.2, 72, 30}}) {
        FrameClock clock;
        auto ps = ParticleSystem::create(burst(), nullptr, &clock);
        EXPECT_FALSE(ps->isEmitting());
        ps->start(k.seconds);
        EXPECT_TRUE(ps->isEmitting());
        EXPECT_EQ(ps->numParticles(), 0u);
        run(clock, k.ticks - 1);
        EXPECT_TRUE(ps->isEmitting()) << k.seconds;
        run(clock, 1);
        EXPECT_FALSE(ps->isEmitting()) << k.seconds;
        EXPECT_EQ(ps->numParticles(), k.particles) << k.seconds;
        run(clock, 30);
        EXPECT_EQ(ps->numParticles(), k.particles) << "no more after the time";
    }
}

TEST(ParticleSystem, StartWithoutSecondsUsesTheDescriptionsDuration) {
    FrameClock clock;
    auto ps = ParticleSystem::create(burst(), nullptr, &clock);
    ps->start();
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
    size_t most = 0;
    for (int i = 0; i < 600; ++i) {
        clock.advance();
        most = std::max(most, ps->numParticles());
    }
    EXPECT_EQ(most, 50u);
}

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
    Random r1(42), r2(42), r3(43);
    FrameClock clock;
    auto a = ParticleSystem::create(c, nullptr, &clock, &r1);
    auto b = ParticleSystem::create(c, nullptr, &clock, &r2);
    auto d = ParticleSystem::create(c, nullptr, &clock, &r3);
    for (auto& ps : {a, b, d}) ps->start(1);
    run(clock, 40);
    ASSERT_GT(a->numParticles(), 10u);
    EXPECT_EQ(snapshot(*a), snapshot(*b));
    EXPECT_NE(snapshot(*a), snapshot(*d));

    // By default the numbers come from the run's shared source, which --seed seeds.
    std::vector<double> runs[2];
    for (auto& out : runs) {
        Random::shared().seed(7);
        FrameClock own;
        auto ps = ParticleSystem::create(c, nullptr, &own);
        ps->start(1);
        run(own, 40);
        out = snapshot(*ps);
    }
    EXPECT_EQ(runs[0], runs[1]);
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
    EXPECT_DOUBLE_EQ(inParent.x, local.x + 100);
    EXPECT_DOUBLE_EQ(inParent.y, local.y + 200);
    ps->setX(150);
    EXPECT_DOUBLE_EQ(ps->bounds().x, local.x + 150);
    EXPECT_EQ(ps->hitTest({0, 0}), nullptr) << "a burst lets taps through";
}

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
    EXPECT_NEAR(std::atan2(-p.y, -p.x), std::numbers::pi / 4, 1e-6);
}

TEST(ParticleSystem, DrawsAllParticlesInOneCall) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(r) << SDL_GetError();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    {
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 255, 255, 255, 255));
        auto tex = Texture::fromSheet(std::make_shared<TextureSheet>(pic), 1, "star");
        FrameClock clock;
        ParticleConfig c = burst();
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
        ctx.flush();
        EXPECT_EQ(ctx.drawCalls(), 1);
    }
    Uint8 rr, g, b, a;
    Uint32 centre = static_cast<Uint32*>(target->pixels)[32 * (target->pitch / 4) + 32];
    SDL_GetRGBA(centre, target->format, &rr, &g, &b, &a);
    EXPECT_GT(rr, 100) << "the particles were drawn where the system is";
    Uint32 corner = static_cast<Uint32*>(target->pixels)[0];
    SDL_GetRGBA(corner, target->format, &rr, &g, &b, &a);
    EXPECT_EQ(rr, 0);
    TextureSheet::releaseRenderer(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

TEST(ParticleSystem, LivesOnTheClockWeaklyAndStopsWhereItIsOnPurge) {
    FrameClock clock;
    std::weak_ptr<ParticleSystem> weak;
    {
        auto ps = ParticleSystem::create(burst(), nullptr, &clock);
        weak = ps;
        EXPECT_TRUE(clock.contains(ps.get()));
        ps->start(1);
        run(clock, 20);
        size_t n = ps->numParticles();
        clock.purge();
        run(clock, 100);
        EXPECT_EQ(ps->numParticles(), n);
        EXPECT_TRUE(ps->isEmitting()) << "held where it was, not finished";
        clock.add(ps);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(clock.animatableCount(), 0u);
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

void PrintTo(const BadPex& c, std::ostream* os) { *os << c.file; }

class DamagedDescription : public ::testing::TestWithParam<BadPex> {};

TEST_P(DamagedDescription, IsBroughtIntoBoundsAndStillRuns) {
    const BadPex& c = GetParam();
    const std::string path = std::string(ZELVO_SOURCE_DIR) + "/tests/engine/particles/bad/" + c.file;
    LogCapture log;
    std::string error;
    auto config = ParticleConfig::load(path, &error);
    ASSERT_TRUE(config) << error;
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
        ps->start();
        run(clock, 1);
        EXPECT_EQ(ps->numParticles(), c.liveAfterOneFrame);
        for (int frame = 0; frame < 60; ++frame) {
            clock.advance();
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
        LogCapture log;
        EXPECT_TRUE(ParticleConfig::load(path));
        EXPECT_EQ(log.lines, std::vector<std::string>{}) << path;
    }
}

}  // namespace
