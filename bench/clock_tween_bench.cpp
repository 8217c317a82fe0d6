// One frame of the frame clock and the tween manager under load.
// Goal: 1,000 running tweens and 1,000 delayed calls in under 0.2 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/FrameClock.hpp"
#include "engine/tween/TweenManager.hpp"

using namespace engine;

namespace {

constexpr int kCount = 1000;

// Tweens that never end (yoyo for ever), with a mix of eases and two properties each.
struct TweenLoad {
    TweenManager tweens;
    std::vector<std::shared_ptr<DisplayObject>> objects;
    explicit TweenLoad(int n) {
        const EaseFn eases[] = {Ease::quadOut, Ease::elasticOut(1, 0.3), Ease::bounceOut,
                                Ease::cubicOut, Ease::linear};
        for (int i = 0; i < n; ++i) {
            auto o = std::make_shared<DisplayObject>();
            objects.push_back(o);
            tweens.to(o, 0.5 + (i % 7) * 0.1, {{Prop::X, 100.0 + i}, {Prop::Alpha, 0}},
                      {.ease = eases[i % 5], .repeat = kRepeatForever, .yoyo = true});
        }
    }
};

// Calls for ever at intervals of 1 to 60 ticks, so some are due in every frame.
struct CallLoad {
    FrameClock clock;
    long fired = 0;
    explicit CallLoad(int n) {
        for (int i = 0; i < n; ++i) clock.delayCall([this] { ++fired; }, (1 + i % 60) / 60.0, 0);
    }
};

void BM_Frame_1000Tweens_1000DelayedCalls(benchmark::State& state) {
    TweenLoad t(kCount);
    CallLoad c(kCount);
    for (auto _ : state) {
        c.clock.advance(1);
        t.tweens.advance(1);
    }
    benchmark::DoNotOptimize(c.fired);
    state.counters["tweens"] = static_cast<double>(t.tweens.count());
    state.counters["calls"] = static_cast<double>(c.clock.callCount());
}
BENCHMARK(BM_Frame_1000Tweens_1000DelayedCalls)->Unit(benchmark::kMicrosecond);

void BM_Frame_1000Tweens(benchmark::State& state) {
    TweenLoad t(kCount);
    for (auto _ : state) t.tweens.advance(1);
}
BENCHMARK(BM_Frame_1000Tweens)->Unit(benchmark::kMicrosecond);

void BM_Frame_1000DelayedCalls(benchmark::State& state) {
    CallLoad c(kCount);
    for (auto _ : state) c.clock.advance(1);
    benchmark::DoNotOptimize(c.fired);
}
BENCHMARK(BM_Frame_1000DelayedCalls)->Unit(benchmark::kMicrosecond);

// What the map holds: some 200 clips on the clock, nearly all stopped, each asked every frame.
struct Idle : Animatable {
    long ticks = 0;
    bool stopped = true;
    void advanceTicks(Ticks t) override { ticks += t; }
    bool wantsTicks() const override { return !stopped; }
};

void BM_Frame_200IdleAnimatables(benchmark::State& state) {
    FrameClock clock;
    std::vector<std::shared_ptr<Idle>> held;
    for (int i = 0; i < 200; ++i) {
        held.push_back(std::make_shared<Idle>());
        held.back()->stopped = i % 20 != 0;  // one in twenty plays
        clock.add(held.back());
    }
    for (auto _ : state) clock.advance(1);
    benchmark::DoNotOptimize(held.front()->ticks);
}
BENCHMARK(BM_Frame_200IdleAnimatables)->Unit(benchmark::kMicrosecond);

}  // namespace
