/*
 * Turns script text into a list of commands and plays that list against a ScriptHost. parseScript
 * cuts the text into lines and checks each command's arguments; loadScriptFile reads a file in
 * front of it and reduces either kind of failure to one string. beforeFrame then works as a small
 * state machine: pc_ is the current command, while started_ and count_ carry its progress from one
 * call to the next.
 */
#include "engine/runtime/Script.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/ReadFile.hpp"

namespace engine {
namespace {

// Carriage returns count as blanks, so a file with CRLF line ends gives the same tokens as one
// with LF.
std::vector<std::string> tokens(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // Blanks at the end of the line leave j equal to i, and no empty token may come out of
        // that.
        if (j > i) out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole token has to be used up: "12x" stops at the x and is refused, as is a value too large
// for T.
template <class T>
bool integer(const std::string& s, T& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also reads "inf" and "nan"; the isfinite test keeps them out of tap coordinates.
bool real(const std::string& s, double& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

}  // namespace

std::string ScriptError::message() const {
    if (line <= 0) return why;
    return "script:" + std::to_string(line) + ": " + why;
}

std::optional<ScriptError> parseScript(std::string_view text, std::vector<ScriptCommand>& out) {
    // After an error, out still holds the commands parsed before the bad line.
    out.clear();
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The cut comes before the command is known, so a tap-text argument cannot contain '#'
        // either.
        if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        auto t = tokens(raw);
        if (t.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto err = [&](std::string why) { return ScriptError{lineNo, std::move(why)}; };
        const std::string& cmd = t[0];
        const size_t nargs = t.size() - 1;
        auto arity = [&](size_t lo, size_t hi, const char* form) -> std::optional<ScriptError> {
            if (nargs < lo || nargs > hi) return err("usage: " + std::string(form));
            return std::nullopt;
        };
        ScriptCommand c;
        c.line = lineNo;
        if (cmd == "wait") {
            if (auto e = arity(1, 1, "wait FRAMES")) return e;
            c.kind = ScriptCommand::Kind::Wait;
            if (!integer(t[1], c.frames) || c.frames < 0)
                return err("bad number of frames '" + t[1] + "'");
        } else if (cmd == "tap") {
            if (auto e = arity(2, 2, "tap X Y")) return e;
            c.kind = ScriptCommand::Kind::Tap;
            if (!real(t[1], c.x)) return err("bad number '" + t[1] + "'");
            if (!real(t[2], c.y)) return err("bad number '" + t[2] + "'");
        } else if (cmd == "tap-on") {
            if (auto e = arity(1, 1, "tap-on NAME")) return e;
            c.kind = ScriptCommand::Kind::TapOn;
            c.arg = t[1];
        } else if (cmd == "tap-text") {
            // No upper limit here, since each further word belongs to the text.
            if (nargs == 0) return err("usage: tap-text TEXT");
            c.kind = ScriptCommand::Kind::TapText;
            // The rest of the line as it stands, inner spaces kept, ends trimmed.
            std::string_view rest = raw.substr(raw.find("tap-text") + std::string_view("tap-text").size());
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
            c.arg = std::string(rest);
        } else if (cmd == "key") {
            if (auto e = arity(1, 1, "key CODE")) return e;
            c.kind = ScriptCommand::Kind::Key;
            if (!integer(t[1], c.keyCode)) return err("bad key code '" + t[1] + "'");
        } else if (cmd == "shot") {
            if (auto e = arity(1, 1, "shot FILE.png")) return e;
            c.kind = ScriptCommand::Kind::Shot;
            c.arg = t[1];
        } else if (cmd == "until-state") {
            if (auto e = arity(1, 2, "until-state CLASS [FRAMES]")) return e;
            c.kind = ScriptCommand::Kind::UntilState;
            c.arg = t[1];
            c.frames = kDefaultUntilStateFrames;
            // t[2] exists only when nargs is 2; the short circuit guards the access and otherwise
            // leaves the default in place.
            if (nargs == 2 && (!integer(t[2], c.frames) || c.frames < 0))
                return err("bad number of frames '" + t[2] + "'");
        } else if (cmd == "quit") {
            if (auto e = arity(0, 0, "quit")) return e;
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            return err("unknown command '" + cmd + "'");
        }
        out.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return std::nullopt;
}

bool loadScriptFile(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
    std::string text;
    if (readFile(path, text, &error) != ReadStatus::Ok) {
        // Relies on readFile's message starting with "cannot read ": those 12 characters are
        // dropped so the new prefix does not repeat them.
        error = "cannot read script " + error.substr(std::string_view("cannot read ").size());
        return false;
    }
    if (auto e = parseScript(text, out)) {
        error = e->message();
        return false;
    }
    return true;
}

// A non-empty why kept in error_ makes every later beforeFrame return Failed without touching the
// host again.
ScriptRunner::Next ScriptRunner::fail(const ScriptCommand& c, std::string why) {
    error_ = {c.line, std::move(why)};
    pc_ = cmds_.size();
    return Next::Failed;
}

ScriptRunner::Next ScriptRunner::beforeFrame(ScriptHost& host) {
    if (!error_.why.empty()) return Next::Failed;
    while (pc_ < cmds_.size()) {
        const ScriptCommand& c = cmds_[pc_];
        // Both progress fields must be reset with the step forward, or the following wait or
        // until-state would start with this command's count.
        auto next = [&] {
            ++pc_;
            started_ = false;
            count_ = 0;
        };
        switch (c.kind) {
            case ScriptCommand::Kind::Wait:
                // "wait 2" loads 2, then returns RunFrame on two calls; the third moves on to the
                // next command within the same call. "wait 0" costs no frame.
                if (!started_) {
                    started_ = true;
                    count_ = c.frames;
                }
                if (count_ > 0) {
                    --count_;
                    return Next::RunFrame;
                }
                next();
                break;
            case ScriptCommand::Kind::Tap:
                host.tap(c.x, c.y);
                // Step on before returning: the host delivers the tap in the frame about to run,
                // and the next call must not send it again.
                next();
                return Next::RunFrame;
            case ScriptCommand::Kind::TapOn: {
                auto b = host.boundsOf(c.arg);
                // The lookup happens once, with no waiting, so the object must already be visible
                // when the command is reached.
                if (!b) return fail(c, "no visible object named '" + c.arg + "' on the stage");
                host.tap(b->x + b->width / 2, b->y + b->height / 2);
                next();
                return Next::RunFrame;
            }
            case ScriptCommand::Kind::TapText: {
                auto b = host.boundsOfText(c.arg);
                if (!b) return fail(c, "no visible text '" + c.arg + "' on the stage");
                host.tap(b->x + b->width / 2, b->y + b->height / 2);
                next();
                return Next::RunFrame;
            }
            case ScriptCommand::Kind::Key:
                host.keyDown(c.keyCode);
                next();
                return Next::RunFrame;
            case ScriptCommand::Kind::Shot: {
                std::string why;
                if (!host.screenshot(c.arg, why)) return fail(c, why);
                next();
                // Leaves the switch, not the loop, so the next command runs before any frame
                // passes.
                break;
            }
            case ScriptCommand::Kind::UntilState: {
                std::string now = host.currentStateName();
                // The state is tested before the limit, so one reached in the last permitted frame
                // still counts. With a limit of 2, two calls run a frame and the third either
                // matches or fails.
                if (now == c.arg) {
                    next();
                    break;
                }
                if (count_ >= c.frames)
                    return fail(c, "state " + c.arg + " not reached after " +
                                       std::to_string(c.frames) + " frames (current: " +
                                       (now.empty() ? "none" : now) + ")");
                ++count_;
                return Next::RunFrame;
            }
            case ScriptCommand::Kind::Quit:
                // Skips whatever follows, so later calls also return Finished.
                pc_ = cmds_.size();
                return Next::Finished;
        }
    }
    return Next::Finished;
}

}  // namespace engine
