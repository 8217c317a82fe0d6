/*
 * Takes the game from launch to its main menu and holds the values and objects that the screens
 * share as statics. Start-up is a chain: initialize puts up the loading screen, displayReady
 * queues the assets for the display's scale, and a per-frame pump advances the load. Full progress
 * starts the conversion of the picture bundle, which a second per-frame listener polls. When that
 * is done, finishStartUp registers the sounds, adds the tools overlay, hides the loading screen
 * and sets the main menu. After a state switch, texture sheets no longer in use are released.
 */
#include "game/ZelvoAndroidApp.hpp"

#include <set>

#include "engine/assets/AssetManager.hpp"
#include "engine/audio/SoundManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/timeline/ClipRegistry.hpp"
#include "game/KavoAssets1x.hpp"
#include "game/KavoAssets2x.hpp"
#include "game/LoadingScreen.hpp"
#include "game/Screens/MainMenu.hpp"
#include "game/Screens/ToolsScreen.hpp"
#include "game/assets1x.hpp"
#include "game/assets2x.hpp"
#include "game/assets_sounds.hpp"
#include "game/objects/KavoConvertor.hpp"

// Exactly 1 selects the 1x catalogues and bundle; any other value, such as 1.5 or 2, selects the
// 2x ones. The same test appears in displayReady and onLoadProgress and must agree, since the
// bundle prefetched in one is converted in the other.
double ZelvoAndroidApp::scaleFactorGlobal = 1;
std::shared_ptr<objects::KavoConvertor> ZelvoAndroidApp::kavo;
std::shared_ptr<engine::AssetManager> ZelvoAndroidApp::assetManager;
// ScoreScreen sets this and currentLevel after a result above zero on a map level: finishing level
// 3 gives currentLevel 3 and nextLevel 4.
double ZelvoAndroidApp::nextLevel = 1;
double ZelvoAndroidApp::currentLevel = 1;
// ScoreScreen multiplies its base score by this when constructed, and sets it back to 1 when it
// shows a star. A change made after construction no longer affects that result.
double ZelvoAndroidApp::multiplier = 1;
bool ZelvoAndroidApp::finalScoreReached = false;
double ZelvoAndroidApp::playerScore = 0;
std::shared_ptr<LoadingScreen> ZelvoAndroidApp::loadingscreen;
std::shared_ptr<Screens::ToolsScreen> ZelvoAndroidApp::toolsScreen;

namespace {

// The effects, in the order they are registered (after the music).
constexpr const char* kEffects[] = {"CorrectSfx",  "GoatLose",        "FallingRock", "ButtonSfx",
                                    "StarfishFoundSfx", "CountingSfx", "SwooshSfx",   "AnswerBubbleSfx",
                                    "GameOverSfx", "ClockTickSfx",    "MagicDust",   "WrongAnswer",
                                    "ClapCorrect", "CheerFinal"};
// ScoreScreen fades the music out and sets it to this same 0.7 on replay; change both together, or
// the music comes back at a different level.
constexpr double kMusicVolume = 0.7;
constexpr double kEffectVolume = 0.8;

// An empty root yields the bare folder; joining it anyway would give "/folder", an absolute path.
// Root "a" and folder "b" give "a/b".
std::string under(const std::string& root, const char* folder) {
    return root.empty() ? std::string(folder) : root + "/" + folder;
}

}  // namespace

void ZelvoAndroidApp::releaseStatics() {
    scaleFactorGlobal = 1;
    kavo.reset();
    assetManager.reset();
    nextLevel = 1;
    currentLevel = 1;
    multiplier = 1;
    finalScoreReached = false;
    playerScore = 0;
    // The screens leave their parents before the pointers are dropped, because a parent keeps its
    // children alive and on display.
    if (loadingscreen) loadingscreen->removeFromParent();
    if (toolsScreen) toolsScreen->removeFromParent();
    loadingscreen.reset();
    toolsScreen.reset();
}

// The screens are made anew rather than reused, since a ToolsScreen that has been built does not
// build again.
void ZelvoAndroidApp::resetStatics() {
    releaseStatics();
    loadingscreen = std::make_shared<LoadingScreen>();
    toolsScreen = std::make_shared<Screens::ToolsScreen>();
}

// The null checks keep screens that resetStatics has already made.
ZelvoAndroidApp::ZelvoAndroidApp() {
    // Both screens exist before the main object; they build themselves on their first add.
    if (!loadingscreen) loadingscreen = std::make_shared<LoadingScreen>();
    if (!toolsScreen) toolsScreen = std::make_shared<Screens::ToolsScreen>();
    setName("ZelvoAndroidApp");
}

ZelvoAndroidApp::~ZelvoAndroidApp() {
    // These listeners capture this, so they must be gone before the object is. The pump and the
    // poll also remove themselves once their work is done.
    if (auto* app = engine::Application::instance()) {
        app->removeEventListener(engine::events::kEnterFrame, pumpListener_);
        app->removeEventListener(engine::events::kEnterFrame, pollListener_);
        app->removeEventListener(engine::events::kActivate, activateListener_);
        app->removeEventListener(engine::events::kDeactivate, deactivateListener_);
        app->removeEventListener(engine::events::kKeyDown, keyListener_);
    }
}

// Null while there is no application, so callers test the result before using it.
engine::SoundManager* ZelvoAndroidApp::soundManager() {
    auto* app = engine::Application::instance();
    return app ? app->soundManager() : nullptr;
}

void ZelvoAndroidApp::playSound(const std::string& id) {
    if (auto* sm = soundManager()) sm->play(id);
}

