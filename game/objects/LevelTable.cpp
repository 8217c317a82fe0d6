/*
 * Decides which interlude and which game belong to a level, and builds them on request. Each row
 * holds factories, not screens, so nothing is constructed until makeInterlude or makeGame is
 * called. Lookups go through find, which turns a level into a row by position after levelOf has
 * checked it. There is one changeable table for the whole program: the two setters replace single
 * factories in it, and restoreDefaults writes the built-in rows back.
 */
#include "game/objects/LevelTable.hpp"

#include <array>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/runtime/Trace.hpp"
#include "game/Screens/DevuvLevel10QuestionScreen.hpp"
#include "game/Screens/DevuvLevel12QuestionScreen.hpp"
#include "game/Screens/DevuvLevel13QuestionScreen.hpp"
#include "game/Screens/DevuvLevel14QuestionScreen.hpp"
#include "game/Screens/DevuvLevel15QuestionScreen.hpp"
#include "game/Screens/DevuvLevel16QuestionScreen.hpp"
#include "game/Screens/DevuvLevel18QuestionScreen.hpp"
#include "game/Screens/DevuvLevel19QuestionScreen.hpp"
#include "game/Screens/DevuvLevel20QuestionScreen.hpp"
#include "game/Screens/DevuvLevel7QuestionScreen.hpp"
#include "game/Screens/DevuvLevel8QuestionScreen.hpp"
#include "game/Screens/LevelEagleScreen.hpp"
#include "game/Screens/LevelGoatScreen.hpp"
#include "game/Screens/LevelLizzardScreen.hpp"
#include "game/Screens/LevelMatchingMap20.hpp"
#include "game/Screens/LevelMatchingScreen.hpp"
#include "game/Screens/MapPuzzleScreen.hpp"
#include "game/Screens/Puzzle1Screen.hpp"
#include "game/Screens/Puzzle2Screen.hpp"
#include "game/Screens/Puzzle3Screen.hpp"
#include "game/Screens/Puzzle4Screen.hpp"
#include "game/Screens/Puzzle5Screen.hpp"
#include "game/Screens/TF1QuestionScreen.hpp"
#include "game/Screens/TF2QuestionScreen.hpp"
#include "game/Screens/TF3QuestionScreen.hpp"

