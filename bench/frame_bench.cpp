// Frame cost of a whole scene: the engine's update and draw submission against the bare
// SDL_RenderGeometry calls that draw the same quads in the same batches.
//
// The scene: 300 display objects on a 320 x 480 stage (a background and 116 pictures from two
// atlas sheets, 24 push buttons with labels, 20 clips with nested clips playing, one particle
// burst), drawn by SDL's software renderer at 320 x 480 (scale 1) and 640 x 960 (scale 2).
//
// Outputs ("full", "queued", "clipped"): see docs/performance.md, "Frame cost".
//
// Besides the benchmarks, a driver for callgrind (bench/frame_callgrind.sh) runs a fixed number
// of frames of one side:
//   frame_bench --driver engine|raw full|queued|clipped 1|2 FRAMES
//   frame_bench --verify 1|2 FRAMES   (two scenes built alike submit byte-identical frames)
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "BenchBurst.hpp"
#include "engine/core/FrameClock.hpp"
#include "engine/core/Random.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/display/Stage.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/text/TextLayout.hpp"
#include "engine/timeline/Bundle.hpp"
#include "engine/timeline/ClipRegistry.hpp"
#include "engine/tween/TweenManager.hpp"

using namespace engine;

// ---------------------------------------------------------------------------------------------
// What the engine submits, caught on its way to SDL. This program's own SDL_RenderGeometry
// stands in front of SDL's (the engine's calls bind to it when the program is linked) and
// forwards every call; while a capture is open it also keeps a copy of the batch. The raw replay
// calls it too, so both sides pay the same forwarding.

namespace framebench {

using GeometryFn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
const GeometryFn sdlRenderGeometry =
    reinterpret_cast<GeometryFn>(dlsym(RTLD_NEXT, "SDL_RenderGeometry"));

struct Batch {
    SDL_Texture* texture;
    SDL_BlendMode mode;  // the texture's, or the renderer's draw mode for untextured geometry
    size_t firstVertex, firstIndex;
    int vertices, indices;
    bool setMode = false;  // the replay sets the blend mode before this batch
};

// One frame as the engine submitted it: its batches in order.
struct CapturedFrame {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<Batch> batches;
    int quads() const { return static_cast<int>(indices.size() / 6); }
    int calls() const { return static_cast<int>(batches.size()); }
};

std::vector<CapturedFrame>* gCapture = nullptr;

}  // namespace framebench

extern "C" int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture,
                                  const SDL_Vertex* vertices, int numVertices, const int* indices,
                                  int numIndices) {
    using namespace framebench;
    if (gCapture && !gCapture->empty()) {
        CapturedFrame& f = gCapture->back();
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        if (texture)
            SDL_GetTextureBlendMode(texture, &mode);
        else
            SDL_GetRenderDrawBlendMode(renderer, &mode);
        f.batches.push_back({texture, mode, f.vertices.size(), f.indices.size(), numVertices, numIndices});
        f.vertices.insert(f.vertices.end(), vertices, vertices + numVertices);
        if (indices) f.indices.insert(f.indices.end(), indices, indices + numIndices);
    }
    return sdlRenderGeometry(renderer, texture, vertices, numVertices, indices, numIndices);
}