void ZelvoAndroidApp::initialize() {
    engine::Application* app = engine::Application::instance();
    if (!app) return;
    // The display: 320 x 480 logical units over the whole output (the engine's only mode).
    app->setStageSize(kBaseWidth, kBaseHeight);
    addChild(loadingscreen);
    if (app->platform().processorArchitecture() == "ARM") {
        activateListener_ = app->addEventListener(engine::events::kActivate, [this](engine::Event& e) { handleActivate(e); });
        deactivateListener_ =
            app->addEventListener(engine::events::kDeactivate, [this](engine::Event& e) { handleDeactivate(e); });
        keyListener_ = app->addEventListener(engine::events::kKeyDown, [this](engine::Event& e) { handleKeys(e); });
    }
}

void ZelvoAndroidApp::handleActivate(engine::Event&) {
    if (auto* app = engine::Application::instance()) app->platform().keepAwake();
}

void ZelvoAndroidApp::handleDeactivate(engine::Event&) {}

void ZelvoAndroidApp::handleKeys(engine::Event& event) {
    if (event.keyCode != kBackKey) return;
    if (auto* app = engine::Application::instance()) app->exitNow();
}

void ZelvoAndroidApp::displayReady(engine::Application& app) {
    scaleFactorGlobal = app.scaleFactor();
    kavo = std::make_shared<objects::KavoConvertor>();
    // The scale factor has to be stored before this line, as the asset manager is constructed with
    // it.
    assetManager = std::make_shared<engine::AssetManager>(scaleFactorGlobal, true);
    const std::string& root = app.assetsDir();
    if (scaleFactorGlobal == 1)
        assetManager->enqueueCatalogue<assets1x>(under(root, assets1x::folder));
    else
        assetManager->enqueueCatalogue<assets2x>(under(root, assets2x::folder));
    assetManager->enqueueCatalogue<assets_sounds>(under(root, assets_sounds::folder));

    // Set ahead of loadQueue, so that a progress call can move the phase on to Converting without
    // this line overwriting it.
    phase_ = Phase::Loading;
    assetManager->loadQueue([this](double ratio) { onLoadProgress(ratio); });
    // The bundle's pictures decode (and its clips parse) on workers beside the queue's files;
    // its conversion still starts when the queue is done.
    if (scaleFactorGlobal == 1)
        kavo->prefetchBundle(KavoAssets1x::MapBundle);
    else
        kavo->prefetchBundle(KavoAssets2x::MapBundle);
    // The asset manager takes the files its workers have read, on the application's frames.
    pumpListener_ = app.addEventListener(engine::events::kEnterFrame, [this](engine::Event&) {
        if (assetManager && assetManager->isLoading()) {
            assetManager->advance();
        } else if (auto* a = engine::Application::instance()) {
            a->removeEventListener(engine::events::kEnterFrame, pumpListener_);
        }
    });
}

void ZelvoAndroidApp::stateSwitched(engine::Application&) {
    // Both owners add to one set before either releases anything. Releasing after the first
    // collection alone would drop sheets that only the other one reports as used.
    std::set<const engine::TextureSheet*> inUse;
    if (assetManager) assetManager->collectSheetsInUse(inUse);
    engine::ClipRegistry::global().collectSheetsInUse(inUse);
    if (assetManager) assetManager->releaseSheetsExcept(inUse);
    engine::ClipRegistry::global().releaseSheetsExcept(inUse);
}

void ZelvoAndroidApp::onLoadProgress(double ratio) {
    // Partial progress such as 0.5 is ignored. Each call with 1 starts a conversion and adds a
    // poll listener, so a load must report 1 just once.
    if (ratio != 1) return;
    phase_ = Phase::Converting;
    if (scaleFactorGlobal == 1)
        kavo->convertBundle(KavoAssets1x::MapBundle, "startScreen");
    else
        kavo->convertBundle(KavoAssets2x::MapBundle, "startScreen");
    if (auto* app = engine::Application::instance())
        pollListener_ = app->addEventListener(engine::events::kEnterFrame, [this](engine::Event& e) { onPollConvertor(e); });
}

void ZelvoAndroidApp::onPollConvertor(engine::Event&) {
    if (!kavo || kavo->getRatio() != 1) return;
    engine::Application* app = engine::Application::instance();
    if (!app) return;
    // The poll is removed before start-up finishes; otherwise the next frame would register the
    // sounds and set the main menu again.
    app->removeEventListener(engine::events::kEnterFrame, pollListener_);
    pollListener_ = 0;
    finishStartUp(*app);
}

void ZelvoAndroidApp::registerSounds(engine::SoundManager& sm) {
    auto asset = [](const char* name) {
        // A missing sound is logged and its null result is still registered, so start-up carries
        // on. The lookup goes through assetManager, which must exist and have finished loading.
        auto a = assetManager->getSound(name);
        if (!a) engine::log(std::string("missing sound ") + name);
        return a;
    };
    // The group names "BGM" and "SFX" are the ones ToolsScreen mutes, so they must match there.
    // The music's id differs from its asset name, while each effect uses one name for both.
    sm.registerSound("bgm", asset("BackgroundMusic"), kMusicVolume, "BGM", -1);
    sm.play("bgm");
    for (const char* id : kEffects) sm.registerSound(id, asset(id), kEffectVolume, "SFX", 0);
}

void ZelvoAndroidApp::finishStartUp(engine::Application& app) {
    // Sounds come before the overlay and the menu, so their ids are registered by the time either
    // one plays a sound or reads a mute.
    if (auto* sm = app.soundManager()) registerSounds(*sm);
    // Above every state for the rest of the run; it builds itself inside this add.
    app.overlayLayer().addChild(toolsScreen);
    loadingscreen->hideContainer();
    phase_ = Phase::Running;
    app.setState(std::make_shared<Screens::MainMenu>());
}
