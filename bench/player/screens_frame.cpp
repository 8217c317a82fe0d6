// Our own frame cost on the game's real screens, with the real assets, against raw
// SDL_RenderGeometry with the same batches.
//
// The game runs in process (the test harness, scale 2, seeded as the level-2 end-to-end run) and
// is driven by taps to each screen: the map, the lizard game while the answer runs, the score
// screen as it drops, counts up and bursts, and its last count-up frames. Each of its frames is
// drawn by Application::render into SDL's software renderer on a hidden 640 x 960 window of the
// dummy video driver with SDL_HINT_RENDER_BATCHING on, so SDL_RenderGeometry only checks and
// queues (the flush after the timed part draws into a 1 x 1 clip rectangle): what is timed is
// our frame (update and draw submission) and SDL's queueing.
//
// This program's SDL_RenderGeometry stands in front of SDL's and copies every batch into arrays
// kept for the run and filled in place (no allocation while timed). Right after each engine
// frame the raw side replays that frame once, as a hand-written renderer would (a clear, then
// one call per batch, the blend mode set where it changes), through the same forwarding
// function; then it replays it once more with the copy on, which gives what the copy costs in
// the engine's frame (subtracted from it). Both sides: each frame once, in the same order,
// thread CPU time; the tour is run `repeats` times (a fresh game each, the same seed and taps)
// and each figure is the median over the tours.
//
//   screens_frame [repeats] [--split]     (default 5 tours)
//
// --split also reads the clock between the update (runFrame) and the draw (render) of each
// engine frame and shows the two apart. The read in the middle is a system call that costs the
// frame some of its cache, so the ratios of a split run are a little higher: take them from a
// run without it.
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    int firstVertex, numVertices;
    int firstIndex, numIndices;  // firstIndex -1: drawn without indices
};

// One frame's batches, in arrays written before timing (so their pages are in) and reused.
struct Capture {
    std::vector<Batch> batches = std::vector<Batch>(4096);
    std::vector<SDL_Vertex> vertices = std::vector<SDL_Vertex>(1 << 16);
    std::vector<int> indices = std::vector<int>(3 << 15);
    int nb = 0, nv = 0, ni = 0;
    bool overflow = false;
    void clear() { nb = nv = ni = 0; }
};
Capture* gCapture = nullptr;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// What an empty timed part reads: the thread's CPU clock is a system call here (about 0.37 us),
// a good part of a raw frame of 2 us, and left in both sides it would pull every ratio toward 1.
// Taken off every timed part; measured again before each tour (the median of many empty parts).
double gClockMs = 0;
void calibrateClock() {
    std::vector<double> empty(4001);
    for (double& d : empty) {
        const double t = cpuMs();
        d = cpuMs() - t;
    }
    std::nth_element(empty.begin(), empty.begin() + empty.size() / 2, empty.end());
    gClockMs = empty[empty.size() / 2];
}

}  // namespace

extern "C" int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                                  int numVertices, const int* indices, int numIndices) {
    if (Capture* c = gCapture) {
        const bool fits = c->nb < static_cast<int>(c->batches.size()) &&
                          c->nv + numVertices <= static_cast<int>(c->vertices.size()) &&
                          (!indices || c->ni + numIndices <= static_cast<int>(c->indices.size()));
        if (!fits) {
            c->overflow = true;
        } else {
            SDL_BlendMode mode = SDL_BLENDMODE_NONE;
            if (texture)
                SDL_GetTextureBlendMode(texture, &mode);
            else
                SDL_GetRenderDrawBlendMode(renderer, &mode);
            c->batches[static_cast<size_t>(c->nb++)] =
                Batch{texture, mode, c->nv, numVertices, indices ? c->ni : -1, indices ? numIndices : 0};
            std::memcpy(&c->vertices[static_cast<size_t>(c->nv)], vertices, sizeof(SDL_Vertex) * static_cast<size_t>(numVertices));
            c->nv += numVertices;
            if (indices) {
                std::memcpy(&c->indices[static_cast<size_t>(c->ni)], indices, sizeof(int) * static_cast<size_t>(numIndices));
                c->ni += numIndices;
            }
        }
    }
    return sdlRenderGeometry(renderer, texture, vertices, numVertices, indices, numIndices);
}

