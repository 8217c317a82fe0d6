#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/display/Stage.hpp"
#include "engine/runtime/Platform.hpp"
#include "engine/runtime/State.hpp"
#include "engine/runtime/Viewport.hpp"

struct SDL_Renderer;

namespace engine {

class SoundManager;

// The runtime: the stage, its layers, the current state, input, and the frame.
//
// The stage (320 x 480 logical units, stretched over the whole output) holds, bottom to top:
//   stateLayer()    the current state, alone
//   overlayLayer()  what stays above every state for the whole run (the settings overlay)
//   appLayer()      the game's root (AppRoot); measured in device pixels
//
// One frame (runFrame), always in this order:
//   (0) the first frame only: root->displayReady(app)
//   (1) input queued since the last frame, in arrival order: touches to the stage, "keyDown",
//       "activate" and "deactivate" dispatched on this object
//   (2) FrameClock::main().advance(1): clips, particle systems, delayed calls
//   (3) TweenManager::main().advance(1)
//   (4) "enterFrame" to every object on the stage, then "enterFrame" on this object
//   (5) a state asked for during the frame takes effect: the old state leaves the state layer
//       (and is released unless someone else holds it), the new one is added, the trace gets
//       "state NAME", then its initialize() runs
//   (6) render: done by the driver after runFrame (windowed: after up to a few frames; headless:
//       only for a screenshot)
// After exitNow() the frame stops at the end of the step that asked, and the driver ends the run.
//
// Application events dispatched on this object: "activate", "deactivate", "keyDown"
// (Event::keyCode, see Keys.hpp; Back = 16777238) and "enterFrame".
class Application : public EventDispatcher {
public:
    explicit Application(Platform& platform, double stageWidth = 320, double stageHeight = 480);
    ~Application() override;

    // The application alive now (the last one made), or null.
    static Application* instance();

    Platform& platform() const { return platform_; }
    Stage& stage() const { return *stage_; }
    Container& stateLayer() const { return *stateLayer_; }
    Container& overlayLayer() const { return *overlayLayer_; }
    Container& appLayer() const { return *appLayer_; }

    // Puts the root on the application layer and runs its initialize().
    void start(std::shared_ptr<AppRoot> root);
    AppRoot* root() const { return root_.get(); }

    // Replaces the current state at step (5) of the frame (also when asked between frames).
    // Asked twice in one frame, the last one wins. Null clears the state layer.
    void setState(std::shared_ptr<State> next);
    State* state() const { return current_.get(); }
    const std::shared_ptr<State>& currentState() const { return current_; }
    bool hasPendingState() const { return hasPending_; }
    // className() of the current state, or "" when there is none.
    std::string stateName() const;

    // The logical stage size (states may set 320 x 480 again).
    void setStageSize(double width, double height);
    double stageWidth() const { return viewport_.stageWidth; }
    double stageHeight() const { return viewport_.stageHeight; }

    // The output in pixels (the window's drawable, or the headless surface).
    void setOutputSize(int pixelWidth, int pixelHeight);
    const Viewport& viewport() const { return viewport_; }
    // The runtime stage in device pixels (the whole output).
    int nativeWidth() const { return viewport_.pixelWidth; }
    int nativeHeight() const { return viewport_.pixelHeight; }

    // The asset scale, 1 or 2, fixed at start-up (also the scale text is rasterised at).
    int scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(int s);

    // Input, queued and delivered at step (1) of the next frame.
    void postTouch(TouchPhase phase, double stageX, double stageY);
    // A touch in output pixels, mapped back through the stretch.
    void postPixelTouch(TouchPhase phase, double px, double py);
    // A touch that begins and ends at one point, in one frame.
    void postTap(double stageX, double stageY);
    void postKeyDown(int keyCode);
    void postActivate();
    void postDeactivate();

    // Steps (0) to (5) of one frame.
    void runFrame();
    // Frames run so far (the number of the one running, while it runs).
    std::uint64_t frameCount() const { return frame_; }

    // Step (6): clears, draws the stage stretched over the renderer's output. Does not present.
    void render(SDL_Renderer* renderer);

    // Platform::exitNow through this application.
    void exitNow() { platform_.exitNow(); }
    bool exitRequested() const { return platform_.exitRequested(); }

    // The sound manager of the run (the driver sets one; tests may set their own).
    SoundManager* soundManager() const { return sound_.get(); }
    void setSoundManager(std::shared_ptr<SoundManager> s) { sound_ = std::move(s); }

    // The packaged asset folder (--assets), "" when none was given.
    const std::string& assetsDir() const { return assetsDir_; }
    void setAssetsDir(std::string d) { assetsDir_ = std::move(d); }

private:
    struct Input {
        enum class Kind { Touch, Key, Activate, Deactivate } kind;
        TouchPhase phase = TouchPhase::Began;
        double x = 0, y = 0;
        int keyCode = 0;
    };
    void deliver(const Input& in);
    void applyPendingState();
    void updateAppLayer();

    Platform& platform_;
    std::shared_ptr<Stage> stage_;
    std::shared_ptr<Container> stateLayer_, overlayLayer_, appLayer_;
    std::shared_ptr<AppRoot> root_;
    std::shared_ptr<State> current_, pending_;
    bool hasPending_ = false;
    bool displayReadyDone_ = false;
    std::vector<Input> input_;
    Viewport viewport_;
    int scaleFactor_ = 1;
    RenderContext::Storage renderStorage_;  // kept from frame to frame
    std::uint64_t frame_ = 0;
    std::shared_ptr<SoundManager> sound_;
    std::string assetsDir_;
    Application* previous_ = nullptr;
};

}  // namespace engine
