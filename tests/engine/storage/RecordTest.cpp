/*
 * Tests Record, a named set of boolean, number and text values kept as a JSON file in a save
 * folder. Record::open reads the file or hands back the record still alive under that name, set
 * changes memory only, and flush writes the file. A test that wants to see the disk contents must
 * therefore drop its handle before opening again. Much of the suite covers damaged files,
 * leftovers of interrupted saves and failing writes, where the old data must survive and one log
 * line must explain what happened. The base folder and the flush observer are static, so they are
 * reset after use.
 */
#include "engine/storage/Record.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "tests/support/LogCapture.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Record;

using testsupport::LogCapture;

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    // The stream closes on return, so the content is on disk before the caller opens a record.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every test gets its own save folder.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep runs side by side apart; the folder is cleared first
        // in case an earlier process with the same id left one.
        dir = fs::temp_directory_path() /
              ("zelvo-record-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Record::setBaseDir(dir.string());
    }
    void TearDown() override {
        Record::setBaseDir("");
        // Deleting entries needs write permission on the folder, so the owner's rights are given
        // back before the removal.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes the lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
};

TEST_F(RecordTest, EveryTypeRoundTripsThroughTheFile) {
    {
        // The record lives in this inner block so that it is gone before the second open. With a
        // handle still alive, open would return the same object and the file would never be read.
        auto r = Record::open("saved_data");
        EXPECT_EQ(r->path(), (dir / "saved_data.json").string());
        EXPECT_TRUE(r->keys().empty());
        r->set("level_1_unlocked", true);
        r->set("level_2_unlocked", false);
        r->set("score3", 600.0);
        r->set("starsCount3", 2);  // a whole number of another C++ type is still a number
        r->set("fraction", 0.1);
        r->set("negative", -1e300);
        // A string literal converts to bool more readily than to std::string in C++, so reading
        // these back as text also shows that set does not store them as true.
        r->set("name", "محمية");  // UTF-8 text
        r->set("empty", "");
        ASSERT_TRUE(r->flush());
    }
    auto r = Record::open("saved_data");
    // The keys come back sorted by name, not in the order they were set.
    EXPECT_EQ(r->keys(), (std::vector<std::string>{"empty", "fraction", "level_1_unlocked",
                                                   "level_2_unlocked", "name", "negative",
                                                   "score3", "starsCount3"}));
    EXPECT_EQ(r->boolean("level_1_unlocked"), true);
    EXPECT_EQ(r->boolean("level_2_unlocked"), false);
    EXPECT_EQ(r->number("score3"), 600.0);
    EXPECT_EQ(r->number("starsCount3"), 2.0);
    EXPECT_EQ(r->number("fraction"), 0.1);  // exactly: the file keeps every digit needed
    EXPECT_EQ(r->number("negative"), -1e300);
    EXPECT_EQ(r->text("name"), "محمية");
    EXPECT_EQ(r->text("empty"), "");
    EXPECT_EQ(r->type("score3"), Record::Type::Number);
    EXPECT_EQ(r->get("level_1_unlocked"), Record::Value(true));
}

TEST_F(RecordTest, ZeroAndFalseStayApartAndTypedReadsCheckTheType) {
    {
        auto r = Record::open("saved_data");
        r->set("zero", 0.0);
        r->set("no", false);
        // The text "0" must stay text: number("word") below gives nothing rather than converting
        // it.
        r->set("word", "0");
        ASSERT_TRUE(r->flush());
    }
    auto r = Record::open("saved_data");
    EXPECT_EQ(r->type("zero"), Record::Type::Number);
    EXPECT_EQ(r->type("no"), Record::Type::Boolean);
    EXPECT_EQ(r->type("word"), Record::Type::Text);
    // A typed read gives no value both for a missing key and for one of another type, and nothing
    // is converted. The get functions below return the caller's fallback in the same two cases.
    EXPECT_EQ(r->boolean("zero"), std::nullopt);
    EXPECT_EQ(r->number("no"), std::nullopt);
    EXPECT_EQ(r->number("word"), std::nullopt);
    EXPECT_EQ(r->text("zero"), std::nullopt);
    EXPECT_EQ(r->number("missing"), std::nullopt);
    EXPECT_EQ(r->getNumber("no", 7), 7);
    EXPECT_EQ(r->getBool("zero", true), true);
    EXPECT_EQ(r->getText("missing", "x"), "x");
    // A key changes type when written with another one.
    r->set("zero", true);
    EXPECT_EQ(r->boolean("zero"), true);
    EXPECT_EQ(r->number("zero"), std::nullopt);
}