namespace {

// A hand-written renderer's frame: a clear, one call per batch. Textures rest in blending (as
// the engine's sheets do), so one drawn in another mode is set for its batch and put back; the
// draw mode of solid batches is set where it changes.
void replay(SDL_Renderer* r, const Capture& f) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_BlendMode drawMode = SDL_BLENDMODE_INVALID;
    for (int i = 0; i < f.nb; ++i) {
        const Batch& b = f.batches[static_cast<size_t>(i)];
        const bool otherMode = b.texture && b.mode != SDL_BLENDMODE_BLEND;
        if (otherMode) {
            SDL_SetTextureBlendMode(b.texture, b.mode);
        } else if (!b.texture && b.mode != drawMode) {
            SDL_SetRenderDrawBlendMode(r, b.mode);
            drawMode = b.mode;
        }
        SDL_RenderGeometry(r, b.texture, &f.vertices[static_cast<size_t>(b.firstVertex)], b.numVertices,
                           b.firstIndex < 0 ? nullptr : &f.indices[static_cast<size_t>(b.firstIndex)], b.numIndices);
        if (otherMode) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
    }
}

// One screen's figures over one tour, in ms summed over its frames; the same again for its
// frames that save the record (a file written and synced: not drawing, so shown apart).
struct Sums {
    double engineMs = 0, rawMs = 0, copiedMs = 0;
    double updateMs = 0, drawMs = 0;  // the engine's time in its two halves (--split only)
    double savingUpdateMs = 0, savingDrawMs = 0;
    long calls = 0, quads = 0;
    int frames = 0;
    double savingEngineMs = 0, savingRawMs = 0, savingCopiedMs = 0;
    int savingFrames = 0;
};
int gSaves = 0;

// The timed engine frame, one function per screen so that a profiler can take each on its own:
//   valgrind --tool=callgrind --toggle-collect='*engineFrame<0>*' screens_frame 1   (0: the map)
// or, for time, in a build with frame pointers, perf's call chains through it.
volatile int gScreen = -1;
bool gSplit = false;
// With --split, the clock read between the update and the draw (else 0).
template <int Screen>
[[gnu::noinline]] void engineFrame(gametest::GameHarness& h, SDL_Renderer* r, double& updatedAt) {
    gScreen = Screen;  // keeps the four from being folded into one
    h.app().runFrame();
    if (gSplit) updatedAt = cpuMs();
    h.app().render(r);
    asm volatile("" ::: "memory");  // no tail call: render stays under this frame in a profile
}

// Runs `frames` frames of the game, each updated and drawn (timed, its batches copied), then
// replayed raw, and replayed raw once more with the copy on (the two replays in turns first).
template <int Screen>
bool measure(gametest::GameHarness& h, SDL_Renderer* r, int frames, Sums& s) {
    static Capture frame, scratch;
    for (int i = 0; i < frames; ++i) {
        frame.clear();
        const int saves = gSaves;
        gCapture = &frame;
        double updatedAt = 0;
        const double t0 = cpuMs();
        engineFrame<Screen>(h, r, updatedAt);
        const double t1 = cpuMs();
        // Each interval between two reads holds the cost of one read.
        const double engineMs = t1 - t0 - (gSplit ? 2 : 1) * gClockMs;
        const double updateMs = gSplit ? updatedAt - t0 - gClockMs : 0, drawMs = gSplit ? t1 - updatedAt - gClockMs : 0;
        s.engineMs += engineMs;
        s.updateMs += updateMs;
        s.drawMs += drawMs;
        gCapture = nullptr;
        SDL_RenderFlush(r);
        double rawMs = 0, copiedMs = 0;
        auto plain = [&] {
            const double t = cpuMs();
            replay(r, frame);
            rawMs = cpuMs() - t - gClockMs;
            SDL_RenderFlush(r);
        };
        auto copied = [&] {
            scratch.clear();
            gCapture = &scratch;
            const double t = cpuMs();
            replay(r, frame);
            copiedMs = cpuMs() - t - gClockMs;
            gCapture = nullptr;
            SDL_RenderFlush(r);
        };
        if (i % 2) {
            plain();
            copied();
        } else {
            copied();
            plain();
        }
        s.rawMs += rawMs;
        s.copiedMs += copiedMs;
        if (gSaves != saves) {
            ++s.savingFrames;
            s.savingEngineMs += engineMs;
            s.savingRawMs += rawMs;
            s.savingCopiedMs += copiedMs;
            s.savingUpdateMs += updateMs;
            s.savingDrawMs += drawMs;
        }
        if (frame.overflow || scratch.overflow) {
            std::fprintf(stderr, "screens_frame: a frame outgrew the capture arrays\n");
            return false;
        }
        s.calls += frame.nb;
        for (int b = 0; b < frame.nb; ++b) s.quads += frame.batches[static_cast<size_t>(b)].numIndices / 6;
    }
    s.frames += frames;
    return true;
}

void runFrames(gametest::GameHarness& h, SDL_Renderer* r, int n) {
    for (int i = 0; i < n; ++i) {
        h.app().runFrame();
        h.app().render(r);
        SDL_RenderFlush(r);
    }
}

constexpr const char* kScreens[] = {"the map", "the lizard game, the answer running",
                                    "the score screen: drop, count-up, bursts", "the score screen: count-up to its end"};
