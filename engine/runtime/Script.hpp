#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Geometry.hpp"

namespace engine {

// A run script: one command a line, '#' starts a comment, blank lines are skipped.
//   wait N                    let N frames pass
//   tap X Y                   a touch that begins and ends at a logical point (one frame)
//   tap-on NAME               the same at the centre of the topmost visible object named NAME
//   tap-text TEXT             the same at the centre of the topmost visible text showing exactly
//                             TEXT (the rest of the line, spaces kept): a label's board is found
//                             by what it says, where the deal decides which board that is
//   key CODE                  a key-down with the runtime's key code (16777238 = Back; one frame)
//   shot FILE.png             the current frame as a PNG (no frame passes)
//   until-state CLASS [N]     let frames pass until CLASS is the current state; fail after N
//                             frames (default 600)
//   quit                      end the run (so does the end of the script)
struct ScriptCommand {
    enum class Kind { Wait, Tap, TapOn, TapText, Key, Shot, UntilState, Quit };
    Kind kind = Kind::Quit;
    int line = 0;          // 1-based line in the file
    std::int64_t frames = 0;  // wait, until-state
    double x = 0, y = 0;   // tap
    int keyCode = 0;       // key
    std::string arg;       // tap-on name, tap-text text, shot file, until-state class
};

inline constexpr std::int64_t kDefaultUntilStateFrames = 600;

struct ScriptError {
    int line = 0;  // 0 = not about one line (the file itself)
    std::string why;
    // "script:LINE: why"
    std::string message() const;
};

// Parses the whole script; stops at the first bad line.
std::optional<ScriptError> parseScript(std::string_view text, std::vector<ScriptCommand>& out);
// Reads and parses a file. On failure `error` is one line: "cannot read script FILE: why"
// or "script:LINE: why".
bool loadScriptFile(const std::string& path, std::vector<ScriptCommand>& out, std::string& error);

// What the runner needs from the running application.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void tap(double x, double y) = 0;  // stage coordinates, delivered in the next frame
    virtual void keyDown(int code) = 0;        // delivered in the next frame
    // Bounds on the stage of the topmost visible object with that name, if there is one.
    virtual std::optional<Rect> boundsOf(const std::string& name) = 0;
    // Bounds on the stage of the topmost visible text showing exactly that text, if any.
    virtual std::optional<Rect> boundsOfText(const std::string& text) = 0;
    virtual std::string currentStateName() = 0;
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
};

class ScriptRunner {
public:
    enum class Next { RunFrame, Finished, Failed };

    explicit ScriptRunner(std::vector<ScriptCommand> commands) : cmds_(std::move(commands)) {}

    // Called before every frame: carries out commands until one needs a frame to pass.
    Next beforeFrame(ScriptHost& host);
    const ScriptError& error() const { return error_; }

private:
    Next fail(const ScriptCommand& c, std::string why);
    std::vector<ScriptCommand> cmds_;
    size_t pc_ = 0;
    bool started_ = false;     // the command at pc_ has begun (wait, until-state)
    std::int64_t count_ = 0;   // frames left (wait) or frames waited (until-state)
    ScriptError error_;
};

}  // namespace engine
