// The desktop entry point: the engine's command line (window, or --headless with --script and
// --trace), the game's main object as the root.
#include <memory>

#include "engine/runtime/Main.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/LevelData.hpp"

int main(int argc, char** argv) {
    engine::AppInfo info;
    info.name = "zelvo";
    const int status = engine::runMain(argc, argv, info, [](engine::Application&) -> std::shared_ptr<engine::AppRoot> {
        return std::make_shared<ZelvoAndroidApp>();
    });
    // Nothing of the game may outlive the engine's own statics.
    ZelvoAndroidApp::releaseStatics();
    objects::LevelData::resetInstance();
    return status;
}