namespace framebench {

constexpr int kWarmUpFrames = 120;   // particles at their steady count, labels rasterised
constexpr int kCaptureFrames = 240;  // what the raw side replays, round and round

enum class Output { Full, Queued, Clipped };

const char* outputName(Output o) {
    switch (o) {
        case Output::Full: return "full";
        case Output::Queued: return "queued";
        case Output::Clipped: return "clipped";
    }
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Where the frame goes.
//   full:    SDL_CreateSoftwareRenderer on a surface. That renderer never batches: each
//            SDL_RenderGeometry rasterises before it returns.
//   queued:  SDL's software renderer on a window of the dummy video driver, with
//            SDL_HINT_RENDER_BATCHING on: SDL_RenderGeometry only queues; the drawing is the
//            SDL_RenderFlush after the timed part (into a 1 x 1 clip rectangle).
//   clipped: as full, with a 1 x 1 clip rectangle: SDL does everything a call costs but the
//            pixels.
struct Target {
    Output output;
    int scale;
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    Target(Output o, int s) : output(o), scale(s) {
        const int w = 320 * s, h = 480 * s;
        if (o == Output::Queued) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
            window = SDL_CreateWindow("frame_bench", 0, 0, w, h, SDL_WINDOW_HIDDEN);
            if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            // The flush after the timed part then draws next to nothing: the benchmark runs
            // quickly and every frame starts with warm caches, as in "clipped".
            if (renderer) {
                SDL_Rect one{0, 0, 1, 1};
                SDL_RenderSetClipRect(renderer, &one);
            }
        } else {
            SDL_Init(0);
            surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
            if (renderer && o == Output::Clipped) {
                SDL_Rect one{0, 0, 1, 1};
                SDL_RenderSetClipRect(renderer, &one);
            }
        }
    }
    ~Target() {
        if (renderer) {
            TextureSheet::releaseRenderer(renderer);
            SDL_DestroyRenderer(renderer);
        }
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // Outside the measured part of a frame.
    void beginFrame() {
        if (output != Output::Full) return;  // nothing reaches the pixels anyway
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    void endFrame() { SDL_RenderFlush(renderer); }
};

// ---------------------------------------------------------------------------------------------
// The pictures: sheets painted here, cut into textures like an atlas description would.

struct Painter {
    SDL_Surface* surface;
    double scale;
    // A picture with a transparent margin around an opaque body and a lighter middle, as most
    // atlas pictures have some transparency at their edges.
    void picture(double x, double y, double w, double h, Uint8 r, Uint8 g, Uint8 b) {
        const double m = w / 8;
        fill(x + m, y + m, w - 2 * m, h - 2 * m, r, g, b, 255);
        fill(x + w / 3, y + h / 3, w / 3, h / 3, Uint8(r / 2 + 127), Uint8(g / 2 + 127), Uint8(b / 2 + 127), 255);
    }
    void fill(double x, double y, double w, double h, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
        SDL_Rect rc{int(x * scale), int(y * scale), int(w * scale), int(h * scale)};
        SDL_FillRect(surface, &rc, SDL_MapRGBA(surface->format, r, g, b, a));
    }
};

struct Sheet {
    std::shared_ptr<TextureSheet> sheet;
    double scale;
    TexturePtr cut(double x, double y, double w, double h, std::string name = {}) const {
        auto t = std::make_shared<Texture>();
        t->sheet = sheet;
        t->region = {x * scale, y * scale, w * scale, h * scale};
        t->scale = scale;
        t->name = std::move(name);
        return t;
    }
};

template <class Paint>
Sheet makeSheet(int w, int h, double scale, Paint paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(w * scale), int(h * scale), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0);
    Painter p{s, scale};
    paint(p);
    return {std::make_shared<TextureSheet>(s), scale};
}

// A root clip "critter" (48 frames: a tweened body and a nested "twinkle" that keeps playing
// across its two keyframes) and the nested "twinkle" (24 frames: a tweened spark, and a second
// picture that swaps at frame 13).
const char* kTwinkle = R"({
  "fps": 24, "frames": 24,
  "layers": [
    { "name": "spark", "keyframes": [
      { "frame": 1, "tween": true, "elements": [ { "id": "s", "texture": "spark0", "x": 0, "y": 0, "pivotX": 16, "pivotY": 16 } ] },
      { "frame": 13, "tween": true, "elements": [ { "id": "s", "texture": "spark0", "x": 6, "y": -4, "rotation": 1.5, "alpha": 0.4, "pivotX": 16, "pivotY": 16 } ] },
      { "frame": 24, "elements": [ { "id": "s", "texture": "spark0", "x": 0, "y": 0, "rotation": 3.0, "pivotX": 16, "pivotY": 16 } ] } ] },
    { "name": "glow", "keyframes": [
      { "frame": 1, "elements": [ { "id": "g", "texture": "spark1", "x": 10, "y": 10, "scaleX": 0.5, "scaleY": 0.5 } ] },
      { "frame": 13, "elements": [ { "id": "g", "texture": "body1", "x": 10, "y": 10, "scaleX": 0.5, "scaleY": 0.5 } ] } ] }
  ]
})";

