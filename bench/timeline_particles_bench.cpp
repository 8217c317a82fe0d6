// Timeline and particle hot paths: the map's 21 clips advancing a frame, a clip's frame change,
// a star burst's tick and its one-batch draw, and converting a 31-clip bundle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <SDL.h>
#include <SDL_image.h>

#include "BenchBurst.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/timeline/BundleConverter.hpp"
#include "engine/timeline/ClipRegistry.hpp"
#include "tests/engine/timeline/BundleFixture.hpp"

using namespace engine;

namespace {

// A 1024 x 1024 sheet with some texture to it (a flat colour would decode unrealistically fast),
// cut into 64 pictures of 128 x 128.
fixture::Files bigAtlas() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    Random rnd(1);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            Uint8 n = static_cast<Uint8>(rnd.next() * 8);
            px[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, Uint8(x / 4 + n), Uint8(y / 4 + n), Uint8((x + y) / 8), 255);
        }
    std::string png(8 << 20, '\0');
    SDL_RWops* rw = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    IMG_SavePNG_RW(s, rw, 0);
    png.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    std::string xml = "<TextureAtlas imagePath=\"atlas.png\">\n";
    for (int i = 0; i < 64; ++i)
        xml += "<SubTexture name=\"t" + std::to_string(i) + "\" x=\"" + std::to_string(i % 8 * 128) + "\" y=\"" +
               std::to_string(i / 8 * 128) + "\" width=\"128\" height=\"128\"/>\n";
    xml += "</TextureAtlas>";
    return {{"atlas.png", png}, {"atlas.xml", xml}};
}

std::string element(const std::string& id, const std::string& what, double x, double y) {
    return "{\"id\": \"" + id + "\", " + what + ", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + "}";
}

// Like the map: a background with 20 nested star crowns of 6 frames and 5 layers each, and 29
// more clips of 10 tweened layers to make up a bundle of 31.
fixture::Files mapBundle() {
    fixture::Files f = bigAtlas();
    std::string star = R"({"fps": 24, "frames": 6, "labels": {"one": 2, "two": 3, "three": 4, "four": 5, "five": 6}, "layers": [)";
    for (int l = 0; l < 5; ++l) {
        if (l) star += ",";
        star += "{\"keyframes\": [{\"frame\": 1, \"elements\": [" + element("e", "\"texture\": \"t" + std::to_string(l) + "\"", l * 10, 0) +
                "]}, {\"frame\": " + std::to_string(l + 2) + ", \"elements\": [" +
                element("e", "\"texture\": \"t" + std::to_string(l + 5) + "\"", l * 10, 0) + "]}]}";
    }
    star += "]}";
    f["clips/star.json"] = star;
    std::string map = R"({"fps": 24, "frames": 20, "layers": [{"keyframes": [{"frame": 1, "tween": true, "elements": [)" +
                      element("bg", "\"texture\": \"t60\"", 0, 0) + R"(]}, {"frame": 20, "elements": [)" +
                      element("bg", "\"texture\": \"t60\"", 0, -20) + "]}]}";
    for (int i = 0; i < 20; ++i)
        map += ",{\"keyframes\": [{\"frame\": 1, \"elements\": [" +
               element("s", "\"clip\": \"star\", \"name\": \"b" + std::to_string(i) + "\"", (i % 5) * 60, (i / 5) * 90) + "]}]}";
    map += "]}";
    f["clips/map.json"] = map;
    for (int c = 0; c < 29; ++c) {
        std::string j = R"({"fps": 24, "frames": 48, "labels": {"a": 1, "b": 24}, "actions": {"23": "gotoAndPlay:a"}, "layers": [)";
        for (int l = 0; l < 10; ++l) {
            if (l) j += ",";
            j += "{\"keyframes\": [";
            for (int k = 0; k < 4; ++k) {
                if (k) j += ",";
                j += "{\"frame\": " + std::to_string(1 + k * 12) + ", \"tween\": true, \"elements\": [" +
                     element("p", "\"texture\": \"t" + std::to_string((c + l) % 64) + "\"", k * 5.0, l * 3.0) + "]}";
            }
            j += "]}";
        }
        j += "]}";
        f["clips/filler" + std::to_string(c) + ".json"] = j;
    }
    f["bundle.json"] = R"({"scale": 2})";
    return f;
}

const fixture::Bytes& mapZip() {
    static fixture::Bytes bytes = fixture::zipBytes(mapBundle());
    return bytes;
}

