// The progress store over the record "saved_data": its 62 keys, round trips, what a damaged
// record turns into, the level guards and a save that cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "engine/core/Log.hpp"
#include "engine/storage/Record.hpp"
#include "game/objects/LevelData.hpp"
#include "tests/game/support/GameHarness.hpp"

namespace {

using objects::LevelData;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// Every test gets its own temporary folder, a fresh set of game globals over it, and two
// listeners: one collects log lines, the other the outcome of each flush. Both listeners capture
// this fixture, so TearDown has to take them off before the fixture dies.
class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetGameGlobals(dir.path());
        sink = engine::debuglog::addSink([this](const std::string& l) { log.push_back(l); });
        engine::Record::setFlushObserver([this](const engine::Record&, bool ok) { flushes.push_back(ok); });
    }
    void TearDown() override {
        // Both callbacks hold a pointer to this fixture; left in place, a later flush or log line
        // would push into vectors that no longer exist.
        engine::Record::setFlushObserver({});
        engine::debuglog::removeSink(sink);
        gametest::resetGameGlobals("");
    }
    // A new store over the same folder, as at the next start of the game.
    LevelData& restart() {
        // Dropping the instance forces the next getInstance to build a new one. The tests copy
        // what they want to compare into a Snapshot first and go on with the returned reference,
        // not with one taken before the call.
        LevelData::resetInstance();
        return LevelData::getInstance();
    }
    std::string path() const { return dir.file("saved_data.json"); }
    Json onDisk() const { return Json::parse(gametest::readFile(path())); }
    bool logged(const std::string& prefix) const {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a starts-with test that does not scan the rest.
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    gametest::TempDir dir{"zelvo-progress"};
    engine::debuglog::SinkId sink = 0;
    std::vector<std::string> log;
    // One entry per flush, in order: true when it was written, false when it failed. Tests use its
    // length as well, to show that a load or a restart flushes nothing.
    std::vector<bool> flushes;
};

// A copy of the whole progress, by value, so it outlives the store it came from. The defaulted
// comparison is exact, doubles included: a value that changed in its last bit on the way to disk
// and back makes two snapshots differ.
struct Snapshot {
    // Indexed from 0 while levels count from 1: level 4 is scores[3], level 7 is stars[6].
    std::array<bool, 20> unlocked;
    std::array<double, 20> scores, stars;
    double flag, total;
    static Snapshot of(const LevelData& d) {
        return {d.levelUnlocked, d.levelScore, d.starsCount, d.flaglocation, d.score};
    }
    bool operator==(const Snapshot&) const = default;
};

// Reads through the accessors, so it also covers how level numbers map to the stored arrays.
void expectStartValues(const LevelData& d) {
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_EQ(d.isLevelUnlocked(n), n == 1);
        EXPECT_EQ(d.getLevelScore(n), 0);
        EXPECT_EQ(d.getLevelStars(n), 0);
    }
    EXPECT_EQ(d.flagLocation(), 1);
    EXPECT_EQ(d.getScore(), 0);
}

// Progress as the game makes it: score-screen saves and map unlocks.
void midGame(LevelData& d) {
    // Each unlock moves the flag along, so going upwards leaves it at 5.
    for (int n = 2; n <= 5; ++n) d.unlockLevel(n);
    d.setLevelScore(1, 600, 3);
    d.setLevelScore(2, 1500, 5);
    d.setLevelScore(3, 0.1 + 0.2, 1);  // a real that must come back bit for bit
    d.setLevelScore(4, 2400, 4);
    // The argument does not become the total; the call adds up the level scores, so it comes after
    // them. Here that gives about 4500.3.
    d.setScore(0);
}

// Fills every key with something other than its start value, apart from level 1, which is open
// anyway. Most of the scores are fractions such as 333.33..., which test exact storage, and the
// unlock of level 20 fixes where the flag ends up.
void everything(LevelData& d) {
    d.unlockAll();
    for (int n = 1; n <= 20; ++n) d.setLevelScore(n, 1000.0 * n / 3.0, 5);
    d.unlockLevel(20);
    d.setScore(-1);
}

