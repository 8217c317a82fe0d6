// Our own frame cost on the game's real screens, with the real assets, against raw
// SDL_RenderGeometry with the same batches.
//
// The game runs in process (the test harness, scale 2, seeded as the level-2 end-to-end run) and
// is driven by taps to each screen: the map, the lizard game while the answer runs, the score
// screen as it drops, counts up and bursts, and its last count-up frames. Each of its frames is
// drawn by Application::render into SDL's software renderer on a hidden 640 x 960 window of the
// dummy video driver with SDL_HINT_RENDER_BATCHING on, so SDL_RenderGeometry only checks and
// queues (the flush after the timed part draws into a 1 x 1 clip rectangle): what is timed is
// our frame (update and draw submission) and SDL's queueing. This program's SDL_RenderGeometry
// stands in front of SDL's and keeps a copy of every batch; the raw side replays the captured
// frames as a hand-written renderer would (a clear, then one call per batch, the blend mode set
// where it changes), through the same forwarding function. Times are the thread's CPU time, the
// raw side the fastest of 20 replays of each frame.
//
//   screens_frame
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "tests/game/support/GameHarness.hpp"
#include "engine/core/Random.hpp"

namespace {

using GeometryFn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
const GeometryFn sdlRenderGeometry = reinterpret_cast<GeometryFn>(dlsym(RTLD_NEXT, "SDL_RenderGeometry"));

struct Batch {
    SDL_Texture* texture;
    SDL_BlendMode mode;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};
using Frame = std::vector<Batch>;
Frame* gCapture = nullptr;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

extern "C" int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                                  int numVertices, const int* indices, int numIndices) {
    if (gCapture) {
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        if (texture)
            SDL_GetTextureBlendMode(texture, &mode);
        else
            SDL_GetRenderDrawBlendMode(renderer, &mode);
        Batch b{texture, mode, {vertices, vertices + numVertices}, {}};
        if (indices) b.indices.assign(indices, indices + numIndices);
        gCapture->push_back(std::move(b));
    }
    return sdlRenderGeometry(renderer, texture, vertices, numVertices, indices, numIndices);
}

namespace {

struct Side {
    double engineMs = 0, rawMs = 0;
    int frames = 0, calls = 0, quads = 0;
};

void replay(SDL_Renderer* r, const Frame& f) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_Texture* lastTex = nullptr;
    SDL_BlendMode lastMode = SDL_BLENDMODE_INVALID;
    for (const Batch& b : f) {
        if (b.texture) {
            if (b.texture != lastTex || b.mode != lastMode) SDL_SetTextureBlendMode(b.texture, b.mode);
        } else if (b.mode != lastMode) {
            SDL_SetRenderDrawBlendMode(r, b.mode);
        }
        lastTex = b.texture;
        lastMode = b.mode;
        SDL_RenderGeometry(r, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                           b.indices.empty() ? nullptr : b.indices.data(), static_cast<int>(b.indices.size()));
    }
    // Textures keep the blend mode the engine leaves them with.
    for (const Batch& b : f)
        if (b.texture) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
}

// Runs `frames` frames of the game, each updated and drawn, timing the engine side and
// capturing its batches; then times the raw replay of each.
Side measure(gametest::GameHarness& h, SDL_Renderer* r, int frames) {
    Side s;
    std::vector<Frame> captured(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        gCapture = &captured[static_cast<size_t>(i)];
        const double t0 = cpuMs();
        h.app().runFrame();
        h.app().render(r);
        s.engineMs += cpuMs() - t0;
        gCapture = nullptr;
        SDL_RenderFlush(r);
    }
    for (const Frame& f : captured) {
        double best = 1e9;
        for (int k = 0; k < 20; ++k) {
            const double t0 = cpuMs();
            replay(r, f);
            best = std::min(best, cpuMs() - t0);
            SDL_RenderFlush(r);
        }
        s.rawMs += best;
        s.calls += static_cast<int>(f.size());
        for (const Batch& b : f) s.quads += static_cast<int>(b.indices.size() / 6);
    }
    s.frames = frames;
    return s;
}

void report(const char* what, const Side& s) {
    std::printf("%-40s %4d frames  %5.1f calls %6.1f quads a frame  engine %7.1f us  raw %7.1f us  ratio %.2f\n",
                what, s.frames, double(s.calls) / s.frames, double(s.quads) / s.frames,
                1000 * s.engineMs / s.frames, 1000 * s.rawMs / s.frames, s.engineMs / s.rawMs);
}

void runFrames(gametest::GameHarness& h, SDL_Renderer* r, int n) {
    for (int i = 0; i < n; ++i) {
        h.app().runFrame();
        h.app().render(r);
        SDL_RenderFlush(r);
    }
}

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("screens_frame", 0, 0, 640, 960, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) return 1;
    SDL_Rect clip{0, 0, 1, 1};
    SDL_RenderSetClipRect(r, &clip);
    {
        std::string record = "{";
        for (int n = 1; n <= 20; ++n)
            record += "\"level_" + std::to_string(n) + "_unlocked\": " + (n <= 2 ? "true" : "false") + ", \"score" +
                      std::to_string(n) + "\": 0.0, \"starsCount" + std::to_string(n) + "\": 0.0, ";
        record += "\"flag\": 2.0, \"score\": 0.0}";
        gametest::GameHarness::Options o;
        o.scale = 2;
        o.savedDataJson = record;
        o.start = false;
        gametest::GameHarness h(o);
        engine::Random::shared().seed(2);
        h.start();
        auto until = [&](const std::string& state) {
            for (int i = 0; i < 600 && h.app().stateName() != state; ++i) runFrames(h, r, 1);
            return h.app().stateName() == state;
        };
        auto tapOn = [&](const char* name) {
            if (!h.tapOn(name)) std::fprintf(stderr, "screens_frame: no %s on screen\n", name);
        };
        if (!until("MainMenu")) return 1;
        runFrames(h, r, 60);
        tapOn("startGame");
        until("IntroTipsSceen");
        tapOn("nextBtn");
        tapOn("nextBtn");
        tapOn("runGame");
        if (!until("MapState")) return 1;
        runFrames(h, r, 60);
        report("the map", measure(h, r, 120));
        tapOn("level2");
        runFrames(h, r, 170);
        h.tap(160, 305);
        runFrames(h, r, 100);
        tapOn("true");
        runFrames(h, r, 150);
        h.tap(160, 296);
        if (!until("LevelLizzardScreen")) return 1;
        runFrames(h, r, 170);
        h.tap(160, 305);
        runFrames(h, r, 20);
        tapOn("ans1");
        report("the lizard game, the answer running", measure(h, r, 150));
        runFrames(h, r, 30);
        report("the score screen: drop, count-up, bursts", measure(h, r, 300));
        report("the score screen: count-up to its end", measure(h, r, 50));
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
