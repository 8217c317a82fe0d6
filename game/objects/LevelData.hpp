#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Record;
}

namespace objects {

// The player's progress: per level whether it is unlocked, its best score and the stars that came
// with it, the level the map's flag stands at, and the total score. One instance over the record
// "saved_data". The game works on the copy in memory; the record is read by loadData and written
// only by saveData.
//
// Levels are whole numbers from 1 to 20; every operation ignores any other level (sets do
// nothing, gets give 0 or false).
class LevelData {
    struct SingletonEnforcer;  // defined in LevelData.cpp only: nobody else can make one

public:
    static constexpr int kLevels = 20;
    static constexpr const char* kRecordName = "saved_data";

    // Opens the record, reads nothing. Only getInstance can call it.
    explicit LevelData(const SingletonEnforcer&);
    ~LevelData();
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    static LevelData& getInstance();
    // Drops the instance: the next getInstance opens the record again with the start values in
    // memory (tests; a new save folder).
    static void resetInstance();

    // Reads the record into memory when it holds "level_1_unlocked". Each key is checked: a
    // missing one, one of the wrong type, a number that is not finite, or a flag that is not a
    // whole number from 1 to 20 gives that key its start value. Level 1 is always unlocked.
    void loadData();
    // Writes all 62 keys and flushes at once. A failed flush is logged; memory keeps the values
    // and the next save writes everything again.
    void saveData();
    bool lastSaveOk() const { return lastSaveOk_; }

    void unlockLevel(double level);  // unlocks it and moves the flag there (memory only)
    bool isLevelUnlocked(double level) const;
    double flagLocation() const { return flaglocation; }
    double getScore() const { return score; }
    void setScore(double _val);  // the total becomes the sum of the 20 best scores; _val is unused
    void setLevelScore(double _levelNum, double _val, double starsCount);
    double getLevelScore(double _levelNum) const;
    double getLevelStars(double _levelNum) const;
    void resetData();  // start values, then saveData
    void unlockAll();  // memory only

    // The record's keys, in the order they are written: for n = 1..20 "level_n_unlocked",
    // "score<n>", "starsCount<n>", then "flag" and "score".
    static const std::vector<std::string>& keys();
    static std::string unlockedKey(int n);  // "level_" + n + "_unlocked"
    static std::string scoreKey(int n);     // "score" + n
    static std::string starsKey(int n);     // "starsCount" + n

    const std::shared_ptr<engine::Record>& record() const { return record_; }

    // Memory, by key: the fields of the record, level n at index n - 1.
    std::array<bool, kLevels> levelUnlocked{};  // level_<n>_unlocked
    std::array<double, kLevels> levelScore{};   // score<n>
    std::array<double, kLevels> starsCount{};   // starsCount<n>
    double flaglocation = 1;                    // "flag"
    double score = 0;                           // "score"

private:
    void setStartValues();

    std::shared_ptr<engine::Record> record_;
    bool lastSaveOk_ = true;
};

}  // namespace objects