TEST_F(RecordTest, RemoveAndHas) {
    auto r = Record::open("saved_data");
    r->set("flag", 3.0);
    EXPECT_TRUE(r->has("flag"));
    EXPECT_TRUE(r->remove("flag"));
    EXPECT_FALSE(r->has("flag"));
    // remove reports whether the key was there, so a second call returns false.
    EXPECT_FALSE(r->remove("flag"));
    ASSERT_TRUE(r->flush());
    // An emptied record is still written, as an empty object and a newline, and the file is not
    // deleted.
    EXPECT_EQ(readFile(dir / "saved_data.json"), "{}\n");
}

// Made before any record is opened, as the game's progress store is: its record is released at
// exit after everything the first open set up (AddressSanitizer shows a freed lookup there).
std::shared_ptr<Record> gHeldUntilExit;

TEST_F(RecordTest, ARecordHeldByAStaticUntilExitIsReleasedCleanly) {
    gHeldUntilExit = Record::open("held_until_exit");
    // While the static holds the record, opening the name again must return that very object.
    EXPECT_EQ(Record::open("held_until_exit"), gHeldUntilExit);
}

TEST_F(RecordTest, OpeningTheSameNameTwiceGivesTheSameRecord) {
    auto a = Record::open("saved_data");
    auto b = Record::open("saved_data");
    EXPECT_EQ(a, b);
    a->set("score", 5.0);
    // A value set through one handle is seen through the other at once, without a flush.
    EXPECT_EQ(b->number("score"), 5.0);
    EXPECT_NE(Record::open("other"), a);
}

TEST_F(RecordTest, UnknownEntriesAreHiddenButKeptAndDoNotSpoilTheRecord) {
    writeFile(dir / "saved_data.json",
              R"({"flag": 4, "list": [1, 2], "nothing": null, "nested": {"a": true}})");
    LogCapture log;
    auto r = Record::open("saved_data");
    // Values of a kind the record cannot hold are no damage, so nothing is logged and the file is
    // not moved aside.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(r->keys(), (std::vector<std::string>{"flag"}));
    EXPECT_FALSE(r->has("list"));
    EXPECT_EQ(r->get("nothing"), std::nullopt);
    EXPECT_EQ(r->number("flag"), 4.0);  // an integer in the file is a number
    // Changing a known key and saving must carry the hidden list, null and nested object over into
    // the new file.
    r->set("flag", 5.0);
    ASSERT_TRUE(r->flush());
    std::string text = readFile(dir / "saved_data.json");
    EXPECT_NE(text.find("\"list\""), std::string::npos);
    EXPECT_NE(text.find("\"nested\""), std::string::npos);
    EXPECT_NE(text.find("null"), std::string::npos);
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"saved_data.json"}));
}

TEST_F(RecordTest, ABadFileIsMovedAsideUnderAFreshNameEachTime) {
    // The first content passes its length, 17, because it holds zero bytes that would otherwise
    // end the string early. The array and the bare number are valid JSON, but only an object can
    // be a record.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17)},
        {"truncated", R"({"level_1_unlocked": true, "score1": 6)"},
        {"an array", R"([true, 600])"},
        {"a bare number", "600"},
        {"empty", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        writeFile(dir / "saved_data.json", c.content);
        LogCapture log;
        auto r = Record::open("saved_data");
        EXPECT_TRUE(r->keys().empty());
        ASSERT_EQ(log.lines.size(), 1u);
        // The suffix counts up past names already taken: the first case becomes bad-1, the second
        // bad-2, and so on to bad-5.
        std::string aside = "saved_data.json.bad-" + std::to_string(n);
        EXPECT_NE(log.lines[0].find(aside), std::string::npos) << log.lines[0];
        // Opening moves the bad file but writes no new one; that waits for a flush.
        EXPECT_FALSE(fs::exists(dir / "saved_data.json"));
        EXPECT_EQ(readFile(dir / aside), c.content);
        r.reset();  // the next open reads the file again
    }
    // Every earlier bad file is still there, untouched.
    EXPECT_EQ(readFile(dir / "saved_data.json.bad-1"), cases[0].content);
    EXPECT_EQ(filesInDir().size(), std::size(cases));
}

