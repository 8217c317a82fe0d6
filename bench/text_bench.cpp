// Text costs: laying out and rasterising an Arabic question, and drawing a cached block.
// Goals: a two-line question at scale 2 in under 2 ms; a cached block costs one quad a frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "engine/display/RenderContext.hpp"
#include "engine/display/TextBlock.hpp"
#include "engine/display/TextField.hpp"
#include "engine/text/TextLayout.hpp"

using namespace engine;

namespace {

const std::string kQuestion =
    "هَلْ تَعِيشُ السُّلَحْفَاةُ فِي الصَّحْرَاءِ وَتَأْكُلُ الْأَعْشَابَ ؟";
const std::string kYear = "أُنْشِئَتِ الْمَحْمِيَّةُ عَامَ 1993 لِحِمَايَةِ الْحَيَوَانَاتِ";

text::Style questionStyle() {
    text::Style st = TextBlock::defaultStyle();
    st.size = 16;
    st.wrapWidth = 250;
    st.leading = -1;
    return st;
}

bool fonts() {
    static bool ok = text::registerSystemFonts();
    return ok;
}

void BM_LayoutAndRasterizeQuestion(benchmark::State& state) {
    if (!fonts()) return state.SkipWithError("fonts missing");
    const text::Style st = questionStyle();
    text::Layout lay;
    for (auto _ : state) {
        text::Bitmap b = text::rasterize(kQuestion, st, 2, &lay);
        benchmark::DoNotOptimize(b.rgba.data());
    }
    state.counters["lines"] = static_cast<double>(lay.lines.size());
}
BENCHMARK(BM_LayoutAndRasterizeQuestion)->Unit(benchmark::kMicrosecond);

void BM_LayoutQuestion(benchmark::State& state) {
    if (!fonts()) return state.SkipWithError("fonts missing");
    const text::Style st = questionStyle();
    for (auto _ : state) benchmark::DoNotOptimize(text::layout(kQuestion, st, 2));
}
BENCHMARK(BM_LayoutQuestion)->Unit(benchmark::kMicrosecond);

// A change of text: layout, rasterise and a new texture (no upload; that happens on draw).
void BM_TextBlockRebuild(benchmark::State& state) {
    if (!fonts()) return state.SkipWithError("fonts missing");
    TextBlock::setDefaultScale(2);
    TextBlock block(kQuestion, questionStyle());
    bool flip = false;
    for (auto _ : state) {
        block.setText((flip = !flip) ? kYear : kQuestion);
        benchmark::DoNotOptimize(block.textHeight());
    }
    TextBlock::setDefaultScale(1);
}
BENCHMARK(BM_TextBlockRebuild)->Unit(benchmark::kMicrosecond);

// One frame of an unchanged block on the software renderer at 2x. Arg 0: what the block costs
// (its quad queued in the context); arg 1: also the flush, where SDL's software renderer blends
// the quad's pixels.
void BM_CachedTextBlockFrame(benchmark::State& state) {
    if (!fonts()) return state.SkipWithError("fonts missing");
    TextBlock::setDefaultScale(2);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) return state.SkipWithError("no software renderer");
    TextBlock block(kQuestion, questionStyle());
    block.setPosition(45, 100);
    const int rebuildsBefore = [&] {
        RenderContext warm(renderer, 2, 2, 2);
        block.render(warm, block.localMatrix(), 1);
        warm.flush();
        return block.rebuilds();
    }();
    int quads = 0;
    for (auto _ : state) {
        RenderContext ctx(renderer, 2, 2, 2);
        block.render(ctx, block.localMatrix(), 1);
        if (state.range(0)) {
            ctx.flush();
            SDL_RenderFlush(renderer);
        }
        quads = ctx.quads();
    }
    state.counters["quads"] = quads;
    state.counters["rebuilds"] = block.rebuilds() - rebuildsBefore;
    TextureSheet::releaseRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TextBlock::setDefaultScale(1);
}
BENCHMARK(BM_CachedTextBlockFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A counting score's frame at 2x: a bold system-font field takes the next number (four digits,
// so the size stays), is drawn and its quad submitted; SDL's flush draws into a 1 x 1 clip, so
// what is timed is the text work and the texture's upload, not the blending.
void BM_CountUpFrame(benchmark::State& state) {
    if (!fonts()) return state.SkipWithError("fonts missing");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) return state.SkipWithError("no software renderer");
    const SDL_Rect clip{0, 0, 1, 1};
    SDL_RenderSetClipRect(renderer, &clip);
    TextField score(200, 60, "1000", "Arial", 30, 0xFFFFFF, true);
    score.setPosition(60, 200);
    int n = 1000;
    for (auto _ : state) {
        n = n >= 9995 ? 1000 : n + 5;
        score.setText(std::to_string(n));
        RenderContext ctx(renderer, 2, 2, 2);
        score.render(ctx, score.localMatrix(), 1);
        ctx.flush();
        SDL_RenderFlush(renderer);
    }
    TextureSheet::releaseRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_CountUpFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
