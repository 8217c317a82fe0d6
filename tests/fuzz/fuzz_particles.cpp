// The particle description: parsed, emitted for two seconds and drawn every few frames.
#include <cstdint>

#include "engine/core/FrameClock.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    auto config = engine::ParticleConfig::parse(fuzzsupport::text(data, size));
    if (!config) return 0;
    // Built on the first description that parses, then shared by later inputs.
    static const engine::TexturePtr star = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 220, 60, 255));
        auto sheet = std::make_shared<engine::TextureSheet>(s);
        sheet->keepPixels(true);
        return engine::Texture::fromSheet(sheet, 1, "star");
    }();
    // The system is given the addresses of the clock and the random source, so both are declared
    // before it and outlive it. Making them anew for each input keeps a run from depending on the
    // inputs before it.
    engine::FrameClock clock;
    engine::Random random(1);
    auto stage = std::make_shared<engine::Stage>(320, 480);
    auto ps = engine::ParticleSystem::create(*config, star, &clock, &random);
    ps->setPosition(160, 240);
    stage->addChild(ps);
    ps->start();
    for (int frame = 1; frame <= 120; ++frame) {
        clock.advance();
        // Checked after each advance, not just on the six frames that are drawn (20, 40, up to
        // 120).
        if (ps->numParticles() > static_cast<size_t>(config->maxParticles)) __builtin_trap();
        if (frame % 20 == 0) fuzzsupport::canvas().draw(*stage);
    }
    ps->localBounds();
    return 0;
}
