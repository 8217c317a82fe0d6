// Display list hot paths: one frame's render walk, a touch's hit test, the enterFrame broadcast.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "engine/display/Button.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/display/Stage.hpp"

using namespace engine;

namespace {

// The fill sets every bit, which is opaque white whatever the order of the colour channels.
std::shared_ptr<TextureSheet> whiteSheet(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    return std::make_shared<TextureSheet>(s);
}

// n images of 32 x 32 from one sheet in groups of 10, spread over the 320 x 480 stage, turned.
std::shared_ptr<Stage> scene(int n, const TexturePtr& tex) {
    auto stage = std::make_shared<Stage>(320, 480);
    std::shared_ptr<Container> group;
    for (int i = 0; i < n; ++i) {
        // Opens a group at i = 0, 10, 20 and so on, so `group` is set before the first image is
        // added to it; 200 images make 20 groups.
        if (i % 10 == 0) {
            group = std::make_shared<Container>();
            stage->addChild(group);
        }
        auto img = std::make_shared<Image>(tex);
        img->setPivot(16, 16);
        // Keeps x in 10 to 309 and y in 10 to 469: image 10 lands at (80, 80), since 370 % 300 and
        // 530 % 460 are both 70.
        img->setPosition((i * 37) % 300 + 10, (i * 53) % 460 + 10);
        img->setRotation(i * 0.01);
        img->setAlpha(0.8);
        group->addChild(img);
    }
    return stage;
}

void BM_Render200Images_Software320x480(benchmark::State& state) {
    SDL_Init(0);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 480, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(target);
    auto tex = Texture::fromSheet(whiteSheet(32, 32), 1);
    auto stage = scene(200, tex);
    for (auto _ : state) {
        SDL_RenderClear(ren);
        RenderContext ctx(ren, 1, 1, 1);
        stage->renderAll(ctx);
        // Flushed inside the timed loop, so drawing that SDL still holds queued counts towards
        // this frame.
        SDL_RenderFlush(ren);
        benchmark::DoNotOptimize(target->pixels);
    }
    // The order matters: the sheets let go of the renderer while it still exists, and the surface
    // goes last because the renderer draws into it. `tex` and `stage` live on until the function
    // returns.
    TextureSheet::releaseRenderer(ren);
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_Render200Images_Software320x480)->Unit(benchmark::kMillisecond);

// 1,000 images too small to cover a pixel: the walk, the vertex batch and SDL's own geometry
// handling, with almost no rasterising (about a quarter of the time is ours, the rest SDL's).
void BM_Render1000TinyImages(benchmark::State& state) {
    SDL_Init(0);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(target);
    auto tex = Texture::fromSheet(whiteSheet(32, 32), 1);
    auto stage = scene(1000, tex);
    // Scaling the groups shrinks the images' positions too: 32 pixels become 0.032, and x = 309
    // becomes 0.309.
    for (auto& g : stage->children()) g->setScale(0.001);
    for (auto _ : state) {
        RenderContext ctx(ren, 1, 1, 1);
        stage->renderAll(ctx);
        benchmark::DoNotOptimize(ctx.quads());
    }
    TextureSheet::releaseRenderer(ren);
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_Render1000TinyImages)->Unit(benchmark::kMicrosecond);

void BM_HitTest1000Objects(benchmark::State& state) {
    auto stage = scene(1000, Texture::empty(32, 32));
    int k = 0;
    for (auto _ : state) {
        // Walks 97 different points, from (0, 0) to (288, 480), so successive tests don't repeat
        // one lookup.
        k = (k + 1) % 97;
        benchmark::DoNotOptimize(stage->hitTest({double(k * 3), double(k * 5)}));
    }
}
BENCHMARK(BM_HitTest1000Objects)->Unit(benchmark::kMicrosecond);

void BM_EnterFrame200Listeners(benchmark::State& state) {
    auto stage = scene(1000, Texture::empty(32, 32));
    int calls = 0;
    int i = 0;
    // `i` runs on across the groups, so 1,000 images give 200 listeners, two in each group. The
    // cast holds because `scene` puts only containers directly on the stage.
    for (auto& g : stage->children())
        for (auto& c : static_cast<Container&>(*g).children())
            if (i++ % 5 == 0) c->addEventListener(events::kEnterFrame, [&](Event&) { ++calls; });
    for (auto _ : state) stage->broadcastEnterFrame();
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_EnterFrame200Listeners)->Unit(benchmark::kMicrosecond);

void BM_TapOnButton(benchmark::State& state) {
    auto stage = scene(300, Texture::empty(32, 32));
    auto b = std::make_shared<Button>(Texture::empty(60, 40));
    b->setPosition(100, 100);
    // Added last, so it lies over the images; it spans (100, 100) to (160, 140), which takes in
    // the tap at (120, 120).
    stage->addChild(b);
    int n = 0;
    b->addEventListener(events::kTriggered, [&](Event&) { ++n; });
    for (auto _ : state) stage->tap(120, 120);
    // Exactly one trigger per tap is required, so a missed or doubled one gives an error instead
    // of a timing.
    if (n != int(state.iterations())) state.SkipWithError("the button was not triggered every time");
}
BENCHMARK(BM_TapOnButton)->Unit(benchmark::kMicrosecond);

}  // namespace
