#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/runtime/Trace.hpp"

namespace engine {
namespace {

TEST(Trace, LinesAreFrameKindDetail) {
    std::ostringstream out;
    Trace::openStream(out);
    Trace::setFrame(0);
    Trace::write("state", "MapState");
    Trace::setFrame(17);
    Trace::save();
    Trace::write("volume", "bgm 0.5");
    log("Time Is Up");
    Trace::close();
    log("not traced");
    Trace::write("sound", "lost");
    EXPECT_EQ(out.str(), "0 state MapState\n17 save\n17 volume bgm 0.5\n17 log Time Is Up\n");
}

TEST(Trace, UnwritableFileIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Trace::open("/nonexistent-dir/trace.txt", &error));
    EXPECT_NE(error.find("/nonexistent-dir/trace.txt"), std::string::npos);
    EXPECT_FALSE(Trace::active());
}

// A trace that cannot be written (a full disk) is lost: close says so once, with the reason.
TEST(Trace, LinesThatCannotBeWrittenMakeCloseFail) {
    ASSERT_TRUE(Trace::open("/dev/full"));
    Trace::write("state", "TitleState");
    Trace::write("exit");
    std::string error;
    EXPECT_FALSE(Trace::close(&error));
    EXPECT_EQ(error, "cannot write the trace to /dev/full: No space left on device");
    // The next trace starts clean.
    std::ostringstream out;
    Trace::openStream(out);
    Trace::setFrame(0);
    Trace::write("exit");
    EXPECT_TRUE(Trace::close(&error));
    EXPECT_EQ(out.str(), "0 exit\n");
}

TEST(Trace, FileGetsEveryLineAtOnce) {
    const std::string path = std::string(ZELVO_BINARY_DIR) + "/runtime_trace_test.txt";
    ASSERT_TRUE(Trace::open(path));
    Trace::setFrame(3);
    Trace::write("exit");
    std::ifstream in(path);  // readable before close: lines are flushed as written
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "3 exit");
    Trace::close();
    std::remove(path.c_str());
}

TEST(FormatNumber, ShortestFormWholeNumbersPlain) {
    EXPECT_EQ(formatNumber(0.5), "0.5");
    EXPECT_EQ(formatNumber(600), "600");
    EXPECT_EQ(formatNumber(0.7), "0.7");
    EXPECT_EQ(formatNumber(-2.25), "-2.25");
    EXPECT_EQ(formatNumber(-0.0), "0");
    EXPECT_EQ(formatNumber(1e20), "100000000000000000000");
    EXPECT_EQ(formatNumber(0.1 + 0.2), "0.30000000000000004");
}

}  // namespace
}  // namespace engine