void BM_ConvertBundle_31Clips_1024Atlas(benchmark::State& state) {
    const auto& bytes = mapZip();
    for (auto _ : state) {
        std::string error;
        auto b = BundleConverter::convertNow(bytes.data(), bytes.size(), &error);
        if (!b) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_ConvertBundle_31Clips_1024Atlas)->Unit(benchmark::kMillisecond);

// The frame-by-frame conversion paced at 60 Hz: the longest main-thread step is what a frame of
// the loading screen pays (the picture decodes on a worker meanwhile). Its time per iteration
// includes the pauses; read the counters.
void BM_ConvertBundle_LongestFrameStep(benchmark::State& state) {
    const auto& bytes = mapZip();
    double longest = 0;
    int frames = 0;
    for (auto _ : state) {
        FrameClock clock;
        BundleConverter conv(clock);
        conv.start(bytes);
        frames = 0;
        while (!conv.completed() && !conv.failed() && frames < 100) {
            SDL_Delay(16);  // frames come at 60 Hz: the worker decodes in between
            auto t0 = std::chrono::steady_clock::now();
            clock.advance();
            auto dt = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0);
            longest = std::max(longest, dt.count());
            ++frames;
        }
        if (!conv.completed()) state.SkipWithError(conv.errorText().c_str());
    }
    state.counters["frames"] = frames;
    state.counters["longest_step_ms"] = longest;
}
BENCHMARK(BM_ConvertBundle_LongestFrameStep)->Unit(benchmark::kMillisecond)->Iterations(5);

struct MapScene {
    FrameClock clock;
    ClipRegistry registry{&clock};
    ClipPtr map;
    MapScene() {
        std::string error;
        const auto& bytes = mapZip();
        registry.registerBundle("b", BundleConverter::convertNow(bytes.data(), bytes.size(), &error));
        map = registry.createClip("map");
        map->play(true);
    }
};

void BM_AdvanceMapClips_21(benchmark::State& state) {
    MapScene s;
    for (auto _ : state) s.clock.advance();
    state.counters["clips"] = static_cast<double>(s.clock.animatableCount());
}
BENCHMARK(BM_AdvanceMapClips_21)->Unit(benchmark::kMicrosecond);

void BM_ClipFrameChange_21Layers(benchmark::State& state) {
    MapScene s;
    s.map->stop(true);
    int f = 1;
    for (auto _ : state) {
        f = f % 20 + 1;
        s.map->gotoAndStop(f);
    }
}
BENCHMARK(BM_ClipFrameChange_21Layers)->Unit(benchmark::kMicrosecond);


void BM_ParticlesTick_50(benchmark::State& state) {
    FrameClock clock;
    Random random(1);  // the same particles on every run
    auto ps = ParticleSystem::create(benchburst::config(), nullptr, &clock, &random);
    ps->start();
    for (int i = 0; i < 120; ++i) clock.advance();  // steady state
    for (auto _ : state) clock.advance();
    state.counters["particles"] = static_cast<double>(ps->numParticles());
}
BENCHMARK(BM_ParticlesTick_50)->Unit(benchmark::kMicrosecond);

// The one batch of 50 untextured quads, built and drawn on the software renderer (320 x 480).
void BM_ParticlesBatch_50(benchmark::State& state) {
    FrameClock clock;
    Random random(1);  // the same particles on every run
    auto ps = ParticleSystem::create(benchburst::config(), nullptr, &clock, &random);
    ps->start();
    for (int i = 0; i < 120; ++i) clock.advance();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 480, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(target);
    Matrix m;
    m.tx = 160;
    m.ty = 240;
    for (auto _ : state) {
        RenderContext ctx(ren, 1, 1, 1);
        ps->render(ctx, m, 1);
        ctx.flush();
        SDL_RenderFlush(ren);
    }
    TextureSheet::releaseRenderer(ren);
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_ParticlesBatch_50)->Unit(benchmark::kMicrosecond);

// Our part of the draw alone: the 50 quads written into the batch (a context without a renderer
// drops them at its flush).
void BM_ParticlesVertices_50(benchmark::State& state) {
    FrameClock clock;
    Random random(1);  // the same particles on every run
    auto ps = ParticleSystem::create(benchburst::config(), nullptr, &clock, &random);
    ps->start();
    for (int i = 0; i < 120; ++i) clock.advance();
    RenderContext ctx(nullptr, 1, 1, 1);
    Matrix m;
    for (auto _ : state) {
        ps->render(ctx, m, 1);
        ctx.flush();
    }
}
BENCHMARK(BM_ParticlesVertices_50)->Unit(benchmark::kMicrosecond);

}  // namespace
