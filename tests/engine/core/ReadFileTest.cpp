/*
 * Checks that reading a path ends in a status, for ordinary files as well as for missing paths,
 * folders, pipes and devices. A table gives each kind of path a function that creates it, the
 * expected status and content, and a piece of the error text. One loop creates each path in a
 * scratch folder and reads it through both overloads, text and bytes.
 */
#include "engine/core/ReadFile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::ReadStatus;

class ReadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. A folder left under a reused id is cleared first.
        dir = fs::temp_directory_path() / ("zelvo-readfile-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Whatever sits at the path, the read comes back (a FIFO without a writer would block an
// ordinary open for ever; a folder made the stream read throw).
TEST_F(ReadFileTest, EveryKindOfPathGivesAStatusAndOneLine) {
    // The explicit length of 7 keeps the NUL in fifth place and the CR LF after it; a read that
    // stopped at the NUL or translated line ends would give other content.
    const std::string bytes("\x89PNG\0\r\n", 7);
    const struct {
        const char* what;
        std::function<fs::path(const fs::path&)> make;
        ReadStatus status;
        std::string content;
        const char* says;  // part of the error line
    } cases[] = {
        {"a file",
         [&](const fs::path& d) {
             std::ofstream(d / "f", std::ios::binary) << bytes;
             return d / "f";
         },
         ReadStatus::Ok, bytes, ""},
        {"an empty file",
         [](const fs::path& d) {
             // The unnamed stream creates the file and closes it at the end of the statement, so
             // an empty file exists before the path is returned.
             std::ofstream(d / "e");
             return d / "e";
         },
         ReadStatus::Ok, "", ""},
        {"nothing", [](const fs::path& d) { return d / "none"; }, ReadStatus::Missing, "",
         "No such file"},
        {"a file as a folder on the way",
         [&](const fs::path& d) {
             // A regular file stands where a folder is needed, so the system reports a different
             // error than for a plain missing name, yet the status is the same.
             std::ofstream(d / "f2") << "x";
             return d / "f2" / "inside";
         },
         ReadStatus::Missing, "", "Not a directory"},
        {"a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "sub");
             return d / "sub";
         },
         ReadStatus::NotAFile, "", "it is a folder"},
        {"a FIFO",
         [](const fs::path& d) {
             ::mkfifo((d / "pipe").c_str(), 0644);
             return d / "pipe";
         },
         ReadStatus::NotAFile, "", "it is a FIFO"},
        {"a device", [](const fs::path&) { return fs::path("/dev/zero"); }, ReadStatus::NotAFile, "",
         "it is a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = c.make(dir);
        for (bool asBytes : {false, true}) {
            std::string error = "untouched";
            // Both outputs start with old content, so the comparisons below also show that a
            // failed read leaves them empty.
            std::string text = "old";
            std::vector<std::uint8_t> raw = {1, 2};
            ReadStatus s = asBytes ? engine::readFile(p.string(), raw, &error)
                                   : engine::readFile(p.string(), text, &error);
            EXPECT_EQ(s, c.status);
            if (asBytes)
                EXPECT_EQ(std::string(raw.begin(), raw.end()), c.content);
            else
                EXPECT_EQ(text, c.content);
            if (c.status == ReadStatus::Ok) {
                // Success must not write to the error string, not even to clear it.
                EXPECT_EQ(error, "untouched");
            } else {
                EXPECT_NE(error.find(p.string()), std::string::npos) << error;
                EXPECT_NE(error.find(c.says), std::string::npos) << error;
                EXPECT_EQ(error.find('\n'), std::string::npos);
            }
        }
    }
}

}  // namespace