const char* kCritter = R"({
  "fps": 24, "frames": 48,
  "layers": [
    { "name": "body", "keyframes": [
      { "frame": 1, "tween": true, "elements": [ { "id": "b", "texture": "body0", "x": 0, "y": 0 } ] },
      { "frame": 25, "tween": true, "elements": [ { "id": "b", "texture": "body0", "x": 8, "y": -6, "scaleX": 1.1, "scaleY": 0.9 } ] },
      { "frame": 48, "elements": [ { "id": "b", "texture": "body0", "x": 0, "y": 0 } ] } ] },
    { "name": "nest", "keyframes": [
      { "frame": 1, "elements": [ { "id": "t", "clip": "twinkle", "x": 30, "y": 4, "name": "twinkle" } ] },
      { "frame": 25, "elements": [ { "id": "t", "clip": "twinkle", "x": 34, "y": 0, "name": "twinkle" } ] } ] }
  ]
})";

struct Assets {
    double scale;
    Sheet a, b;  // the game's two atlas sheets
    TexturePtr background, buttonUp;
    std::vector<TexturePtr> icons, creatures;
    TexturePtr particle;
    BundlePtr bundle;
    std::string error;

    explicit Assets(double s) : scale(s) {
        // Sheet A, 512 x 576: the background, 40 icons of 48 x 48, the button.
        a = makeSheet(512, 576, s, [](Painter& p) {
            for (int band = 0; band < 6; ++band)
                p.fill(0, band * 80, 320, 80, Uint8(200 - band * 10), Uint8(170 + band * 8), 120, 255);
            for (int i = 0; i < 40; ++i)
                p.picture(320 + (i % 4) * 48, (i / 4) * 48, 48, 48, Uint8(40 + i * 5), Uint8(200 - i * 3), 90);
            p.fill(0, 480, 72, 32, 90, 60, 30, 255);
            p.fill(3, 483, 66, 26, 230, 200, 140, 255);
        });
        background = a.cut(0, 0, 320, 480, "background");
        buttonUp = a.cut(0, 480, 72, 32, "buttonUp");
        for (int i = 0; i < 40; ++i) icons.push_back(a.cut(320 + (i % 4) * 48, (i / 4) * 48, 48, 48));
        // Sheet B, 256 x 256: 16 creatures of 64 x 64.
        b = makeSheet(256, 256, s, [](Painter& p) {
            for (int i = 0; i < 16; ++i)
                p.picture((i % 4) * 64, (i / 4) * 64, 64, 64, 160, Uint8(60 + i * 10), Uint8(220 - i * 8));
        });
        for (int i = 0; i < 16; ++i) creatures.push_back(b.cut((i % 4) * 64, (i / 4) * 64, 64, 64));
        // The particle's own small picture.
        Sheet dot = makeSheet(16, 16, s, [](Painter& p) { p.picture(0, 0, 16, 16, 255, 230, 120); });
        particle = dot.cut(0, 0, 16, 16, "star");
        // The clips' bundle with its own sheet, 256 x 64.
        Sheet c = makeSheet(256, 64, s, [](Painter& p) {
            for (int i = 0; i < 4; ++i) p.picture(i * 64, 0, 64, 64, Uint8(250 - i * 40), 120, Uint8(60 + i * 40));
        });
        bundle = std::make_shared<Bundle>();
        bundle->scale = s;
        const char* names[] = {"body0", "body1", "spark0", "spark1"};
        for (int i = 0; i < 4; ++i) bundle->textures[names[i]] = c.cut(i * 64, 0, i < 2 ? 64 : 32, i < 2 ? 48 : 32, names[i]);
        std::map<std::string, std::shared_ptr<ClipData>, std::less<>> parsed;
        parsed["twinkle"] = ClipData::parse("twinkle", kTwinkle, &error);
        parsed["critter"] = ClipData::parse("critter", kCritter, &error);
        if (!parsed["twinkle"] || !parsed["critter"] || !linkClips(*bundle, std::move(parsed), &error))
            bundle.reset();
    }
};


