#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/Application.hpp"
#include "engine/runtime/CommandLine.hpp"

namespace engine {

// Makes the game's root object; called once the application, its output and its sound manager
// exist (so it may read app.scaleFactor(), app.assetsDir(), app.platform()).
using RootFactory = std::function<std::shared_ptr<AppRoot>(Application& app)>;

struct AppInfo {
    std::string name = "zelvo";  // program name in messages, window title
    std::string version = "0.1.0";
    bool needsAssets = true;     // refuse to start without an asset folder
};

// The desktop entry point: parses the command line, sets up the trace, the seed, the save folder,
// the platform and the back end (window or headless), runs the script if there is one, and
// returns the process status: 0 when the run ends (closed window, end of script, `quit`, or the
// game's exitNow, which writes "exit" to the trace), 1 when a script cannot go on or a file or
// folder is missing, 2 for bad arguments. Every error is one line on standard error.
//
// Without --assets the asset folder is "assets" beside the binary or one level up, if there.
int runMain(int argc, char** argv, const AppInfo& info, const RootFactory& makeRoot);
int runMain(int argc, char** argv, std::string_view name, const RootFactory& makeRoot);

// The same, from an already parsed command line (for tests).
int runApplication(const CommandLine& options, const AppInfo& info, const RootFactory& makeRoot);

}  // namespace engine
