/*
 * Sets up the title screen and leads on from it. initialize() loads the saved data, shows the
 * settings overlay and lets the start and exit buttons grow in one after the other, each with a
 * swoosh. Start hands the application a new IntroTipsSceen, and exit ends the application; both do
 * nothing to it when there is no Application instance.
 */
#include "game/Screens/MainMenu.hpp"

#include "engine/runtime/Application.hpp"
#include "engine/tween/Tween.hpp"
#include "game/Screens/IntroTipsSceen.hpp"
#include "game/Screens/ToolsScreen.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/LevelData.hpp"

namespace Screens {
namespace {

// The pivot goes to the middle of the up texture, so setPosition() places the button's centre and
// scaling works from there.
std::shared_ptr<engine::Button> centredButton(const char* texture, const char* name) {
    auto b = std::make_shared<engine::Button>(objects::textureNamed(texture));
    b->setName(name);
    b->setPivot(b->upState()->width() / 2, b->upState()->height() / 2);
    return b;
}

}  // namespace

void MainMenu::initialize() {
    State::initialize();
    if (auto* app = engine::Application::instance()) app->setStageSize(320, 480);
    // The overlay may be null, so each use of it below is checked.
    auto& tools = ZelvoAndroidApp::toolsScreen;
    if (tools) tools->setX(320 - tools->width());
    objects::LevelData::getInstance().loadData();
    _kavo = ZelvoAndroidApp::kavo;

    bg = objects::clipNamed("IntroScreen");
    bg->play(true);
    addChild(bg);

    startGame = centredButton("HomeStartBtn", "startGame");
    exitGame = centredButton("HomeExitBtn", "exitGame");
    settScreen = centredButton("HomeSettingsBtn", "settScreen");
    if (tools) tools->showScreen(true);

    const double midX = 320 / 2.0, midY = 480 / 2.0;
    startGame->setPosition(midX, midY);
    settScreen->setPosition(midX, midY + 70);
    // Exit takes the same spot as settScreen, (160, 310); the two do not clash because settScreen
    // is hidden below.
    exitGame->setPosition(midX, midY + 70);

    addChild(startGame);
    addChild(settScreen);
    addChild(exitGame);
    settScreen->setVisible(false);

    // The swoosh belongs to the menu: a tween outliving it (Start tapped within the delay) drops
    // its target and never starts.
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    // The bare this is used only after the lock has shown that the menu still exists.
    auto swoosh = [self, this] {
        if (self.lock()) swooshSoundPlay();
    };
    // These are starting values: the tween runs from them to the scale and alpha the button
    // already has, so those must be set beforehand.
    const std::vector<engine::PropValue> grownFrom = {
        {engine::Prop::ScaleX, 0}, {engine::Prop::ScaleY, 0}, {engine::Prop::Alpha, 0}};
    engine::TweenOptions startGrow;
    startGrow.ease = engine::Ease::elasticOut(1, 0.5);
    // Copied and not moved, because the exit button's tween needs the same callback.
    startGrow.onStart = swoosh;
    engine::Tween::from(startGame, kGrowTime, grownFrom, std::move(startGrow));
    engine::TweenOptions exitGrow;
    exitGrow.ease = engine::Ease::elasticOut(1, 0.5);
    exitGrow.delay = kExitDelay;
    exitGrow.onStart = swoosh;
    engine::Tween::from(exitGame, kGrowTime, grownFrom, std::move(exitGrow));

    startGame->addEventListener(engine::events::kTriggered, [this](engine::Event&) { startGameFunction(); });
    exitGame->addEventListener(engine::events::kTriggered, [this](engine::Event&) { exitG(); });
}

void MainMenu::swooshSoundPlay() { ZelvoAndroidApp::playSound("SwooshSfx"); }

void MainMenu::startGameFunction() {
    ZelvoAndroidApp::playSound("ButtonSfx");
    if (auto* app = engine::Application::instance()) app->setState(std::make_shared<IntroTipsSceen>());
}

void MainMenu::exitG() {
    if (auto* app = engine::Application::instance()) app->exitNow();
}

}  // namespace Screens