int countObjects(const DisplayObject& o) {
    int n = 0;
    if (auto* c = dynamic_cast<const Container*>(&o))
        for (auto& child : c->children()) n += 1 + countObjects(*child);
    return n;
}

// The scene. Built the same way it always plays the same frames (its own random source), so
// the raw side can replay exactly the frames the engine side measures.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(320, 480);
    Random random{7};
    ClipRegistry registry{&FrameClock::main()};
    ParticleSystemPtr burst;
    int objects = 0;

    explicit Scene(const Assets& as) {
        FrameClock::main().purge();
        TweenManager::main().killAll();
        registry.registerBundle("bench", as.bundle);

        stage->addChild(std::make_shared<Image>(as.background));

        // 6 groups of 16 pictures, sheets A and B in turn; a third of them tweened for ever.
        auto world = std::make_shared<Container>();
        stage->addChild(world);
        const EaseFn eases[] = {Ease::quadOut, Ease::cubicOut, Ease::bounceOut, Ease::elasticOut(), Ease::linear};
        for (int g = 0; g < 6; ++g) {
            auto group = std::make_shared<Container>();
            world->addChild(group);
            for (int i = 0; i < 16; ++i) {
                const int k = g * 16 + i;
                auto img = std::make_shared<Image>(g % 2 ? as.creatures[k % 16] : as.icons[k % 40]);
                img->setPivot(img->texture()->width() / 2, img->texture()->height() / 2);
                img->setPosition((k * 37) % 290 + 15, (k * 53) % 450 + 15);
                img->setRotation((k % 7) * 0.2);
                img->setScale(0.6 + (k % 5) * 0.1);
                img->setAlpha(0.9);
                group->addChild(img);
                if (k % 3 == 0) {
                    TweenOptions o;
                    o.ease = eases[k % 5];
                    o.repeat = kRepeatForever;
                    o.yoyo = true;
                    TweenManager::main().to(img, 1.0 + (k % 2), {{Prop::X, img->x() + 20}, {Prop::Alpha, 0.5}}, o);
                }
            }
        }

        // 20 clips playing with their nested clips, at different frames.
        auto clips = std::make_shared<Container>();
        stage->addChild(clips);
        for (int i = 0; i < 20; ++i) {
            ClipPtr c = registry.createClip("critter");
            if (!c) continue;
            if (as.scale != 1) c->setScale(1 / as.scale);  // as the game's convertor does
            c->setPosition((i % 5) * 62 + 4, (i / 5) * 110 + 40);
            c->gotoAndPlay(1 + (i * 5) % 48);
            c->play(true);
            clips->addChild(c);
        }

        // 24 push buttons with labels.
        auto ui = std::make_shared<Container>();
        stage->addChild(ui);
        for (int i = 0; i < 24; ++i) {
            auto b = std::make_shared<Button>(as.buttonUp, "Level " + std::to_string(i + 1));
            b->setPosition((i % 4) * 78 + 6, (i / 4) * 44 + 150);
            ui->addChild(b);
        }

        // 20 icons along the edges; half of them turn on enterFrame.
        auto hud = std::make_shared<Container>();
        stage->addChild(hud);
        for (int i = 0; i < 20; ++i) {
            auto img = std::make_shared<Image>(as.icons[(i * 7) % 40]);
            img->setPivot(24, 24);
            img->setScale(0.5);
            img->setPosition((i % 10) * 32 + 16, i < 10 ? 16 : 464);
            hud->addChild(img);
            if (i % 2 == 0) {
                Image* raw = img.get();
                img->addEventListener(events::kEnterFrame, [raw](Event&) { raw->setRotation(raw->rotation() + 0.05); });
            }
        }

        burst = ParticleSystem::create(benchburst::config(), as.particle, &FrameClock::main(), &random);
        burst->setPosition(160, 300);
        burst->start();
        stage->addChild(burst);

        objects = countObjects(*stage);
    }
    ~Scene() {
        FrameClock::main().purge();
        TweenManager::main().killAll();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

struct FrameStats {
    int quads = 0, calls = 0;
};

// ---------------------------------------------------------------------------------------------
// The two sides of the comparison. Kept out of line so callgrind can count them by name.

__attribute__((noinline)) void engineUpdate(Stage& stage) {
    FrameClock::main().advance(1);
    TweenManager::main().advance(1);
    stage.broadcastEnterFrame();
}

__attribute__((noinline)) FrameStats engineDraw(Stage& stage, SDL_Renderer* renderer, double scale) {
    // One context a frame over storage kept between frames, as the application's render does.
    static RenderContext::Storage storage;
    RenderContext ctx(renderer, scale, scale, scale, &storage);
    stage.renderAll(ctx);
    return {ctx.quads(), ctx.drawCalls()};
}

FrameStats engineFrame(Stage& stage, SDL_Renderer* renderer, double scale) {
    engineUpdate(stage);
    return engineDraw(stage, renderer, scale);
}

// The frames callgrind counts (warm-up and capture frames go through engineFrame).
__attribute__((noinline)) FrameStats engineMeasured(Stage& stage, SDL_Renderer* renderer, double scale) {
    return engineFrame(stage, renderer, scale);
}

// The captured frames, submitted as a hand-written renderer would: precomputed vertex arrays,
// one SDL_RenderGeometry per texture run, a blend mode set only where it changes.
class Replay {
public:
    Replay(std::vector<CapturedFrame> frames, SDL_Renderer* renderer)
        : frames_(std::move(frames)), renderer_(renderer) {
        // The frames play round and round: the state at the start of the first is the one the
        // last leaves. Find it, put it in place, then mark the batches that change it.
        std::map<SDL_Texture*, SDL_BlendMode> state;
        for (auto& f : frames_)
            for (auto& b : f.batches) state[b.texture] = b.mode;
        for (auto& [tex, mode] : state) setMode(tex, mode);
        for (auto& f : frames_)
            for (auto& b : f.batches) {
                b.setMode = state[b.texture] != b.mode;
                state[b.texture] = b.mode;
            }
    }
    size_t size() const { return frames_.size(); }
    const CapturedFrame& frame(size_t k) const { return frames_[k]; }

    __attribute__((noinline)) void submit(size_t k) const {
        const CapturedFrame& f = frames_[k];
        for (const Batch& b : f.batches) {
            if (b.setMode) setMode(b.texture, b.mode);
            SDL_RenderGeometry(renderer_, b.texture, f.vertices.data() + b.firstVertex, b.vertices,
                               f.indices.data() + b.firstIndex, b.indices);
        }
    }

private:
    void setMode(SDL_Texture* tex, SDL_BlendMode mode) const {
        if (tex)
            SDL_SetTextureBlendMode(tex, mode);
        else
            SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    std::vector<CapturedFrame> frames_;
    SDL_Renderer* renderer_;
};

__attribute__((noinline)) void rawMeasured(const Replay& replay, size_t k) { replay.submit(k); }

void warmUp(Scene& scene, Target& t) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        t.beginFrame();
        engineFrame(*scene.stage, t.renderer, t.scale);
        t.endFrame();
    }
}

