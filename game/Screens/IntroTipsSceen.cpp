/*
 * Shows the pages by moving one clip from label to label, with btnsCounter holding the current
 * page number. Each trigger of the next button runs onNextClicked(), and on page 3 that button
 * gives way to a start button whose trigger runs runGame().
 */
#include "game/Screens/IntroTipsSceen.hpp"

#include "engine/runtime/Application.hpp"
#include "game/Screens/MapState.hpp"
#include "game/Screens/ToolsScreen.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"

namespace Screens {

void IntroTipsSceen::initialize() {
    State::initialize();
    if (auto* app = engine::Application::instance()) app->setStageSize(320, 480);
    btnsCounter = 1;
    if (auto& tools = ZelvoAndroidApp::toolsScreen) {
        tools->setX(320 - tools->width());
        tools->showScreen(false);
    }
    _kavo = ZelvoAndroidApp::kavo;

    nextBtn = std::make_shared<engine::Button>(objects::textureNamed("introNextBtn"));
    nextBtn->setName("nextBtn");
    bg = objects::clipNamed("IntroTips");
    addChild(bg);  // not played: page 1
    addChild(nextBtn);
    nextBtn->setPivot(nextBtn->upState()->width() / 2, nextBtn->upState()->height() / 2);
    nextBtn->setPosition(320 / 2.0, 480 / 2.0 + 120);
    // The id is kept because onNextClicked() needs it to take this listener off on the last page.
    nextListener_ = nextBtn->addEventListener(engine::events::kTriggered, [this](engine::Event&) { onNextClicked(); });
}

void IntroTipsSceen::onNextClicked() {
    // Counts from 1, so the first tap gives 2 and the second 3; a call beyond that changes the
    // counter but no page.
    btnsCounter += 1;
    if (btnsCounter == 2) {
        bg->gotoAndStop("two");
    } else if (btnsCounter == 3) {
        bg->gotoAndStop("three");
        nextBtn->removeEventListener(engine::events::kTriggered, nextListener_);
        nextBtn->setVisible(false);
        startBtn = std::make_shared<engine::Button>(objects::textureNamed("startGame"));
        startBtn->setName("runGame");
        startBtn->setPivot(startBtn->upState()->width() / 2, startBtn->upState()->height() / 2);
        // Both pivots are at the centre, so the two buttons share a middle, (160, 360), even if
        // their textures differ in size.
        startBtn->setPosition(nextBtn->x(), nextBtn->y());
        addChild(startBtn);
        startBtn->addEventListener(engine::events::kTriggered, [this](engine::Event&) { runGame(); });
    }
}

void IntroTipsSceen::runGame() {
    if (auto* app = engine::Application::instance()) app->setState(std::make_shared<MapState>());
}

}  // namespace Screens
