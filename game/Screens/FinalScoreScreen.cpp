/*
 * Builds the closing screen in one pass of initialize(): the saved score is loaded first, then
 * both the text and the background's band are taken from it. The menu button springs in with a
 * swoosh, and its trigger runs retMenu(), which hands the application a new MainMenu. Without an
 * Application instance, the stage size and that change of state are skipped.
 */
#include "game/Screens/FinalScoreScreen.hpp"

#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/runtime/Trace.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"
#include "game/Screens/MainMenu.hpp"
#include "game/Screens/ToolsScreen.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/LevelData.hpp"

namespace Screens {

namespace {
constexpr double W = ZelvoAndroidApp::kBaseWidth;
constexpr double H = ZelvoAndroidApp::kBaseHeight;
}  // namespace

FinalScoreScreen::FinalScoreScreen() = default;
FinalScoreScreen::~FinalScoreScreen() = default;

// The tests run from the highest bound down, so the first match is the right band: 6500 fails
// 10000, passes 6000 and gives "four".
const char* FinalScoreScreen::bandLabel(double total) {
    if (total >= 10000) return "five";
    if (total >= 6000) return "four";
    if (total >= 3000) return "three";
    if (total >= 1000) return "two";
    return nullptr;
}

void FinalScoreScreen::initialize() {
    State::initialize();
    if (auto* app = engine::Application::instance()) app->setStageSize(W, H);
    if (auto& tools = ZelvoAndroidApp::toolsScreen) {
        tools->setX(W - tools->width());
        tools->showScreen(false);
    }
    levelData = &objects::LevelData::getInstance();
    levelData->loadData();  // the total shown is the saved one
    _kavo = ZelvoAndroidApp::kavo;

    bg = objects::clipNamed("finalscreenBg");
    bg->play(true);
    addChild(bg);
    ZelvoAndroidApp::playSound("CheerFinal");

    returnMenu = std::make_shared<engine::Button>(objects::textureNamed("MMBtn"));
    returnMenu->setName("returnMenu");
    const double total = levelData->getScore();
    textfield = std::make_shared<engine::TextField>(100, 80, engine::formatNumber(total), "sans-serif", 18,
                                                    0x663300, true);
    textfield->setName("finalScore");
    addChild(textfield);
    // The field is 100 wide, so a left edge 50 short of the middle centres it.
    textfield->setPosition(W / 2 - 50, 155);

    const engine::Rect b = returnMenu->boundsIn(returnMenu.get());
    // With the pivot at its centre, the button grows from its middle, and the position below
    // places that centre.
    returnMenu->setPivot(b.x + b.width / 2, b.y + b.height / 2);
    returnMenu->setPosition(W / 2, H - 200);

    engine::log("Final Score is " + engine::formatNumber(total));
    // Must follow play(true) above, since it halts the clip on the band's frame; a null label
    // leaves it playing.
    if (const char* label = bandLabel(total)) bg->gotoAndStop(label);

    addChild(returnMenu);
    // Held weakly, so the tween's start callback does nothing once the screen is gone.
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    engine::Tween::from(returnMenu, 0.7,
                        {{engine::Prop::ScaleX, 0}, {engine::Prop::ScaleY, 0}, {engine::Prop::Alpha, 0}},
                        {.ease = engine::Ease::elasticOut(1, 0.5), .onStart = [self] {
                             if (auto s = self.lock()) static_cast<FinalScoreScreen&>(*s).swooshSoundPlay();
                         }});
    returnMenu->addEventListener(engine::events::kTriggered, [this](engine::Event&) { retMenu(); });
}

void FinalScoreScreen::retMenu() {
    ZelvoAndroidApp::playSound("ButtonSfx");
    if (auto* app = engine::Application::instance()) app->setState(std::make_shared<MainMenu>());
}

void FinalScoreScreen::swooshSoundPlay() { ZelvoAndroidApp::playSound("SwooshSfx"); }

}  // namespace Screens
