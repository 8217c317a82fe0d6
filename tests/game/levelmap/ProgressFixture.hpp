#pragma once
// Saved records and shortcuts for the map, score and final-screen scenarios.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/GameHarness.hpp"
#include "engine/display/Button.hpp"

namespace gametest {

// A saved record: levels 1..unlockedUpTo unlocked, the flag, and per-level best scores and
// stars; "score" is the sum of the scores unless given.
struct Progress {
    int unlockedUpTo = 1;
    int flag = 1;
    std::array<double, 20> scores{};
    std::array<double, 20> stars{};
    double total = -1;  // < 0: the sum of the scores

    std::string json() const {
        nlohmann::json j = nlohmann::json::object();
        double sum = 0;
        for (int n = 1; n <= 20; ++n) {
            j["level_" + std::to_string(n) + "_unlocked"] = n <= unlockedUpTo;
            j["score" + std::to_string(n)] = scores[n - 1];
            j["starsCount" + std::to_string(n)] = stars[n - 1];
            sum += scores[n - 1];
        }
        j["flag"] = static_cast<double>(flag);
        j["score"] = total < 0 ? sum : total;
        return j.dump();
    }
};

inline GameHarness::Options withProgress(const Progress& p, int scale = 1) {
    GameHarness::Options o;
    o.savedDataJson = p.json();
    o.scale = scale;
    return o;
}

// The saved record as it is on disk now.
inline nlohmann::json savedRecord(const GameHarness& h) {
    std::string text = readFile(h.savedDataPath());
    if (text.empty()) return nlohmann::json::object();
    return nlohmann::json::parse(text, nullptr, false);
}

// Boots to the title (which reads the record), then makes `next` the current state; runs the
// one frame in which it is put in place and built.
template <class S>
S* enter(GameHarness& h, std::shared_ptr<S> next) {
    h.app().setState(next);
    h.runFrames(1);
    return h.state<S>();
}

inline int saves(const GameHarness& h) { return h.count("save"); }

}  // namespace gametest