// A folder or a FIFO where the file should be: never opened (a FIFO would block the open for
// ever, a folder threw out of the read), moved aside whole, and the record starts empty.
TEST_F(RecordTest, SomethingThatIsNoFileIsMovedAsideWithoutOpeningIt) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
    } cases[] = {
        {"a folder",
         [](const fs::path& p) {
             fs::create_directories(p);
             // A file inside the folder shows, at the end of the test, that the folder was moved
             // with its contents.
             writeFile(p / "inside", "kept");
         },
         fs::file_type::directory},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         fs::file_type::fifo},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        c.make(dir / "saved_data.json");
        LogCapture log;
        auto r = Record::open("saved_data");
        EXPECT_TRUE(r->keys().empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(std::string("it is ") + c.what), std::string::npos) << log.lines[0];
        fs::path aside = dir / ("saved_data.json.bad-" + std::to_string(n));
        EXPECT_NE(log.lines[0].find(aside.filename().string()), std::string::npos) << log.lines[0];
        // Looks at the type of the entry without opening it, which matters for the FIFO, as
        // reading one would block.
        EXPECT_EQ(fs::symlink_status(aside).type(), c.type);
        r->set("level_1_unlocked", true);
        ASSERT_TRUE(r->flush());
        r.reset();
        EXPECT_EQ(Record::open("saved_data")->boolean("level_1_unlocked"), true);
        // Clears the name for the next case, since mkfifo fails if the path already exists.
        fs::remove(dir / "saved_data.json");
    }
    EXPECT_EQ(readFile(dir / "saved_data.json.bad-1" / "inside"), "kept");
}

// Saves killed between writing their temporary file and the rename leave one per run, each
// named after its pid; opening the record removes them all, and nothing else.
TEST_F(RecordTest, OpeningRemovesTemporaryFilesLeftByKilledSavesOfAnyRun) {
    writeFile(dir / "saved_data.json", R"({"score": 10})");
    // The process's own id is among the leftovers, because ids are reused and an earlier run may
    // have had the same one.
    const std::string pid = std::to_string(::getpid());
    const std::vector<std::string> leftovers = {"saved_data.json.tmp-1", "saved_data.json.tmp-31337",
                                                "saved_data.json.tmp-" + pid};
    for (const std::string& leftover : leftovers)
        writeFile(dir / leftover, R"({"score": 99})");
    // Not leftovers of this record's saves.
    const std::vector<std::string> others = {"other.json.tmp-12", "saved_data.json.tmp-",
                                             "saved_data.json.tmp-12x", "saved_data.json.bad-1"};
    for (const std::string& o : others) writeFile(dir / o, "x");

    LogCapture log;
    auto r = Record::open("saved_data");
    // The value comes from the real file; the 99 in the temporary files is discarded, as those
    // saves never finished.
    EXPECT_EQ(r->number("score"), 10.0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "record: removed 3 temporary files left by unfinished saves of \"saved_data\""}));
    std::vector<std::string> expected = others;
    expected.push_back("saved_data.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesInDir(), expected);
}

TEST_F(RecordTest, ARecordStartedAfterABadFileSavesNormally) {
    writeFile(dir / "saved_data.json", "{not json");
    writeFile(dir / "saved_data.json.bad-1", "an older bad file");
    auto r = Record::open("saved_data");
    // bad-1 is already taken, so the new bad file goes to bad-2 and the older one is not
    // overwritten.
    EXPECT_EQ(readFile(dir / "saved_data.json.bad-1"), "an older bad file");
    EXPECT_EQ(readFile(dir / "saved_data.json.bad-2"), "{not json");
    r->set("level_1_unlocked", true);
    ASSERT_TRUE(r->flush());
    r.reset();
    EXPECT_EQ(Record::open("saved_data")->boolean("level_1_unlocked"), true);
}

TEST_F(RecordTest, FlushIntoAMissingFolderFailsAndLogs) {
    Record::setBaseDir((dir / "not-there").string());
    auto r = Record::open("saved_data");
    r->set("score", 1.0);
    // Capturing starts after the open, so the single line counted below comes from the flush.
    LogCapture log;
    EXPECT_FALSE(r->flush());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("saved_data"), std::string::npos);
    // A base folder that was set explicitly is not created by a failed flush.
    EXPECT_FALSE(fs::exists(dir / "not-there"));
    // The values stay in memory for the next try.
    EXPECT_EQ(r->number("score"), 1.0);
}

