#pragma once
// A lizard answer game entered straight from a booted title, with helpers that count time from
// the Start tap in whole frames (1 s = 60 frames; the tap's own frame is the first).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/GameHarness.hpp"
#include "game/Screens/LevelLizzardScreen.hpp"
#include "game/Screens/ScoreScreen.hpp"

namespace gametest {

inline constexpr int kFps = 60;
// The late opening lands at 2.4 s; Start has grown enough to be hit a little later.
inline constexpr int kFramesToStart = 150;
inline constexpr double kStartX = 160, kStartY = 305;

class AnswerGameRun {
public:
    explicit AnswerGameRun(GameHarness::Options o = {}) : h(std::move(o)) {
        EXPECT_TRUE(h.bootToMainMenu());
    }

    template <class G>
    G* enter() {
        h.app().setState(std::make_shared<G>());
        h.runFrames(1);
        return h.state<G>();
    }

    Screens::AnswerGame* game() { return h.state<Screens::AnswerGame>(); }

    // Waits for the opening to land, then taps Start. Time counts from this tap.
    void start() {
        h.runFrames(kFramesToStart);
        h.tap(kStartX, kStartY);
        sinceStart = 1;
    }
    // Runs until `frames` frames have passed since the Start tap (counting the tap's frame).
    void runTo(int frames) {
        ASSERT_GE(frames, sinceStart);
        h.runFrames(frames - sinceStart);
        sinceStart = frames;
    }
    // A tap on a board's centre in the next frame.
    void tapSlot(int slot) {
        auto c = game()->choice(slot);
        engine::Rect b = c->boundsIn(nullptr);
        h.tap(b.x + b.width / 2, b.y + b.height / 2);
        ++sinceStart;
    }
    // The slot whose board holds the right answer.
    int rightSlot() {
        for (int k = 1; k <= 3; ++k)
            if (game()->choice(k)->isCorrect()) return k;
        return 0;
    }
    int wrongSlot() { return rightSlot() == 1 ? 2 : 1; }

    // The score screens laid on the game so far.
    int scoreScreens() {
        int n = 0;
        if (auto* g = game())
            for (auto& c : g->children()) n += dynamic_cast<Screens::ScoreScreen*>(c.get()) != nullptr;
        return n;
    }
    Screens::ScoreScreen* scoreScreen() {
        if (auto* g = game())
            for (auto& c : g->children())
                if (auto* s = dynamic_cast<Screens::ScoreScreen*>(c.get())) return s;
        return nullptr;
    }
    std::string shown() { return game()->clock().shownText(); }

    GameHarness h;
    int sinceStart = 0;
};

}  // namespace gametest
