#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/runtime/State.hpp"

namespace engine {
class Application;
class AssetManager;
class SoundManager;
}  // namespace engine
namespace objects {
class KavoConvertor;
}
namespace Screens {
class ToolsScreen;
}
class LoadingScreen;

// The game's main object: sets up the display, shows the loading picture while the assets load
// and the animation bundle converts, registers the sounds, puts the settings overlay above every
// state and starts the title screen.
//
// Its statics are how the screens hand over to each other (next level, multiplier, final-screen
// flag) and the services every screen reaches (animation convertor, asset manager). They live for
// the run, in memory only: nothing here is saved.
class ZelvoAndroidApp : public engine::AppRoot {
public:
    // Settings made at construction.
    static constexpr double kBaseWidth = 320;
    static constexpr double kBaseHeight = 480;
    static constexpr const char* kViewportMode = "FULLSCREEN";
    static constexpr int kAssetSizes[] = {1, 2};
    static constexpr bool kHandleLostContext = false;  // no texture copies kept for a lost GPU context
    static constexpr int kBackKey = 16777238;

    ZelvoAndroidApp();
    ~ZelvoAndroidApp() override;

    // Adds the loading screen; on an ARM processor only, listens for activate, deactivate and
    // keyDown on the application.
    void initialize() override;
    // Start-up once the display is ready: catalogues of the scale, bundle, sounds, overlay, title.
    void displayReady(engine::Application& app) override;
    // Releases the sheets nothing alive uses any more (the old state's), so that only what is
    // on screen, or held for it, stays decoded.
    void stateSwitched(engine::Application& app) override;

    void handleActivate(engine::Event& event);    // keep the screen awake
    void handleDeactivate(engine::Event& event);  // nothing
    void handleKeys(engine::Event& event);        // Back quits at once, saving nothing

    // --- application statics (start values in brackets) ---
    static double scaleFactorGlobal;                         // [1] the engine's asset scale
    static std::shared_ptr<objects::KavoConvertor> kavo;     // [none] the run's clip source
    static std::shared_ptr<engine::AssetManager> assetManager;  // [none] textures and sounds
    static double nextLevel;                                 // [1] where the map's flag walks to
    static double currentLevel;                              // [1] kept beside nextLevel
    static double multiplier;                                // [1] the interlude's score multiplier
    static bool finalScoreReached;                           // [false] the final screen was shown
    static double playerScore;                               // [0] unused
    static std::shared_ptr<LoadingScreen> loadingscreen;     // made before the first app
    static std::shared_ptr<Screens::ToolsScreen> toolsScreen;  // made before the first app

    // Back to the start values, with a fresh loading screen and settings overlay (for tests,
    // which start many applications in one process; also run before the process ends so that
    // no display object outlives the engine).
    static void resetStatics();
    static void releaseStatics();  // statics to their start values, the two screens dropped

    // Services every screen uses. Both are safe without an application or a sound manager.
    static engine::SoundManager* soundManager();
    static void playSound(const std::string& id);

    // Where start-up stands (for tests and the debug log).
    enum class Phase { Constructed, Loading, Converting, Running };
    Phase phase() const { return phase_; }

private:
    void onLoadProgress(double ratio);
    void onPollConvertor(engine::Event& event);
    void finishStartUp(engine::Application& app);
    void registerSounds(engine::SoundManager& sm);

    engine::ListenerId pumpListener_ = 0;
    engine::ListenerId pollListener_ = 0;
    engine::ListenerId activateListener_ = 0, deactivateListener_ = 0, keyListener_ = 0;
    Phase phase_ = Phase::Constructed;
};