constexpr int kScreenCount = 4;

// One tour of the game from a fresh start; false if it lost its way.
bool tour(SDL_Renderer* r, Sums (&out)[kScreenCount]) {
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
    // The harness's observer writes the trace; counting saves here is all this run needs.
    engine::Record::setFlushObserver([](const engine::Record&, bool) { ++gSaves; });
    auto until = [&](const std::string& state) {
        for (int i = 0; i < 600 && h.app().stateName() != state; ++i) runFrames(h, r, 1);
        return h.app().stateName() == state;
    };
    auto tapOn = [&](const char* name) {
        if (!h.tapOn(name)) std::fprintf(stderr, "screens_frame: no %s on screen\n", name);
    };
    if (!until("MainMenu")) return false;
    runFrames(h, r, 60);
    tapOn("startGame");
    until("IntroTipsSceen");
    tapOn("nextBtn");
    tapOn("nextBtn");
    tapOn("runGame");
    if (!until("MapState")) return false;
    runFrames(h, r, 60);
    if (!measure<0>(h, r, 120, out[0])) return false;
    tapOn("level2");
    runFrames(h, r, 170);
    h.tap(160, 305);
    runFrames(h, r, 100);
    tapOn("true");
    runFrames(h, r, 150);
    h.tap(160, 296);
    if (!until("LevelLizzardScreen")) return false;
    runFrames(h, r, 170);
    h.tap(160, 305);
    runFrames(h, r, 20);
    tapOn("ans1");
    if (!measure<1>(h, r, 150, out[1])) return false;
    runFrames(h, r, 30);
    return measure<2>(h, r, 300, out[2]) && measure<3>(h, r, 50, out[3]);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--split") == 0)
            gSplit = true;
        else
            repeats = std::max(1, std::atoi(argv[i]));
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("screens_frame", 0, 0, 640, 960, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) return 1;
    SDL_Rect clip{0, 0, 1, 1};
    SDL_RenderSetClipRect(r, &clip);
    std::vector<Sums> tours[kScreenCount];
    std::vector<double> clockCosts;
    for (int t = 0; t < repeats; ++t) {
        calibrateClock();
        clockCosts.push_back(gClockMs * 1000);
        Sums s[kScreenCount];
        if (!tour(r, s)) return 1;
        for (int k = 0; k < kScreenCount; ++k) tours[k].push_back(s[k]);
    }
    std::printf("%d tours, medians; copy = the benchmark's own copy of the batches, taken off the engine's time;\n"
                "a read of the CPU clock (%.2f us, median of the tours) taken off every timed part\n",
                repeats, median(clockCosts));
    for (int k = 0; k < kScreenCount; ++k) {
        for (bool withSaves : {true, false}) {
            const Sums& first = tours[k].front();
            if (!withSaves && first.savingFrames == 0) continue;
            std::vector<double> engine, raw, copy, ratio, update, draw;
            for (const Sums& s : tours[k]) {
                const int frames = withSaves ? s.frames : s.frames - s.savingFrames;
                const double us = 1000.0 / frames;
                const double e = (s.engineMs - (withSaves ? 0 : s.savingEngineMs)) * us;
                const double w = (s.rawMs - (withSaves ? 0 : s.savingRawMs)) * us;
                const double c = (s.copiedMs - (withSaves ? 0 : s.savingCopiedMs)) * us - w;
                engine.push_back(e);
                update.push_back((s.updateMs - (withSaves ? 0 : s.savingUpdateMs)) * us);
                draw.push_back((s.drawMs - (withSaves ? 0 : s.savingDrawMs)) * us);
                raw.push_back(w);
                copy.push_back(c);
                ratio.push_back((e - c) / w);
            }
            const double e = median(engine), w = median(raw), c = median(copy);
            const std::string name = withSaves ? kScreens[k]
                                               : std::string("  without the ") + std::to_string(first.savingFrames) +
                                                     " frame(s) saving the record";
            std::printf("%-40s %4d frames  %5.1f calls %6.1f quads a frame  engine %6.1f us  copy %4.2f us  raw %5.2f us"
                        "  ratio %.2f (tours %.2f-%.2f)\n",
                        name.c_str(), first.frames - (withSaves ? 0 : first.savingFrames),
                        double(first.calls) / first.frames, double(first.quads) / first.frames, e, c, w, (e - c) / w,
                        *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
            // The draw's part holds the batches' copy; the budget is what 1.3 leaves for our work.
            if (gSplit)
                std::printf("%-40s update %5.2f us  draw %5.2f us (less copy %5.2f)  budget of our own at 1.3: %5.2f us\n", "",
                            median(update), median(draw), median(draw) - c, 0.3 * w);
        }
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
