#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the desktop binary was asked to do:
//   NAME [--scale 1|2] [--window WxH] [--fullscreen] [--save-dir DIR] [--assets DIR] [--seed N]
//        [--headless] [--script FILE] [--trace FILE] [--arch NAME] [--verbose] [--help] [--version]
// Options take their value as the next argument or after '=' (--scale=2).
struct CommandLine {
    std::optional<int> scale;              // 1 or 2; absent = chosen from the output size
    std::optional<int> windowWidth, windowHeight;
    bool fullscreen = false;
    std::string saveDir;                   // empty = the default place of the record
    std::string assetsDir;                 // empty = the default asset folder
    std::optional<std::uint64_t> seed;
    bool headless = false;
    std::string scriptPath;
    std::string tracePath;                 // "-" = standard output
    std::string arch;                      // empty = the real architecture
    bool verbose = false;
    bool help = false;
    bool version = false;
};

struct CommandLineResult {
    CommandLine options;
    std::string error;  // one line, empty when the arguments were good
    bool ok() const { return error.empty(); }
};

// Parses argv[1..argc-1]. Never exits, never prints.
CommandLineResult parseCommandLine(int argc, const char* const* argv);
CommandLineResult parseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string usageText(std::string_view program);

// Exit statuses of the desktop binary.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a script that cannot go on, a missing file or folder
inline constexpr int kExitUsage = 2;    // bad arguments

}  // namespace engine