std::vector<CapturedFrame> capture(Scene& scene, Target& t, int frames) {
    std::vector<CapturedFrame> out;
    out.reserve(static_cast<size_t>(frames));
    gCapture = &out;
    for (int i = 0; i < frames; ++i) {
        out.emplace_back();
        t.beginFrame();
        engineFrame(*scene.stage, t.renderer, t.scale);
        t.endFrame();
    }
    gCapture = nullptr;
    return out;
}

bool fontsReady() {
    static bool ok = text::registerSystemFonts();
    return ok;
}

// Everything one measurement needs, in the order it must be torn down.
struct Setup {
    Target target;
    Assets assets;
    std::unique_ptr<Scene> scene;
    std::string error;

    Setup(Output o, int scale) : target(o, scale), assets(scale) {
        if (!fontsReady()) error = "fonts missing";
        else if (!target.renderer) error = std::string("no renderer: ") + SDL_GetError();
        else if (!assets.bundle) error = "bundle: " + assets.error;
        else if (!sdlRenderGeometry) error = "SDL_RenderGeometry not found";
        if (!error.empty()) return;
        scene = std::make_unique<Scene>(assets);
        warmUp(*scene, target);
    }
};

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// ---------------------------------------------------------------------------------------------
// Benchmarks. Manual time: only the part named is timed; clearing the target and SDL_RenderFlush
// (the rasterising, for "queued") happen outside it.