TEST_F(RecordTest, FlushIntoAReadOnlyFolderFailsAndLeavesTheOldFile) {
    fs::path ro = dir / "ro";
    fs::create_directories(ro);
    writeFile(ro / "saved_data.json", R"({"score": 10})");
    // Read and search rights let the existing file be opened, but no new file can be created
    // beside it.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
    // Root writes through folder permissions; /proc/self refuses new files to anyone.
    bool permissionsHold = ::access(ro.c_str(), W_OK) != 0;
    fs::path folder = permissionsHold ? ro : fs::path("/proc/self");
    Record::setBaseDir(folder.string());
    auto r = Record::open("saved_data");
    if (permissionsHold) {
        // Only the read-only folder holds a saved file; with /proc/self the record starts without
        // a score.
        EXPECT_EQ(r->number("score"), 10.0);
    }
    r->set("score", 20.0);
    LogCapture log;
    EXPECT_FALSE(r->flush());
    EXPECT_EQ(log.lines.size(), 1u);
    // The rights are restored so that the file can be checked and the fixture can delete the
    // folder.
    fs::permissions(ro, fs::perms::owner_all);
    EXPECT_EQ(readFile(ro / "saved_data.json"), R"({"score": 10})");
}

// A write that fails half way (here: the file size limit) leaves the old file as it was and
// no temporary file behind.
TEST_F(RecordTest, AFailedFlushLeavesTheOldFileIntact) {
    auto r = Record::open("saved_data");
    r->set("score", 100.0);
    ASSERT_TRUE(r->flush());
    const std::string before = readFile(dir / "saved_data.json");
    // Twenty more numbers make the new file far longer than the 64 bytes allowed below, so the
    // write has to break off part way.
    for (int i = 1; i <= 20; ++i) r->set("score" + std::to_string(i), 1000.0 * i);

    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file size limit raises SIGXFSZ, which would end the process by default. When
    // it is ignored, the write just returns an error that flush can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copied from the old limits so that only the soft limit drops; with the hard limit unchanged,
    // the process may raise it again afterwards.
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    LogCapture log;
    // The limit applies to the whole process, so it is held for this one call, and the result is
    // checked after it has been lifted.
    bool ok = r->flush();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(log.lines.size(), 1u);
    // The temporary file takes the broken write, so the saved one must match byte for byte.
    EXPECT_EQ(readFile(dir / "saved_data.json"), before);
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"saved_data.json"}));
    // The next flush, with room again, writes everything.
    ASSERT_TRUE(r->flush());
    r.reset();
    EXPECT_EQ(Record::open("saved_data")->number("score20"), 20000.0);
}

TEST_F(RecordTest, NamesThatCannotBeFilesLiveInMemoryOnly) {
    // An empty name, a step out of the folder, a path separator and a leading dot. Such a record
    // has an empty path and works in memory, but flush returns false.
    for (const char* name : {"", "../escape", "a/b", ".hidden"}) {
        LogCapture log;
        auto r = Record::open(name);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->path().empty()) << name;
        r->set("k", true);
        EXPECT_EQ(r->boolean("k"), true);
        EXPECT_FALSE(r->flush());
        EXPECT_EQ(log.lines.size(), 2u) << name;  // one at open, one at the failed flush
    }
    // None of the four names may leave a file in the save folder.
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(RecordTest, TheFlushObserverHearsEveryOutcome) {
    std::vector<std::pair<std::string, bool>> seen;
    Record::setFlushObserver([&](const Record& r, bool ok) { seen.emplace_back(r.name(), ok); });
    auto r = Record::open("saved_data");
    // A record with nothing set is still written, and its success is reported.
    r->flush();
    Record::setBaseDir((dir / "missing").string());
    // The folder does not exist, so this flush fails, and the observer must hear of it as well.
    Record::open("other")->flush();
    // The observer is static and refers to the local list, so it has to be removed before the test
    // returns.
    Record::setFlushObserver(nullptr);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"saved_data", true},
                                                                {"other", false}}));
}

TEST_F(RecordTest, WithoutABaseDirRecordsLiveInThePlatformsFolderForTheGame) {
    // SDL creates the folder under XDG_DATA_HOME; point that here to leave the home alone.
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    // Undoes the fixture's folder, so that the record falls back to the platform's own one.
    Record::setBaseDir("");
    std::string f = Record::folder();
    auto r = Record::open("saved_data");
    r->set("flag", 2.0);
    // The result is kept and checked only after the environment variable is back to its old value,
    // or unset if it was empty or absent.
    bool ok = r->flush();
    if (oldXdg.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    // The folder path ends in a slash, as SDL returns it, so a file name can be appended directly.
    EXPECT_EQ(f, (dir / "zelvo" / "zelvo").string() + "/");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fs::exists(dir / "zelvo" / "zelvo" / "saved_data.json"));
}

}  // namespace