TEST_F(Progress, AFirstStartHasOnlyLevelOneAndTheFlagThere) {
    LevelData& d = LevelData::getInstance();
    EXPECT_EQ(&d, &LevelData::getInstance());
    d.loadData();
    expectStartValues(d);
    EXPECT_FALSE(fs::exists(path()));  // the constructor and a load write nothing
    EXPECT_TRUE(flushes.empty());
}

TEST_F(Progress, ASavedRecordHoldsAll62KeysAndLoadsBackExactly) {
    const std::vector<std::pair<const char*, std::function<void(LevelData&)>>> fixtures = {
        {"fresh", [](LevelData&) {}}, {"mid-game", midGame}, {"everything", everything}};
    for (const auto& [name, make] : fixtures) {
        SCOPED_TRACE(name);
        LevelData& d = restart();
        make(d);
        // Taken before the save and the restart, because it has to be compared with a different
        // instance later.
        const Snapshot before = Snapshot::of(d);
        d.saveData();
        EXPECT_TRUE(d.lastSaveOk());

        Json j = onDisk();
        ASSERT_TRUE(j.is_object());
        // Three keys for each of the 20 levels (unlocked, score, stars) make 60; the flag and the
        // total make 62.
        EXPECT_EQ(j.size(), 62u);
        ASSERT_EQ(LevelData::keys().size(), 62u);
        for (const auto& key : LevelData::keys()) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(j.contains(key));
            // True for the level_N_unlocked keys, which must be booleans. The key named "flag" is
            // not one of them: it holds a level number.
            const bool isFlag = key.find("_unlocked") != std::string::npos;
            EXPECT_EQ(j[key].is_boolean(), isFlag);
            EXPECT_EQ(j[key].is_number(), !isFlag);
        }
        EXPECT_EQ(j["level_1_unlocked"], true);
        EXPECT_EQ(j["flag"], before.flag);

        LevelData& again = restart();
        expectStartValues(again);  // memory starts afresh until the load
        again.loadData();
        EXPECT_EQ(Snapshot::of(again), before);
    }
    // One flush for each of the three fixtures, all written; the restarts and loads in between add
    // none.
    EXPECT_EQ(flushes, std::vector<bool>(3, true));
}

// Whatever is passed to setScore, the total is summed again from the level scores: 250 + 600 =
// 850, and after level 1 drops to 100, 700.
TEST_F(Progress, TheTotalIsAlwaysTheSumOfTheTwentyBestScores) {
    LevelData& d = LevelData::getInstance();
    d.setLevelScore(1, 250, 2);
    d.setLevelScore(3, 600, 2);
    d.setScore(12345);
    EXPECT_EQ(d.getScore(), 850);
    EXPECT_EQ(d.getLevelScore(3), 600);
    EXPECT_EQ(d.getLevelStars(3), 2);
    d.setLevelScore(1, 100, 1);  // a lower score with fewer stars is the caller's business
    d.setScore(0);
    EXPECT_EQ(d.getScore(), 700);
}

