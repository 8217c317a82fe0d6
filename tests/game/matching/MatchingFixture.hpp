#pragma once
// A matching game or interlude entered straight from a booted title, with taps on its pieces by
// pair key and time counted from the Start tap in whole frames (1 s = 60 frames; the tap's own
// frame is the first).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../support/GameHarness.hpp"
#include "game/Screens/ScoreScreen.hpp"
#include "game/objects/MatchingBoard.hpp"

namespace gametest {

inline constexpr int kFps = 60;
// The early opening lands at 1.4 s; Start has grown enough to be hit a little later.
inline constexpr int kFramesToStart = 100;
inline constexpr double kStartX = 160, kStartY = 285;

struct MatchingRun {
    explicit MatchingRun(GameHarness::Options o = {}) : h(std::move(o)) { EXPECT_TRUE(h.bootToMainMenu()); }

    GameHarness h;
    objects::MatchingBoard* board = nullptr;
    engine::Container* host = nullptr;
    int sinceStart = 0;

    // Makes `game` current and runs the frame that builds it.
    template <class G>
    G* enter(std::shared_ptr<G> game) {
        h.app().setState(game);
        h.runFrames(1);
        G* g = h.state<G>();
        if (g) {
            board = &g->board();
            host = g;
        }
        return g;
    }

    // Waits for the opening to land, then taps Start. Time counts from this tap.
    void start() {
        h.runFrames(kFramesToStart);
        h.tap(kStartX, kStartY);
        sinceStart = 1;
    }
    void runTo(int frames) {
        ASSERT_GE(frames, sinceStart);
        h.runFrames(frames - sinceStart);
        sinceStart = frames;
    }
    void tapAt(const engine::DisplayObject& o) {
        const engine::Rect b = o.boundsIn(nullptr);
        h.tap(b.x + b.width / 2, b.y + b.height / 2);
        ++sinceStart;
    }
    // Circle rN, and the slot of the row where label (or spot) lN stands.
    std::shared_ptr<objects::MatchingCircleButton> circle(int n) { return board->circleNamed("r" + std::to_string(n)); }
    int slotOf(int n) {
        for (size_t k = 0; k < board->leftImagesArray.size(); ++k)
            if (board->leftImagesArray[k]->name() == "l" + std::to_string(n)) return static_cast<int>(k + 1);
        return 0;
    }
    // Three quarters down: on the last level the settings tab hangs over the top of the
    // top-right circle.
    void tapCircle(int n) {
        const engine::Rect b = circle(n)->boundsIn(nullptr);
        h.tap(b.x + b.width / 2, b.y + b.height * 0.75);
        ++sinceStart;
    }
    void tapSlotOf(int n) { tapAt(*board->slots()[static_cast<size_t>(slotOf(n) - 1)]); }
    // A right try for rN, and a wrong one: on the first slot still open after the one of the
    // next pair's label.
    void right(int n) {
        tapCircle(n);
        tapSlotOf(n);
    }
    void wrong(int n) {
        tapCircle(n);
        const int pairs = static_cast<int>(board->slots().size());
        for (int d = 1; d < pairs; ++d) {
            const int m = (n - 1 + d) % pairs + 1;
            if (board->slots()[static_cast<size_t>(slotOf(m) - 1)]->enabled()) {
                tapSlotOf(m);
                return;
            }
        }
        ADD_FAILURE() << "no open slot for a wrong try of r" << n;
    }

    template <class T>
    int count() {
        int n = 0;
        if (host)
            for (auto& c : host->children()) n += dynamic_cast<T*>(c.get()) != nullptr;
        return n;
    }
    int scoreScreens() { return count<Screens::ScoreScreen>(); }
    Screens::ScoreScreen* scoreScreen() {
        if (host)
            for (auto& c : host->children())
                if (auto* s = dynamic_cast<Screens::ScoreScreen*>(c.get())) return s;
        return nullptr;
    }
    std::vector<std::string> playsSince(size_t from) {
        auto p = h.sound().plays();
        return {p.begin() + static_cast<long>(std::min(from, p.size())), p.end()};
    }
};

}  // namespace gametest
