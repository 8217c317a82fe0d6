/*
 * Tests a small script language in two halves: parseScript turns text into ScriptCommand entries
 * that remember their source line, and ScriptRunner plays these against a ScriptHost. The runner
 * is asked before each frame whether to run one, finish or fail, and does its taps, keys and
 * screenshots through the host inside that call. FakeHost logs those requests and drive adds a
 * "frame" entry for each frame granted, so one list shows the exact order of actions and frames.
 * Errors from both halves read "script:LINE: reason".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "engine/runtime/Script.hpp"

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptParse, CommandsCommentsAndBlankLines) {
    std::vector<ScriptCommand> cmds;
    auto err = parseScript(
        "# a comment\n"
        "wait 3\n"
        "\n"
        "  tap 10.5 -2   # trailing comment\r\n"
        "tap-on goButton\n"
        "key 16777238\n"
        "shot out/a.png\n"
        "until-state SecondState\n"
        "until-state MapState 50\n"
        "quit",
        cmds);
    ASSERT_FALSE(err) << err->message();
    ASSERT_EQ(cmds.size(), 8u);
    EXPECT_EQ(cmds[0].kind, Kind::Wait);
    EXPECT_EQ(cmds[0].frames, 3);
    EXPECT_EQ(cmds[0].line, 2);
    EXPECT_EQ(cmds[1].kind, Kind::Tap);
    EXPECT_DOUBLE_EQ(cmds[1].x, 10.5);
    EXPECT_DOUBLE_EQ(cmds[1].y, -2);
    EXPECT_EQ(cmds[1].line, 4);
    EXPECT_EQ(cmds[2].kind, Kind::TapOn);
    EXPECT_EQ(cmds[2].arg, "goButton");
    EXPECT_EQ(cmds[3].keyCode, 16777238);
    EXPECT_EQ(cmds[4].arg, "out/a.png");
    // The frame limit of until-state is optional; without one the shared default is stored at
    // parse time, so the runner needs no special case.
    EXPECT_EQ(cmds[5].frames, kDefaultUntilStateFrames);
    EXPECT_EQ(cmds[6].frames, 50);
    EXPECT_EQ(cmds[7].kind, Kind::Quit);
    EXPECT_EQ(cmds[7].line, 10);
}

struct BadLine {
    const char* text;
    int line;
    const char* mentions;
    // Names a failing case by its script text and expected line in gtest's output.
    friend void PrintTo(const BadLine& b, std::ostream* os) {
        *os << ::testing::PrintToString(std::string(b.text)) << " fails on line " << b.line;
    }
};

class ScriptParseBad : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptParseBad, SaysWhereAndWhy) {
    std::vector<ScriptCommand> cmds;
    auto err = parseScript(GetParam().text, cmds);
    ASSERT_TRUE(err);
    // The line is checked both as a field and as the message prefix, since callers may use either.
    EXPECT_EQ(err->line, GetParam().line);
    const std::string msg = err->message();
    EXPECT_EQ(msg.rfind("script:" + std::to_string(GetParam().line) + ": ", 0), 0u) << msg;
    EXPECT_NE(msg.find(GetParam().mentions), std::string::npos) << msg;
    EXPECT_EQ(msg.find('\n'), std::string::npos);
}

// Wrong values are quoted back, while a wrong number of arguments is answered with the command's
// usage, such as "wait FRAMES". Command names are case sensitive, "nan" is no coordinate, and "1x"
// fails because the whole word must be a number. A comment after tap-text leaves it without text,
// so that is a usage error too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptParseBad,
    ::testing::Values(BadLine{"wait 1\ntapp 3 4\n", 2, "unknown command 'tapp'"},
                      BadLine{"wait x", 1, "'x'"}, BadLine{"wait -1", 1, "'-1'"},
                      BadLine{"wait 2.5", 1, "'2.5'"}, BadLine{"wait", 1, "wait FRAMES"},
                      BadLine{"wait 1 2", 1, "wait FRAMES"}, BadLine{"#c\n\ntap 1", 3, "tap X Y"},
                      BadLine{"tap 1 y", 1, "'y'"}, BadLine{"tap nan 1", 1, "'nan'"},
                      BadLine{"key back", 1, "'back'"}, BadLine{"tap-on", 1, "tap-on NAME"},
                      BadLine{"tap-text   # only a comment", 1, "tap-text TEXT"},
                      BadLine{"shot", 1, "shot FILE"},
                      BadLine{"until-state A 1x", 1, "'1x'"},
                      BadLine{"until-state", 1, "until-state CLASS"},
                      BadLine{"quit now", 1, "quit"}, BadLine{"WAIT 1", 1, "'WAIT'"}));

TEST(ScriptParse, UnreadableFileIsOneLine) {
    // A folder opened as a stream read as an empty script, which ran nothing and passed.
    const std::string folder = std::string(ZELVO_SOURCE_DIR) + "/tests/e2e/scripts";
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {"/nonexistent/dir/x.script", "No such file or directory"},
        {folder, "it is a folder"},
        {"/dev/null", "it is a device"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(loadScriptFile(c.path, cmds, error)) << c.path;
        // The whole message is compared: path first, then the reason, which differs for a missing
        // path, a folder and a device.
        EXPECT_EQ(error, "cannot read script " + c.path + ": " + c.why);
    }
}

// Records what the runner asks for; frames are counted by the test loop.
struct FakeHost : ScriptHost {
    std::vector<std::string> log;
    std::map<std::string, Rect> objects;
    std::map<std::string, Rect> texts;
    std::string state;
    bool shotOk = true;
    void tap(double x, double y) override {
        // Coordinates are cut to whole numbers to keep the log easy to compare, so a fraction
        // would not show up here.
        log.push_back("tap " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    }
    void keyDown(int code) override { log.push_back("key " + std::to_string(code)); }
    std::optional<Rect> boundsOf(const std::string& n) override {
        auto it = objects.find(n);
        // An empty result is how the host says that nothing has this name; the runner turns it
        // into a failure.
        if (it == objects.end()) return std::nullopt;
        return it->second;
    }
    std::optional<Rect> boundsOfText(const std::string& t) override {
        auto it = texts.find(t);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    std::string currentStateName() override { return state; }
    bool screenshot(const std::string& path, std::string& error) override {
        // The request is logged before the outcome is decided, so a failed shot still appears in
        // the log.
        log.push_back("shot " + path);
        if (!shotOk) error = "cannot write " + path;
        return shotOk;
    }
};

std::vector<ScriptCommand> parsed(const char* text) {
    std::vector<ScriptCommand> cmds;
    auto err = parseScript(text, cmds);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_FALSE(err);
    return cmds;
}

// Runs the script; every frame the runner asks for is logged as "frame", and `onFrame`
// may change the host between frames.
ScriptRunner::Next drive(ScriptRunner& r, FakeHost& host, int maxFrames = 10000,
                         std::function<void(int)> onFrame = {}) {
    // Plays the part of the main loop: asks the runner, then counts a frame as run. Reaching
    // maxFrames returns RunFrame, which tells a script that is still waiting from one that
    // finished or failed.
    for (int frame = 1; frame <= maxFrames; ++frame) {
        auto next = r.beforeFrame(host);
        if (next != ScriptRunner::Next::RunFrame) return next;
        host.log.push_back("frame");
        if (onFrame) onFrame(frame);
    }
    return ScriptRunner::Next::RunFrame;
}

TEST(ScriptRunner, InputTakesOneFrameWaitTakesNShotNone) {
    FakeHost host;
    // The centre of this box is (100 + 40/2, 200 + 20/2) = (120, 210), the point the tap-on below
    // must hit.
    host.objects["go"] = {100, 200, 40, 20};
    ScriptRunner r(parsed("wait 2\ntap 5 6\nshot a.png\ntap-on go\nkey 13\nwait 0\nquit\nwait 5"));
    EXPECT_EQ(drive(r, host), ScriptRunner::Next::Finished);
    // wait 2 gives two frames, and the taps and the key are each followed by one. The shot is
    // taken with no frame of its own, so the next tap comes straight after it. wait 0 adds
    // nothing, and quit ends the script before wait 5 is reached.
    std::vector<std::string> want{"frame",   "frame",  "tap 5 6",   "frame",  "shot a.png",
                                  "tap 120 210", "frame", "key 13", "frame"};
    EXPECT_EQ(host.log, want);
}

TEST(ScriptRunner, UntilStateWaitsThenGoesOn) {
    FakeHost host;
    host.state = "TitleState";
    ScriptRunner r(parsed("until-state MapState 10\nkey 1"));
    // The state changes after the fourth frame, so the runner sees it when asked for the fifth and
    // moves on to the key in that same call.
    auto next = drive(r, host, 100, [&](int frame) {
        if (frame == 4) host.state = "MapState";
    });
    EXPECT_EQ(next, ScriptRunner::Next::Finished);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "frame"), 5);  // 4 waiting + the key
}

TEST(ScriptRunner, UntilStateAlreadyThereTakesNoFrame) {
    FakeHost host;
    host.state = "MapState";
    // The state is compared before the frame limit is applied, so even a limit of 0 succeeds when
    // the state is already there.
    ScriptRunner r(parsed("until-state MapState 0"));
    EXPECT_EQ(drive(r, host), ScriptRunner::Next::Finished);
    EXPECT_TRUE(host.log.empty());
}

TEST(ScriptRunner, UntilStateFailsAfterItsFrames) {
    FakeHost host;
    host.state = "TitleState";
    ScriptRunner r(parsed("wait 1\nuntil-state MapState 3\nkey 1"));
    EXPECT_EQ(drive(r, host), ScriptRunner::Next::Failed);
    // One frame from the wait and three from until-state; the key after it must not run.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "frame"), 1 + 3);
    const std::string msg = r.error().message();
    EXPECT_EQ(msg.rfind("script:2: ", 0), 0u) << msg;
    EXPECT_NE(msg.find("MapState"), std::string::npos);
    EXPECT_NE(msg.find("TitleState"), std::string::npos);
    // Once failed it stays failed.
    EXPECT_EQ(r.beforeFrame(host), ScriptRunner::Next::Failed);
}

TEST(ScriptRunner, TapOnMissingNameFailsWithoutATap) {
    FakeHost host;
    ScriptRunner r(parsed("wait 1\n\ntap-on nothing"));
    EXPECT_EQ(drive(r, host), ScriptRunner::Next::Failed);
    EXPECT_EQ(r.error().line, 3);
    EXPECT_NE(r.error().why.find("'nothing'"), std::string::npos);
    // The one frame belongs to the wait; the failed lookup neither taps nor asks for a frame.
    EXPECT_EQ(host.log, std::vector<std::string>{"frame"});
}

TEST(ScriptParse, TapTextTakesTheRestOfTheLineWithItsSpaces) {
    // The spaces after the command, the blanks before the "#" and the carriage return are dropped,
    // but the two spaces between the words are kept, because the text must match what is shown.
    auto cmds = parsed("tap-text   \xd8\xa8\xd8\xb5\xd8\xb1\xd9\x8c  \xd8\xad\xd8\xa7\xd8\xaf\xd9\x91\xd9\x8c \t# the answer\r\ntap-text x");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, Kind::TapText);
    EXPECT_EQ(cmds[0].arg, "\xd8\xa8\xd8\xb5\xd8\xb1\xd9\x8c  \xd8\xad\xd8\xa7\xd8\xaf\xd9\x91\xd9\x8c");
    EXPECT_EQ(cmds[1].arg, "x");
}

TEST(ScriptRunner, TapTextTapsTheCentreOfThatTextOrFails) {
    FakeHost host;
    // The fake looks texts up whole, so "two words" is found and "two" is not. That makes the
    // second command fail after the first has tapped the centre, (120, 210).
    host.texts["two words"] = Rect{100, 200, 40, 20};
    ScriptRunner r(parsed("tap-text two words\ntap-text two"));
    EXPECT_EQ(drive(r, host), ScriptRunner::Next::Failed);
    EXPECT_EQ(r.error().message(), "script:2: no visible text 'two' on the stage");
    EXPECT_EQ(host.log, (std::vector<std::string>{"tap 120 210", "frame"}));
}

TEST(ScriptRunner, FailedShotStopsTheScript) {
    FakeHost host;
    host.shotOk = false;
    ScriptRunner r(parsed("shot /x/y.png\nwait 1"));
    EXPECT_EQ(drive(r, host), ScriptRunner::Next::Failed);
    // The host's own error text becomes the reason, behind the line prefix.
    EXPECT_EQ(r.error().message(), "script:1: cannot write /x/y.png");
}

}  // namespace
}  // namespace engine