TEST_F(Progress, LevelsOutsideOneToTwentyAreIgnored) {
    LevelData& d = LevelData::getInstance();
    midGame(d);
    const Snapshot before = Snapshot::of(d);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Below the range, above it, not whole, and not finite. 2.5 would become level 2 if it were
    // merely truncated, and NaN fails every ordered comparison, so a check for "too small or too
    // large" alone would let it pass.
    for (double bad : {0.0, -1.0, 21.0, 2.5, 100.0, nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        d.unlockLevel(bad);
        d.setLevelScore(bad, 999, 5);
        EXPECT_FALSE(d.isLevelUnlocked(bad));
        EXPECT_EQ(d.getLevelScore(bad), 0);
        EXPECT_EQ(d.getLevelStars(bad), 0);
    }
    // Comparing everything also shows that a rejected unlock leaves the flag alone.
    EXPECT_EQ(Snapshot::of(d), before);
    // The edges are levels.
    d.unlockLevel(20);
    EXPECT_TRUE(d.isLevelUnlocked(20));
    EXPECT_EQ(d.flagLocation(), 20);
    d.setLevelScore(20, 70, 1);
    EXPECT_EQ(d.getLevelScore(20), 70);
}

TEST_F(Progress, UnlockingALevelAlreadyOpenStillMovesTheFlag) {
    LevelData& d = LevelData::getInstance();
    midGame(d);
    ASSERT_EQ(d.flagLocation(), 5);
    d.unlockLevel(2);
    EXPECT_EQ(d.flagLocation(), 2);
    EXPECT_TRUE(d.isLevelUnlocked(5));
    EXPECT_FALSE(fs::exists(path()));  // memory only; the map saves
}

// The record is valid JSON with usable values, yet nothing of it is taken. What counts is that the
// key level_1_unlocked is there, not its value: the damage table below has a record where it is
// false, and that one loads.
TEST_F(Progress, ARecordWithoutLevelOneIsNotLoaded) {
    gametest::writeFile(path(), R"({"level_2_unlocked": true, "flag": 2, "score2": 500, "score": 500})");
    LevelData& d = LevelData::getInstance();
    d.loadData();
    expectStartValues(d);
}

// One row of the damage table: apply spoils the saved JSON, and expect makes the matching change
// to the snapshot taken before, so all fields it leaves alone must come back unchanged.
struct Damage {
    const char* what;
    std::function<void(Json&)> apply;
    std::function<void(Snapshot&)> expect;  // from the saved values to what a load gives
};

TEST_F(Progress, ADamagedKeyGetsItsStartValueAndEveryOtherKeyIsKept) {
    // The flag must be a whole level from 1 to 20, with 20 as the accepted edge. Other keys are
    // checked for their type only: nine stars stay, but the number 1 is not taken for true and
    // "2400" not for a number. A bad total becomes 0 and is not summed again on load. Level 1 is
    // open after a load even if the record says false.
    const std::vector<Damage> table = {
        {"flag 0", [](Json& j) { j["flag"] = 0; }, [](Snapshot& s) { s.flag = 1; }},
        {"flag 25", [](Json& j) { j["flag"] = 25; }, [](Snapshot& s) { s.flag = 1; }},
        {"flag 2.5", [](Json& j) { j["flag"] = 2.5; }, [](Snapshot& s) { s.flag = 1; }},
        {"flag -3", [](Json& j) { j["flag"] = -3; }, [](Snapshot& s) { s.flag = 1; }},
        {"flag as text", [](Json& j) { j["flag"] = "5"; }, [](Snapshot& s) { s.flag = 1; }},
        {"flag 20", [](Json& j) { j["flag"] = 20; }, [](Snapshot& s) { s.flag = 20; }},
        {"score4 as text", [](Json& j) { j["score4"] = "2400"; }, [](Snapshot& s) { s.scores[3] = 0; }},
        {"level_1_unlocked false", [](Json& j) { j["level_1_unlocked"] = false; }, [](Snapshot&) {}},
        {"level_3_unlocked as a number", [](Json& j) { j["level_3_unlocked"] = 1; },
         [](Snapshot& s) { s.unlocked[2] = false; }},
        {"starsCount7 missing", [](Json& j) { j.erase("starsCount7"); }, [](Snapshot& s) { s.stars[6] = 0; }},
        {"starsCount2 null", [](Json& j) { j["starsCount2"] = nullptr; }, [](Snapshot& s) { s.stars[1] = 0; }},
        {"score as an array", [](Json& j) { j["score"] = Json::array({1, 2}); }, [](Snapshot& s) { s.total = 0; }},
        {"odd stars are kept", [](Json& j) { j["starsCount3"] = 9; }, [](Snapshot& s) { s.stars[2] = 9; }},
    };
    for (const Damage& c : table) {
        SCOPED_TRACE(c.what);
        LevelData& d = restart();
        everything(d);
        // Moves the flag from 20 to 7, so that it differs both from the start value 1 and from the
        // 20 that one row writes.
        d.unlockLevel(7);
        d.saveData();
        Snapshot want = Snapshot::of(d);
        Json j = onDisk();
        c.apply(j);
        gametest::writeFile(path(), j.dump());
        c.expect(want);

        // The restart comes after the file is changed, so the load sees the damaged text and not
        // values still held by the old store.
        LevelData& loaded = restart();
        loaded.loadData();
        EXPECT_EQ(Snapshot::of(loaded), want);
        EXPECT_TRUE(loaded.isLevelUnlocked(1));

        // Written back, the record keeps every valid value and all 62 keys.
        loaded.saveData();
        LevelData& reread = restart();
        reread.loadData();
        EXPECT_EQ(Snapshot::of(reread), want);
        EXPECT_EQ(onDisk().size(), 62u);
    }
}

// JSON has no way to write NaN or infinity, so these values cannot come in through the file as in
// the table above; they are put straight into the open record.
TEST_F(Progress, NumbersThatAreNotFiniteAreRejected) {
    LevelData& d = LevelData::getInstance();
    midGame(d);
    d.saveData();
    Snapshot want = Snapshot::of(d);
    // The store's record is the same object while it is open.
    auto record = engine::Record::open(LevelData::kRecordName);
    ASSERT_EQ(record, d.record());
    record->set("score2", std::numeric_limits<double>::quiet_NaN());
    record->set("flag", std::numeric_limits<double>::infinity());
    record->set("starsCount1", -std::numeric_limits<double>::infinity());
    // Reads the record in memory, without a save in between. The three spoiled keys fall back to
    // their start values, and the total stays as it was although score2 is now 0.
    d.loadData();
    want.scores[1] = 0;
    want.flag = 1;
    want.stars[0] = 0;
    EXPECT_EQ(Snapshot::of(d), want);
}

TEST_F(Progress, AGarbageFileIsKeptAsideAndTheGameStartsAfresh) {
    const std::string garbage = "{\"level_1_unlocked\": tru\x01\x02 not json at all";
    gametest::writeFile(path(), garbage);
    LevelData& d = LevelData::getInstance();
    d.loadData();
    expectStartValues(d);
    // The old bytes are compared here and again after the save below, which must write a new file
    // and not touch the one set aside.
    EXPECT_EQ(gametest::readFile(dir.file("saved_data.json.bad-1")), garbage);

    d.setLevelScore(1, 300, 2);
    d.setScore(0);
    d.saveData();
    EXPECT_TRUE(d.lastSaveOk());
    EXPECT_EQ(onDisk()["score1"], 300);
    EXPECT_EQ(gametest::readFile(dir.file("saved_data.json.bad-1")), garbage);
}

TEST_F(Progress, AFailedSaveIsLoggedAndMemoryKeepsTheNewValues) {
    const std::string later = dir.file("not-yet");
    engine::Record::setBaseDir(later);  // a folder that does not exist: the flush fails
    // The restart is needed for the new folder to count: the store opens its record there from now
    // on, so path() does not point at this test's file.
    LevelData& d = restart();
    d.setLevelScore(2, 500, 3);
    d.setScore(0);
    d.unlockLevel(3);
    d.saveData();
    EXPECT_FALSE(d.lastSaveOk());
    EXPECT_TRUE(logged("LevelData: the progress could not be written"));
    EXPECT_EQ(d.getLevelScore(2), 500);
    EXPECT_EQ(d.getScore(), 500);
    EXPECT_EQ(d.flagLocation(), 3);
    d.loadData();  // the record in memory kept what was set
    EXPECT_EQ(d.getLevelScore(2), 500);

    // The next save writes everything again.
    fs::create_directories(later);
    d.saveData();
    EXPECT_TRUE(d.lastSaveOk());
    // The load between the two saves did not flush.
    EXPECT_EQ(flushes, (std::vector<bool>{false, true}));
    Json j = Json::parse(gametest::readFile(later + "/saved_data.json"));
    EXPECT_EQ(j.size(), 62u);
    EXPECT_EQ(j["score2"], 500);
    EXPECT_EQ(j["flag"], 3);
    EXPECT_EQ(j["level_3_unlocked"], true);
}

// No saveData follows the reset, so the values read back show that resetData writes by itself. The
// save before it matters: it put level 2 on disk as open, which the last check must find turned to
// false.
TEST_F(Progress, ResetDataSavesTheStartValues) {
    LevelData& d = LevelData::getInstance();
    everything(d);
    d.saveData();
    d.resetData();
    expectStartValues(d);
    LevelData& again = restart();
    again.loadData();
    expectStartValues(again);
    EXPECT_EQ(onDisk()["level_2_unlocked"], false);
}

}  // namespace