void BM_Engine(benchmark::State& st, Output o, int scale) {
    Setup s(o, scale);
    if (!s.error.empty()) return st.SkipWithError(s.error.c_str());
    double quads = 0, calls = 0, update = 0;
    for (auto _ : st) {
        s.target.beginFrame();
        auto t0 = std::chrono::steady_clock::now();
        engineUpdate(*s.scene->stage);
        auto t1 = std::chrono::steady_clock::now();
        FrameStats f = engineDraw(*s.scene->stage, s.target.renderer, scale);
        auto t2 = std::chrono::steady_clock::now();
        s.target.endFrame();
        st.SetIterationTime(seconds(t2 - t0));
        update += seconds(t1 - t0);
        quads += f.quads;
        calls += f.calls;
    }
    const double n = static_cast<double>(st.iterations());
    st.counters["objects"] = s.scene->objects;
    st.counters["quads"] = quads / n;
    st.counters["calls"] = calls / n;
    st.counters["update_us"] = update / n * 1e6;
}

void BM_Raw(benchmark::State& st, Output o, int scale) {
    Setup s(o, scale);
    if (!s.error.empty()) return st.SkipWithError(s.error.c_str());
    Replay replay(capture(*s.scene, s.target, kCaptureFrames), s.target.renderer);
    double quads = 0, calls = 0;
    size_t k = 0;
    for (auto _ : st) {
        s.target.beginFrame();
        auto t0 = std::chrono::steady_clock::now();
        rawMeasured(replay, k);
        auto t1 = std::chrono::steady_clock::now();
        s.target.endFrame();
        st.SetIterationTime(seconds(t1 - t0));
        quads += replay.frame(k).quads();
        calls += replay.frame(k).calls();
        k = (k + 1) % replay.size();
    }
    const double n = static_cast<double>(st.iterations());
    st.counters["quads"] = quads / n;
    st.counters["calls"] = calls / n;
}

void registerBenchmarks() {
    for (Output o : {Output::Full, Output::Queued, Output::Clipped})
        for (int scale : {1, 2}) {
            const std::string size = scale == 1 ? "320x480" : "640x960";
            const std::string tail = std::string(outputName(o)) + "/" + size;
            benchmark::RegisterBenchmark(("BM_FrameEngine/" + tail).c_str(), BM_Engine, o, scale)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("BM_FrameRaw/" + tail).c_str(), BM_Raw, o, scale)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
}

// ---------------------------------------------------------------------------------------------
// Driver modes.

bool parseOutput(std::string_view s, Output& o) {
    for (Output c : {Output::Full, Output::Queued, Output::Clipped})
        if (s == outputName(c)) {
            o = c;
            return true;
        }
    return false;
}

// N frames of one side; callgrind counts engineMeasured or rawMeasured (bench/frame_callgrind.sh).
int drive(bool engineSide, Output o, int scale, int frames) {
    Setup s(o, scale);
    if (!s.error.empty()) {
        std::fprintf(stderr, "frame_bench: %s\n", s.error.c_str());
        return 1;
    }
    long long quads = 0, calls = 0;
    if (engineSide) {
        for (int i = 0; i < frames; ++i) {
            s.target.beginFrame();
            FrameStats f = engineMeasured(*s.scene->stage, s.target.renderer, scale);
            s.target.endFrame();
            quads += f.quads;
            calls += f.calls;
        }
    } else {
        Replay replay(capture(*s.scene, s.target, frames), s.target.renderer);
        for (int i = 0; i < frames; ++i) {
            s.target.beginFrame();
            rawMeasured(replay, static_cast<size_t>(i));
            s.target.endFrame();
            quads += replay.frame(static_cast<size_t>(i)).quads();
            calls += replay.frame(static_cast<size_t>(i)).calls();
        }
    }
    std::printf("%s %s scale %d: %d frames, %d objects, %.1f quads and %.1f calls a frame\n",
                engineSide ? "engine" : "raw", outputName(o), scale, frames, s.scene->objects,
                double(quads) / frames, double(calls) / frames);
    return 0;
}

