#include "game/Screens/MapState.hpp"

#include "engine/runtime/Application.hpp"
#include "game/Screens/ToolsScreen.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"

namespace Screens {

void MapState::initialize() {
    State::initialize();
    if (auto* app = engine::Application::instance()) app->setStageSize(320, 480);
    bg = objects::clipNamed("MapBg");
    bg->play(true);
    addChild(bg);
    if (auto& tools = ZelvoAndroidApp::toolsScreen) {
        tools->reInitTools();
        tools->showScreen(true);
    }
}

}  // namespace Screens
