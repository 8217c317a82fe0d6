/*
 * Checks the trace, a process-wide log in which each event is one line of frame number, kind and
 * optional detail. A trace is opened on a stream or a file, given the current frame with setFrame,
 * fed by direct writes, by log() and by a sound manager hooked up with traceSounds, and then
 * closed. Since this state is static and shared between tests, each test closes what it opened.
 * The number formatting used for details is tested at the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <cstdint>
#include <functional>
#include <limits>

#include "engine/audio/RecordingSoundManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/runtime/Trace.hpp"

namespace engine {
namespace {

TEST(Trace, LinesAreFrameKindDetail) {
    std::ostringstream out;
    Trace::openStream(out);
    Trace::setFrame(0);
    Trace::write("state", "MapState");
    // The frame number holds until it is set again, so the four lines that follow all carry 17.
    Trace::setFrame(17);
    Trace::save();
    Trace::write("volume", "bgm 0.5");
    log("Time Is Up");
    Trace::close();
    // After close neither log() nor write() may reach the stream, which here is a local that dies
    // with the test.
    log("not traced");
    Trace::write("sound", "lost");
    EXPECT_EQ(out.str(), "0 state MapState\n17 save\n17 volume bgm 0.5\n17 log Time Is Up\n");
}

// Every line is its frame, the kind and the detail, whatever their lengths.
TEST(Trace, LinesKeepTheirBytesAtAnyLength) {
    // Long enough to outgrow any small fixed line buffer, while the largest 64-bit frame number
    // below covers the longest prefix.
    const std::string longDetail(5000, 'x');
    const struct {
        std::uint64_t frame;
        const char* kind;
        std::string detail;
        std::string line;
    } cases[] = {
        {std::numeric_limits<std::uint64_t>::max(), "exit", "", "18446744073709551615 exit\n"},
        {7, "log", longDetail, "7 log " + longDetail + "\n"},
        {8, "log", " leading space", "8 log  leading space\n"},
        {9, "", "", "9 \n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        Trace::openStream(out);
        Trace::setFrame(c.frame);
        Trace::write(c.kind, c.detail);
        Trace::close();
        EXPECT_EQ(out.str(), c.line) << c.kind;
    }
}

// The sound lines as the end-to-end traces hold them, odd ids and groups included: an empty
// detail leaves no trailing space, a detail that starts with one keeps it.
TEST(Trace, SoundEventsReadAsTheirDescription) {
    using Manager = RecordingSoundManager;
    // act makes one call on a fresh manager, and line is the complete trace that call must leave.
    const struct {
        const char* what;
        std::function<void(Manager&)> act;
        const char* line;
    } cases[] = {
        {"play", [](Manager& m) { m.play("ButtonSfx"); }, "5 sound ButtonSfx\n"},
        {"stop", [](Manager& m) { m.stop("bgm"); }, "5 stop bgm\n"},
        {"volume", [](Manager& m) { m.setVolume("bgm", 0.5); }, "5 volume bgm 0.5\n"},
        {"whole volume", [](Manager& m) { m.setVolume("bgm", 1); }, "5 volume bgm 1\n"},
        {"clamped volume", [](Manager& m) { m.setVolume("bgm", -3); }, "5 volume bgm 0\n"},
        {"shortest volume", [](Manager& m) { m.setVolume("bgm", 0.1 + 0.2); },
         "5 volume bgm 0.30000000000000004\n"},
        {"mute", [](Manager& m) { m.muteGroup("SFX", true); }, "5 mute SFX on\n"},
        {"unmute", [](Manager& m) { m.muteGroup("BGM", false); }, "5 mute BGM off\n"},
        {"unnamed group", [](Manager& m) { m.muteGroup("", true); }, "5 mute  on\n"},
        {"unnamed sound", [](Manager& m) { m.play(""); }, "5 sound\n"},
        {"id with a space", [](Manager& m) { m.play("two words"); }, "5 sound two words\n"},
        {"unknown id", [](Manager& m) { m.play("NoSuchSfx"); },
         "5 log sound: unknown id \"NoSuchSfx\" (play)\n"},
    };
    for (const auto& c : cases) {
        Manager m;
        traceSounds(m);
        // The empty id and the one with a space are registered like ordinary sounds, so playing
        // them is traced as a sound; only "NoSuchSfx" is unknown and produces a log line instead.
        for (const char* id : {"bgm", "ButtonSfx", "", "two words"})
            m.registerSound(id, nullptr, 0.7, std::string(id) == "bgm" ? "BGM" : "SFX", 0);
        std::ostringstream out;
        // Opened after the registration, so that the output holds nothing but what act causes.
        Trace::openStream(out);
        Trace::setFrame(5);
        c.act(m);
        Trace::close();
        EXPECT_EQ(out.str(), c.line) << c.what;
    }
}

TEST(Trace, UnwritableFileIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Trace::open("/nonexistent-dir/trace.txt", &error));
    EXPECT_NE(error.find("/nonexistent-dir/trace.txt"), std::string::npos);
    // A refused open leaves no trace active, so later writes have nowhere to go.
    EXPECT_FALSE(Trace::active());
}

// A trace that cannot be written (a full disk) is lost: close says so once, with the reason.
TEST(Trace, LinesThatCannotBeWrittenMakeCloseFail) {
    // On Linux /dev/full opens normally but refuses every write with "no space left", so the
    // failure shows up only after open has succeeded.
    ASSERT_TRUE(Trace::open("/dev/full"));
    Trace::write("state", "TitleState");
    Trace::write("exit");
    std::string error;
    EXPECT_FALSE(Trace::close(&error));
    EXPECT_EQ(error, "cannot write the trace to /dev/full: No space left on device");
    // The next trace starts clean.
    std::ostringstream out;
    // The failure must not stick to the shared state: the same calls on a good stream write their
    // line and close reports success.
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

// The shortest digits that read back as the same double are used, so 0.7 stays "0.7" while 0.1 +
// 0.2 needs all its 17. Whole numbers get no exponent, even 1e20, and negative zero loses its
// sign.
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
