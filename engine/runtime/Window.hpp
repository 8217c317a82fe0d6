#pragma once
#include <optional>
#include <string>

#include "engine/runtime/Application.hpp"
#include "engine/runtime/Script.hpp"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// The interactive back end: a resizable portrait window, an accelerated renderer with vsync
// when there is one (else software), 60 Hz pacing on the performance counter (vsync or not),
// up to 4 logical frames per render when late. Mouse (left button) and the first finger are
// the touch; Escape and the Android Back key are Back.
class WindowDriver {
public:
    struct Options {
        std::string title = "zelvo";
        std::optional<int> scale;  // asset scale; absent = from the output size
        std::optional<int> width, height;  // window size; absent = 320x480 x (1 or 2), fitted
        bool fullscreen = false;
        bool trapBackButton = false;  // Android: the Back key comes to the game
    };
    WindowDriver() = default;
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Opens the window and the renderer, sets the app's output size and scale factor.
    bool open(Application& app, const Options& o, std::string& error);
    // Runs until the window is closed, the game exits or the script ends. False with the
    // message in `error` when the script cannot go on.
    bool run(Application& app, ScriptRunner* script, std::string& error);

    SDL_Renderer* renderer() const { return renderer_; }

private:
    void pollEvents(Application& app);
    void syncOutputSize(Application& app);
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool quit_ = false;
    bool active_ = false;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    long long finger_ = 0;
    bool sdlInited_ = false;
};

}  // namespace engine
