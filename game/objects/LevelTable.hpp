#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Container.hpp"
#include "engine/runtime/State.hpp"

namespace objects {

// Which interlude opens each level on the map, and which level game follows it (the
// interlude's play button and the score screen's Replay). One row per level 1..20; a row whose
// factory is still empty is a level not built yet.
class LevelTable {
public:
    using InterludeFactory = std::function<std::shared_ptr<engine::Container>()>;
    using GameFactory = std::function<std::shared_ptr<engine::State>()>;

    struct Row {
        int level;
        const char* interlude;  // class names, as the level is known in logs
        const char* game;
        InterludeFactory makeInterlude;
        GameFactory makeGame;
    };

    static constexpr int kLevels = 20;

    // The level as a whole number 1..20, or 0 for anything else (fractions, NaN, infinities):
    // levels come in as doubles from the store and the score screen.
    static int levelOf(double level);

    // The row of a level, or null outside 1..20 (or for a level that is not a whole number).
    static const Row* row(double level);

    // A new interlude or level game for the level; null (with one debug-log line) outside
    // 1..20 or while that level's screen is not built yet.
    static std::shared_ptr<engine::Container> makeInterlude(double level);
    static std::shared_ptr<engine::State> makeGame(double level);

    // Replaces a factory for the rest of the run (tests, and screens under construction);
    // an empty function puts the level back to "not built". False outside 1..20.
    static bool setInterludeFactory(int level, InterludeFactory f);
    static bool setGameFactory(int level, GameFactory f);
    // Every factory back to what the table was built with.
    static void restoreDefaults();
};

}  // namespace objects
