#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/RecordingSoundManager.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/runtime/Script.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// A software renderer on an SDL_Surface of a fixed pixel size: no window, no video subsystem.
class SoftwareTarget {
public:
    SoftwareTarget(int pixelWidth, int pixelHeight);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int w_, h_;
    std::string error_;
};

// Reads the renderer's output back (SDL_RenderReadPixels) and writes it as a PNG.
bool writeRendererPng(SDL_Renderer* renderer, const std::string& path, std::string& error);

// The script's view of a running application; screenshots through `shoot`.
class ApplicationScriptHost : public ScriptHost {
public:
    using Shooter = std::function<bool(const std::string& path, std::string& error)>;
    ApplicationScriptHost(Application& app, Shooter shoot) : app_(app), shoot_(std::move(shoot)) {}
    void tap(double x, double y) override { app_.postTap(x, y); }
    void keyDown(int code) override { app_.postKeyDown(code); }
    std::optional<Rect> boundsOf(const std::string& name) override;
    std::optional<Rect> boundsOfText(const std::string& text) override;
    std::string currentStateName() override { return app_.stateName(); }
    bool screenshot(const std::string& path, std::string& error) override {
        return shoot_(path, error);
    }

private:
    Application& app_;
    Shooter shoot_;
};

// A headless run: an application on a software surface of 320*s x 480*s pixels (or a given
// size), frames as fast as they are asked for, rendering only for screenshots, and a
// RecordingSoundManager as the app's sound manager (nothing is heard; every play, volume and
// mute is kept). With no platform given it makes a FakePlatform (x86_64). This is what
// scenario tests and `--headless` use.
class HeadlessApp {
public:
    struct Options {
        int scale = 1;                        // asset scale, 1 or 2
        int pixelWidth = 0, pixelHeight = 0;  // 0 = 320*scale x 480*scale
        std::string arch = "x86_64";          // for the FakePlatform
    };
    HeadlessApp();
    explicit HeadlessApp(Options o);
    HeadlessApp(Platform& platform, Options o);
    ~HeadlessApp();

    Application& app() { return *app_; }
    Platform& platform() { return *platform_; }
    FakePlatform* fakePlatform() { return fake_.get(); }
    SoftwareTarget& target() { return *target_; }
    RecordingSoundManager& sound() { return *sound_; }

    void start(std::shared_ptr<AppRoot> root) { app_->start(std::move(root)); }
    // Runs n frames (fewer when the game exits).
    void runFrames(int n);
    // Posts a tap and runs one frame.
    void tap(double x, double y);
    // Taps the centre of the topmost visible object with that name; false (and no frame)
    // when there is none.
    bool tapOn(const std::string& name);
    // Posts a key-down and runs one frame.
    void key(int code);
    // Runs frames until that state is current; false after maxFrames frames without it.
    bool runUntilState(const std::string& className, int maxFrames = 600);
    // Renders now and writes a PNG of the output.
    bool screenshot(const std::string& path, std::string* error = nullptr);

    // Runs a script to its end (or until the game exits). False with the message in `error`
    // ("script:LINE: why") when it cannot go on.
    bool runScript(ScriptRunner& script, std::string& error);

private:
    void init(Options o);
    std::unique_ptr<FakePlatform> fake_;
    Platform* platform_ = nullptr;
    std::unique_ptr<Application> app_;
    std::shared_ptr<RecordingSoundManager> sound_;
    std::unique_ptr<SoftwareTarget> target_;
};

}  // namespace engine
