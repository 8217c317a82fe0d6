/*
 * Keeps the player's progress in plain arrays and copies it to and from a stored record only when
 * loadData or saveData is called. Level arguments pass through LevelTable::levelOf, whose 0 means
 * "no such level", and level n then sits at index n - 1. The setters change memory alone, so a
 * finished level needs setLevelScore, then setScore to renew the total, then saveData to keep
 * both.
 */
#include "game/objects/LevelData.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/storage/Record.hpp"
#include "game/objects/LevelTable.hpp"

namespace objects {

// The constructor has to be public for make_unique, but it asks for this private type, which code
// outside the class cannot name.
struct LevelData::SingletonEnforcer {};

// levelOf checks against the table's count while the arrays are sized by the store's; if the two
// differed, a level accepted there could index past the end here.
static_assert(LevelData::kLevels == LevelTable::kLevels, "the store keeps every level of the table");

namespace {
std::unique_ptr<LevelData>& instanceSlot() {
    static std::unique_ptr<LevelData> slot;
    return slot;
}

bool finite(double v) { return std::isfinite(v); }
}  // namespace

// The start values are needed even before a load: the members' own initialisers leave level 1
// locked.
LevelData::LevelData(const SingletonEnforcer&) : record_(engine::Record::open(kRecordName)) {
    setStartValues();
}

LevelData::~LevelData() = default;

LevelData& LevelData::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<LevelData>(SingletonEnforcer{});
    return *slot;
}

// References taken from getInstance earlier dangle after this, and unsaved progress is lost.
void LevelData::resetInstance() { instanceSlot().reset(); }

std::string LevelData::unlockedKey(int n) { return "level_" + std::to_string(n) + "_unlocked"; }
std::string LevelData::scoreKey(int n) { return "score" + std::to_string(n); }
std::string LevelData::starsKey(int n) { return "starsCount" + std::to_string(n); }

const std::vector<std::string>& LevelData::keys() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> k;
        for (int n = 1; n <= kLevels; ++n) {
            k.push_back(unlockedKey(n));
            k.push_back(scoreKey(n));
            k.push_back(starsKey(n));
        }
        k.push_back("flag");
        k.push_back("score");
        return k;
    }();
    return all;
}

void LevelData::setStartValues() {
    levelUnlocked.fill(false);
    levelUnlocked[0] = true;
    levelScore.fill(0);
    starsCount.fill(0);
    flaglocation = 1;
    score = 0;
}

void LevelData::loadData() {
    const engine::Record& r = *record_;
    // This key marks a record that has been saved before. Without it memory stays exactly as it
    // is, which is not the same as a reset.
    if (!r.has("level_1_unlocked")) return;

    auto boolean = [&](const std::string& key, bool start) {
        if (auto v = r.boolean(key)) return *v;
        engine::log("LevelData: " + key + " is not a Boolean, kept " + (start ? "true" : "false"));
        return start;
    };
    auto number = [&](const std::string& key, double start) {
        // Infinity and NaN are refused because a single one among the level scores would spoil the
        // sum made by setScore.
        if (auto v = r.number(key); v && finite(*v)) return *v;
        engine::log("LevelData: " + key + " is not a number, kept its start value");
        return start;
    };

    for (int n = 1; n <= kLevels; ++n) {
        levelUnlocked[n - 1] = boolean(unlockedKey(n), n == 1);
        levelScore[n - 1] = number(scoreKey(n), 0);
        starsCount[n - 1] = number(starsKey(n), 0);
    }
    // The map stands its flag on a level button: only a level it has.
    double flag = number("flag", 1);
    // Fractions fail as well as numbers out of range: 2.5 and 21 both give 0 here and put the flag
    // back on level 1.
    if (LevelTable::levelOf(flag) == 0) {
        engine::log("LevelData: flag " + std::to_string(flag) + " is not a level, kept 1");
        flag = 1;
    }
    flaglocation = flag;
    score = number("score", 0);
    // Level 1 can always be played: the map's frontier starts there.
    if (!levelUnlocked[0]) engine::log("LevelData: level_1_unlocked was false, set true");
    levelUnlocked[0] = true;
}

void LevelData::saveData() {
    engine::Record& r = *record_;
    for (int n = 1; n <= kLevels; ++n) {
        r.set(unlockedKey(n), levelUnlocked[n - 1]);
        r.set(scoreKey(n), levelScore[n - 1]);
        r.set(starsKey(n), starsCount[n - 1]);
    }
    r.set("flag", flaglocation);
    r.set("score", score);
    lastSaveOk_ = r.flush();
    if (!lastSaveOk_) engine::log("LevelData: the progress could not be written; it is kept in memory");
}

// The flag follows the last call, not the highest level: unlocking 7 and then 3 leaves it at 3,
// with both unlocked.
void LevelData::unlockLevel(double level) {
    const int n = LevelTable::levelOf(level);
    if (n == 0) return;
    levelUnlocked[n - 1] = true;
    flaglocation = n;
}

bool LevelData::isLevelUnlocked(double level) const {
    const int n = LevelTable::levelOf(level);
    return n != 0 && levelUnlocked[n - 1];
}

// Adds up from zero each time, so repeated calls cannot count a level twice: scores of 100 and 250
// give 350 however often it runs.
void LevelData::setScore(double) {
    score = 0;
    for (double s : levelScore) score += s;
}

// Overwrites without comparing, so a lower score replaces a higher one; keeping the best is up to
// the caller. The total is not touched.
void LevelData::setLevelScore(double _levelNum, double _val, double stars) {
    const int n = LevelTable::levelOf(_levelNum);
    if (n == 0) return;
    levelScore[n - 1] = _val;
    starsCount[n - 1] = stars;
}

double LevelData::getLevelScore(double _levelNum) const {
    const int n = LevelTable::levelOf(_levelNum);
    return n == 0 ? 0 : levelScore[n - 1];
}

double LevelData::getLevelStars(double _levelNum) const {
    const int n = LevelTable::levelOf(_levelNum);
    return n == 0 ? 0 : starsCount[n - 1];
}

// Replaces the stored progress too, not just the copy in memory.
void LevelData::resetData() {
    setStartValues();
    saveData();
}

// Leaves the flag, scores and stars as they are.
void LevelData::unlockAll() { levelUnlocked.fill(true); }

}  // namespace objects