namespace {

// In a run of the game, every save is a line of the trace, a failed one too.
TEST(ProgressInTheRun, EverySaveIsASaveLineInTheTrace) {
    gametest::GameHarness h;
    ASSERT_TRUE(h.bootToMainMenu());
    EXPECT_EQ(h.count("save"), 0);  // start-up and the title only read
    auto& d = LevelData::getInstance();
    d.setLevelScore(1, 100, 1);
    d.setScore(0);
    d.saveData();
    EXPECT_EQ(h.count("save"), 1);
    EXPECT_TRUE(fs::exists(h.savedDataPath()));

    // With its folder gone, the record has nowhere to be written and the next save fails.
    fs::remove_all(h.saveDir());
    d.saveData();
    EXPECT_FALSE(d.lastSaveOk());
    EXPECT_EQ(h.count("save failed"), 1);
    EXPECT_EQ(h.count("log LevelData: the progress could not be written; it is kept in memory"), 1);
    EXPECT_EQ(d.getLevelScore(1), 100);
}

// A folder or a FIFO where the record should be: the title still opens with the start values
// (a folder used to end the run with an uncaught exception, a FIFO to block it for ever), and
// the first save writes a fresh record beside the one moved aside.
TEST(ProgressInTheRun, ARecordThatIsNoFileIsMovedAsideAndTheGameStartsAfresh) {
    for (bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        gametest::GameHarness::Options o;
        // The harness must not start yet: the folder or FIFO has to be in place before the game
        // first reads its record.
        o.start = false;
        gametest::GameHarness h(o);
        if (fifo)
            ASSERT_EQ(::mkfifo(h.savedDataPath().c_str(), 0644), 0);
        else
            fs::create_directories(h.savedDataPath());
        h.start();
        ASSERT_TRUE(h.bootToMainMenu());
        EXPECT_EQ(h.count("log record: cannot read " + h.savedDataPath() + ": it is " +
                          (fifo ? "a FIFO" : "a folder") + "; moved to " + h.savedDataPath() +
                          ".bad-1, starting empty"),
                  1);
        auto& d = LevelData::getInstance();
        EXPECT_TRUE(d.isLevelUnlocked(1));
        EXPECT_FALSE(d.isLevelUnlocked(2));
        d.setLevelScore(1, 100, 1);
        d.saveData();
        EXPECT_TRUE(d.lastSaveOk());
        EXPECT_TRUE(fs::is_regular_file(h.savedDataPath()));
        // Looks at the type without opening the entry, since opening a FIFO to read would wait for
        // a writer. The type also shows that the thing itself was moved aside, not replaced by a
        // file.
        EXPECT_EQ(fs::symlink_status(h.savedDataPath() + ".bad-1").type(),
                  fifo ? fs::file_type::fifo : fs::file_type::directory);
    }
}

}  // namespace
