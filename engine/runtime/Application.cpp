#include "engine/runtime/Application.hpp"

#include <SDL.h>

#include "engine/core/FrameClock.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/display/TextBlock.hpp"
#include "engine/runtime/Trace.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
namespace {
Application* gInstance = nullptr;
}

Application* Application::instance() { return gInstance; }

Application::Application(Platform& platform, double stageWidth, double stageHeight)
    : platform_(platform),
      stage_(std::make_shared<Stage>(stageWidth, stageHeight)),
      stateLayer_(std::make_shared<Container>()),
      overlayLayer_(std::make_shared<Container>()),
      appLayer_(std::make_shared<Container>()) {
    viewport_.stageWidth = stageWidth;
    viewport_.stageHeight = stageHeight;
    viewport_.pixelWidth = int(stageWidth);
    viewport_.pixelHeight = int(stageHeight);
    stateLayer_->setName("stateLayer");
    overlayLayer_->setName("overlayLayer");
    appLayer_->setName("appLayer");
    stage_->addChild(stateLayer_);
    stage_->addChild(overlayLayer_);
    stage_->addChild(appLayer_);
    previous_ = gInstance;
    gInstance = this;
    Trace::setFrame(0);
}

Application::~Application() {
    // States and the root go first, while the stage they stand on still exists.
    pending_.reset();
    if (current_) stateLayer_->removeChild(current_);
    current_.reset();
    if (root_) appLayer_->removeChild(root_);
    root_.reset();
    stage_->removeChildren();
    if (gInstance == this) gInstance = previous_;
}

void Application::start(std::shared_ptr<AppRoot> root) {
    if (!root) return;
    if (root_) appLayer_->removeChild(root_);
    root_ = std::move(root);
    appLayer_->addChild(root_);
    root_->initialize();
}

void Application::setState(std::shared_ptr<State> next) {
    pending_ = std::move(next);
    hasPending_ = true;
}

std::string Application::stateName() const { return current_ ? current_->className() : std::string(); }

void Application::setStageSize(double width, double height) {
    if (!(width > 0) || !(height > 0)) return;
    stage_->setStageSize(width, height);
    viewport_.stageWidth = width;
    viewport_.stageHeight = height;
    updateAppLayer();
}

void Application::setOutputSize(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return;
    viewport_.pixelWidth = pixelWidth;
    viewport_.pixelHeight = pixelHeight;
    updateAppLayer();
}

void Application::updateAppLayer() {
    // Device pixels -> logical units, so the root can cover the whole output.
    appLayer_->setScaleX(1.0 / viewport_.scaleX());
    appLayer_->setScaleY(1.0 / viewport_.scaleY());
}

void Application::setScaleFactor(int s) {
    scaleFactor_ = s == 2 ? 2 : 1;
    TextBlock::setDefaultScale(scaleFactor_);
}

void Application::postTouch(TouchPhase phase, double stageX, double stageY) {
    input_.push_back({Input::Kind::Touch, phase, stageX, stageY, 0});
}

void Application::postPixelTouch(TouchPhase phase, double px, double py) {
    Point p = viewport_.toStage(px, py);
    postTouch(phase, p.x, p.y);
}

void Application::postTap(double stageX, double stageY) {
    postTouch(TouchPhase::Began, stageX, stageY);
    postTouch(TouchPhase::Ended, stageX, stageY);
}

void Application::postKeyDown(int keyCode) {
    input_.push_back({Input::Kind::Key, TouchPhase::Began, 0, 0, keyCode});
}

void Application::postActivate() { input_.push_back({Input::Kind::Activate}); }
void Application::postDeactivate() { input_.push_back({Input::Kind::Deactivate}); }

void Application::deliver(const Input& in) {
    switch (in.kind) {
        case Input::Kind::Touch:
            stage_->touch(in.phase, in.x, in.y);
            break;
        case Input::Kind::Key: {
            Event e(events::kKeyDown);
            e.keyCode = in.keyCode;
            dispatchEvent(e);
            break;
        }
        case Input::Kind::Activate:
            dispatchEventWith(events::kActivate);
            break;
        case Input::Kind::Deactivate:
            dispatchEventWith(events::kDeactivate);
            break;
    }
}

void Application::runFrame() {
    if (exitRequested()) return;
    // A state is built before it is asked for (setState), while the old one still holds its
    // sheets: what a frame asks to prefetch starts at its end, after a switch let those go.
    struct FrameHold {
        FrameHold() { TextureSheet::holdPrefetches(true); }
        ~FrameHold() { TextureSheet::holdPrefetches(false); }
    } hold;
    ++frame_;
    Trace::setFrame(frame_);

    if (!displayReadyDone_) {
        displayReadyDone_ = true;
        if (root_) {
            auto keep = root_;
            keep->displayReady(*this);
        }
        if (exitRequested()) return;
    }

    // (1) Input. What a handler posts now waits for the next frame.
    std::vector<Input> batch;
    batch.swap(input_);
    for (const Input& in : batch) {
        deliver(in);
        if (exitRequested()) return;
    }

    // (2) The frame clock: clips, particle systems, delayed calls.
    FrameClock::main().advance(1);
    if (exitRequested()) return;

    // (3) Tweens.
    TweenManager::main().advance(1);
    if (exitRequested()) return;

    // (4) enterFrame to the stage, then to the application.
    stage_->broadcastEnterFrame();
    if (exitRequested()) return;
    dispatchEventWith(events::kEnterFrame);
    if (exitRequested()) return;

    // (5) The state asked for during this frame.
    applyPendingState();
}

void Application::applyPendingState() {
    if (!hasPending_) return;
    hasPending_ = false;
    std::shared_ptr<State> next = std::move(pending_);
    pending_.reset();
    if (next == current_) return;
    // Held here until the switch is over, so nothing of it dies inside its own removal.
    std::shared_ptr<State> old = std::move(current_);
    current_.reset();
    if (old) stateLayer_->removeChild(old);
    current_ = next;
    // The new state's sheets start decoding once the old state's unused ones are let go.
    TextureSheet::holdPrefetches(true);
    if (next) {
        stateLayer_->addChild(next);
        Trace::write("state", next->className());
        next->initialize();
    }
    old.reset();
    if (root_) {
        auto keep = root_;
        keep->stateSwitched(*this);
    }
    TextureSheet::holdPrefetches(false);
}

void Application::render(SDL_Renderer* renderer) {
    if (!renderer) return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        w = viewport_.pixelWidth;
        h = viewport_.pixelHeight;
    }
    RenderContext ctx(renderer, w / viewport_.stageWidth, h / viewport_.stageHeight, scaleFactor_,
                      &renderStorage_);
    stage_->renderAll(ctx);
    ctx.flush();
}

}  // namespace engine