// Two scenes built alike must submit the same bytes, frame for frame (textures compared by
// order of first use, since each scene rasterises its own labels), and as many batches as the
// engine counted draw calls; otherwise the raw side would not replay what the engine measured.
int verify(int scale, int frames) {
    std::vector<CapturedFrame> runs[2];
    for (auto& run : runs) {
        Setup s(Output::Clipped, scale);
        if (!s.error.empty()) {
            std::fprintf(stderr, "frame_bench: %s\n", s.error.c_str());
            return 1;
        }
        gCapture = &run;
        for (int i = 0; i < frames; ++i) {
            run.emplace_back();
            FrameStats f = engineFrame(*s.scene->stage, s.target.renderer, scale);
            if (f.calls != run.back().calls() || f.quads != run.back().quads()) {
                gCapture = nullptr;
                std::fprintf(stderr, "frame %d: the engine counted %d calls / %d quads, %d / %d were caught\n",
                             i, f.calls, f.quads, run.back().calls(), run.back().quads());
                return 1;
            }
        }
        gCapture = nullptr;
    }
    std::map<SDL_Texture*, int> ids[2];
    long long quads = 0, calls = 0;
    for (int i = 0; i < frames; ++i) {
        const CapturedFrame &a = runs[0][i], &b = runs[1][i];
        bool same = a.batches.size() == b.batches.size() && a.vertices.size() == b.vertices.size() &&
                    a.indices == b.indices &&
                    std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SDL_Vertex)) == 0;
        for (size_t j = 0; same && j < a.batches.size(); ++j) {
            const Batch &x = a.batches[j], &y = b.batches[j];
            int ix = ids[0].emplace(x.texture, int(ids[0].size())).first->second;
            int iy = ids[1].emplace(y.texture, int(ids[1].size())).first->second;
            same = ix == iy && x.mode == y.mode && x.vertices == y.vertices && x.indices == y.indices;
        }
        if (!same) {
            std::fprintf(stderr, "frame %d differs between two scenes built alike\n", i);
            return 1;
        }
        quads += a.quads();
        calls += a.calls();
    }
    std::printf("scale %d: %d frames identical, %.1f quads and %.1f calls a frame, %zu textures\n",
                scale, frames, double(quads) / frames, double(calls) / frames, ids[0].size());
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: frame_bench [benchmark options]\n"
                 "       frame_bench --driver engine|raw full|queued|clipped 1|2 FRAMES\n"
                 "       frame_bench --verify 1|2 FRAMES\n");
    return 2;
}

}  // namespace framebench

int main(int argc, char** argv) {
    using namespace framebench;
    if (argc > 1 && std::string_view(argv[1]) == "--driver") {
        Output o;
        if (argc != 6 || !parseOutput(argv[3], o)) return usage();
        const std::string_view side = argv[2];
        const int scale = std::atoi(argv[4]), frames = std::atoi(argv[5]);
        if ((side != "engine" && side != "raw") || (scale != 1 && scale != 2) || frames <= 0) return usage();
        return drive(side == "engine", o, scale, frames);
    }
    if (argc > 1 && std::string_view(argv[1]) == "--verify") {
        if (argc != 4) return usage();
        const int scale = std::atoi(argv[2]), frames = std::atoi(argv[3]);
        if ((scale != 1 && scale != 2) || frames <= 0) return usage();
        return verify(scale, frames);
    }
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