namespace objects {

namespace {

// Factories for screen classes with no constructor arguments. As the screens are written,
// their rows below get interlude<Screens::TheirClass>() or game<Screens::TheirClass>() in
// place of nullptr.
template <class Screen>
LevelTable::InterludeFactory interlude() {
    // Each call of the factory makes a new screen, so playing a level again does not meet the
    // state of the last time. The pointer converts to the factory's return type, which ties Screen
    // to the right base class when this is compiled.
    return [] { return std::make_shared<Screen>(); };
}
template <class Screen>
LevelTable::GameFactory game() {
    return [] { return std::make_shared<Screen>(); };
}

using Row = LevelTable::Row;

// Order matters: find takes the row at index level - 1 and does not look at the number written in
// it, so a row out of place would start another level's screens. The two names are text for the
// log and are not checked against the classes beside them; change a name and its factory together.
// The outer braces are for std::array, the inner ones for the array it wraps.
std::array<Row, LevelTable::kLevels> defaults() {
    return {{
        {1, "MapPuzzleScreen", "LevelEagleScreen", interlude<Screens::MapPuzzleScreen>(), game<Screens::LevelEagleScreen>()},
        {2, "TF1QuestionScreen", "LevelLizzardScreen", interlude<Screens::TF1QuestionScreen>(), game<Screens::LevelLizzardScreen>()},
        {3, "Puzzle1Screen", "LevelGoatScreen", interlude<Screens::Puzzle1Screen>(), game<Screens::LevelGoatScreen>()},
        {4, "TF2QuestionScreen", "LevelMatchingScreen", interlude<Screens::TF2QuestionScreen>(), game<Screens::LevelMatchingScreen>()},
        {5, "TF3QuestionScreen", "LevelEagleScreen2", interlude<Screens::TF3QuestionScreen>(), game<Screens::LevelEagleScreen2>()},
        {6, "Puzzle2Screen", "LevelGoatScreen2", interlude<Screens::Puzzle2Screen>(), game<Screens::LevelGoatScreen2>()},
        {7, "DevuvLevel7QuestionScreen", "LevelMatchingScreen2", interlude<Screens::DevuvLevel7QuestionScreen>(), game<Screens::LevelMatchingScreen2>()},
        {8, "DevuvLevel8QuestionScreen", "LevelLizzardScreen2", interlude<Screens::DevuvLevel8QuestionScreen>(), game<Screens::LevelLizzardScreen2>()},
        {9, "Puzzle3Screen", "LevelGoatScreen3", interlude<Screens::Puzzle3Screen>(), game<Screens::LevelGoatScreen3>()},
        {10, "DevuvLevel10QuestionScreen", "LevelEagleScreen3", interlude<Screens::DevuvLevel10QuestionScreen>(), game<Screens::LevelEagleScreen3>()},
        {11, "Puzzle4Screen", "Level11GoatScreen6", interlude<Screens::Puzzle4Screen>(), game<Screens::Level11GoatScreen6>()},
        {12, "DevuvLevel12QuestionScreen", "LevelLizzardScreen3", interlude<Screens::DevuvLevel12QuestionScreen>(), game<Screens::LevelLizzardScreen3>()},
        {13, "DevuvLevel13QuestionScreen", "LevelGoatScreen4", interlude<Screens::DevuvLevel13QuestionScreen>(), game<Screens::LevelGoatScreen4>()},
        {14, "DevuvLevel14QuestionScreen", "LevelMatchingScreen4", interlude<Screens::DevuvLevel14QuestionScreen>(), game<Screens::LevelMatchingScreen4>()},
        {15, "DevuvLevel15QuestionScreen", "LevelEagleScreen4", interlude<Screens::DevuvLevel15QuestionScreen>(), game<Screens::LevelEagleScreen4>()},
        {16, "DevuvLevel16QuestionScreen", "LevelMatchingScreen5", interlude<Screens::DevuvLevel16QuestionScreen>(), game<Screens::LevelMatchingScreen5>()},
        {17, "Puzzle5Screen", "LevelLizzardScreen4", interlude<Screens::Puzzle5Screen>(), game<Screens::LevelLizzardScreen4>()},
        {18, "DevuvLevel18QuestionScreen", "LevelGoatScreen5", interlude<Screens::DevuvLevel18QuestionScreen>(), game<Screens::LevelGoatScreen5>()},
        {19, "DevuvLevel19QuestionScreen", "LevelMatchingScreen6", interlude<Screens::DevuvLevel19QuestionScreen>(), game<Screens::LevelMatchingScreen6>()},
        {20, "DevuvLevel20QuestionScreen", "LevelMatchingMap20", interlude<Screens::DevuvLevel20QuestionScreen>(), game<Screens::LevelMatchingMap20>()},
    }};
}

// Filled from defaults on first use, which makes it independent of the order in which other
// statics are initialised. Callers get the table itself, not a copy, so a change made through it
// lasts until restoreDefaults.
std::array<Row, LevelTable::kLevels>& table() {
    static std::array<Row, LevelTable::kLevels> t = defaults();
    return t;
}

// Null stands for a level that is not in the table. The pointer leads into the shared table, so
// the setters can write through it.
Row* find(double level) {
    const int n = LevelTable::levelOf(level);
    return n ? &table()[static_cast<size_t>(n) - 1] : nullptr;
}

}  // namespace

// The range test is written as a negated "inside" so that NaN, which fails every comparison, also
// gives 0. It comes before the cast, which therefore only sees values an int can hold. For example
// 7 gives 7, 7.5 differs from its floor and gives 0, and 0, 21 and -3 fall outside the range.
int LevelTable::levelOf(double level) {
    if (!(level >= 1 && level <= kLevels) || level != std::floor(level)) return 0;
    return static_cast<int>(level);
}

// The row stays in place when factories are replaced, so a pointer kept by the caller shows the
// new contents.
const LevelTable::Row* LevelTable::row(double level) { return find(level); }

// Null has two causes, told apart in the log: no such level, or a row whose factory is empty.
// Callers have to check for it before using the result.
std::shared_ptr<engine::Container> LevelTable::makeInterlude(double level) {
    const Row* r = find(level);
    if (!r) {
        engine::log("Level " + engine::formatNumber(level) + " is not on the map");
        return nullptr;
    }
    // An empty factory must be caught here, because calling an empty function object throws.
    if (!r->makeInterlude) {
        engine::log("Level " + engine::formatNumber(level) + ": " + r->interlude + " not built yet");
        return nullptr;
    }
    return r->makeInterlude();
}

// Follows the same path as makeInterlude with the row's other factory, so one of the two can be
// missing while the other works.
std::shared_ptr<engine::State> LevelTable::makeGame(double level) {
    const Row* r = find(level);
    if (!r) {
        engine::log("Level " + engine::formatNumber(level) + " is not on the map");
        return nullptr;
    }
    if (!r->makeGame) {
        engine::log("Level " + engine::formatNumber(level) + ": " + r->game + " not built yet");
        return nullptr;
    }
    return r->makeGame();
}

// Gives false and changes nothing for a level outside the table. An empty factory is accepted and
// makes makeInterlude return null for that level. The row's name stays, so the log goes on showing
// the old one.
bool LevelTable::setInterludeFactory(int level, InterludeFactory f) {
    Row* r = find(level);
    if (!r) return false;
    r->makeInterlude = std::move(f);
    return true;
}

bool LevelTable::setGameFactory(int level, GameFactory f) {
    Row* r = find(level);
    if (!r) return false;
    r->makeGame = std::move(f);
    return true;
}

// Assigns over the existing array, undoing replacements of both kinds in all rows at once;
// pointers from row stay valid.
void LevelTable::restoreDefaults() { table() = defaults(); }

}  // namespace objects
