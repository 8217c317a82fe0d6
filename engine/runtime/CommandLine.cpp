/*
 * Turns program arguments into a CommandLineResult and supplies the help text. The argv overload
 * copies everything after the program name into strings and passes them to the vector overload,
 * which walks them once from left to right, splits `--name=value` and compares the name with the
 * known options. The first bad argument ends the walk with its message in `error`, while options
 * stored before it stay in the result. A repeated option overwrites its earlier value.
 */
#include "engine/runtime/CommandLine.hpp"

#include <charconv>
#include <limits>

namespace engine {
namespace {

// Succeeds only when the whole text is one number that fits T: "12px" stops at 'p' and fails, and
// so do a leading space, a '+' and an overflow. `out` may already have been written when the
// result is false, as with "12px", so callers must test the result first.
template <class T>
bool parseInt(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // A null entry becomes an empty string, which the other overload then reports as an unexpected
    // argument.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return parseCommandLine(args);
}

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    CommandLine& o = r.options;
    auto fail = [&](std::string why) {
        r.error = std::move(why);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Only names with two dashes are split, at the first '=': `--save-dir=a=b` gives the value
        // "a=b", while `-h=1` stays whole and ends as an unknown option.
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
            }
        }
        // Guards options without a value. `--headless=` is refused as well, because an empty
        // inline value still counts as present.
        auto flag = [&]() {
            if (inlineValue) {
                r.error = "option " + arg + " takes no value";
                return false;
            }
            return true;
        };
        // Takes the inline value if there is one, otherwise the next argument. Advancing `i` here
        // keeps the loop from reading that argument again as an option. It is taken even if it
        // starts with a dash, which is what lets `--trace -` work.
        auto value = [&](std::string& v) {
            if (inlineValue) {
                v = *inlineValue;
            } else if (i + 1 < args.size()) {
                v = args[++i];
            } else {
                r.error = "option " + arg + " needs a value";
                return false;
            }
            // Refusing empty values in both forms keeps an empty string in the options meaning
            // "not given".
            if (v.empty()) {
                r.error = "option " + arg + " needs a value";
                return false;
            }
            return true;
        };
        std::string v;
        if (arg == "--scale") {
            if (!value(v)) return r;
            int s = 0;
            if (!parseInt(v, s) || (s != 1 && s != 2))
                return fail("--scale must be 1 or 2, not '" + v + "'");
            o.scale = s;
        } else if (arg == "--window") {
            if (!value(v)) return r;
            auto x = v.find_first_of("xX");
            int w = 0, h = 0;
            // For "640x960" the separator is at 3, giving "640" and "960". The npos test must come
            // first because both substr calls depend on it. "640x" leaves an empty height and
            // "640x960x2" leaves "960x2", and parseInt rejects both.
            if (x == std::string::npos || !parseInt(std::string_view(v).substr(0, x), w) ||
                !parseInt(std::string_view(v).substr(x + 1), h) || w <= 0 || h <= 0 ||
                w > 16384 || h > 16384)
                return fail("--window must be WIDTHxHEIGHT in pixels (for example 640x960), not '" +
                            v + "'");
            // Width and height are set together, so later code can test the width alone.
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (arg == "--fullscreen") {
            if (!flag()) return r;
            o.fullscreen = true;
        } else if (arg == "--save-dir") {
            if (!value(o.saveDir)) return r;
        } else if (arg == "--assets") {
            if (!value(o.assetsDir)) return r;
        } else if (arg == "--seed") {
            if (!value(v)) return r;
            std::uint64_t s = 0;
            // The unsigned type makes from_chars reject "-1", and a number above 64 bits fails
            // too.
            if (!parseInt(v, s)) return fail("--seed must be a whole number >= 0, not '" + v + "'");
            o.seed = s;
        } else if (arg == "--headless") {
            if (!flag()) return r;
            o.headless = true;
        } else if (arg == "--script") {
            if (!value(o.scriptPath)) return r;
        } else if (arg == "--trace") {
            if (!value(o.tracePath)) return r;
        } else if (arg == "--arch") {
            if (!value(o.arch)) return r;
        } else if (arg == "--verbose") {
            if (!flag()) return r;
            o.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            if (!flag()) return r;
            o.help = true;
        } else if (arg == "--version") {
            if (!flag()) return r;
            o.version = true;
        } else if (arg.rfind("-", 0) == 0 && arg.size() > 1) {
            return fail("unknown option '" + arg + "' (see --help)");
        } else {
            return fail("unexpected argument '" + arg + "' (see --help)");
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (o.fullscreen && o.windowWidth) return fail("--fullscreen and --window exclude each other");
    return r;
}

std::string usageText(std::string_view program) {
    std::string p(program);
    return "usage: " + p +
           " [options]\n"
           "  --scale 1|2        asset scale (default: 2 when the output is at least 640x960)\n"
           "  --window WxH       window size in pixels (the stage is stretched over it)\n"
           "  --fullscreen       cover the whole screen\n"
           "  --save-dir DIR     where the saved record lives\n"
           "  --assets DIR       the packaged asset folder\n"
           "  --seed N           seed of the random source\n"
           "  --headless         no window, no audio device; frames run as fast as they can\n"
           "  --script FILE      run the commands of FILE (wait, tap, tap-on, key, shot,\n"
           "                     until-state, quit)\n"
           "  --trace FILE       write one line per event to FILE ('-' = standard output)\n"
           "  --arch NAME        report NAME as the processor architecture (e.g. ARM)\n"
           "  --verbose          echo the debug log on standard error\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}

}  // namespace engine
