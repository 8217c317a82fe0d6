#include "engine/runtime/Window.hpp"

#include <SDL.h>

#include "engine/display/Texture.hpp"
#include "engine/runtime/Headless.hpp"
#include "engine/runtime/Keys.hpp"
#include "engine/runtime/Pacer.hpp"

namespace engine {

WindowDriver::~WindowDriver() {
    if (renderer_) {
        TextureSheet::releaseRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (sdlInited_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowDriver::open(Application& app, const Options& o, std::string& error) {
    if (o.trapBackButton) SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Touches are handled as fingers; mouse events SDL makes from them are ignored.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video subsystem: ") + SDL_GetError();
        return false;
    }
    sdlInited_ = true;

    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    int w = 0, h = 0;
    if (o.width && o.height) {
        w = *o.width;
        h = *o.height;
    } else {
        int hint = o.scale ? *o.scale
                           : (usable.w >= 640 && usable.h >= 960 ? 2 : 1);
        Size s = defaultWindowSize(hint, {usable.w, usable.h});
        w = s.width;
        h = s.height;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // At the origin: without a window manager (Xvfb captures) that is where it stays, so a
    // capture of the root window needs no search for it.
    window_ = SDL_CreateWindow(o.title.c_str(), 0, 0, w, h, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // The software renderer presents its own framebuffer. Left to itself, SDL probes an OpenGL
    // context first to decide how to present it, which maps the GL driver (tens of MB resident
    // for good) without ever using it. A user's own setting of the hint still wins.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return false;
    }
    // The software renderer's textures are plain pixels in memory: sheets decode straight into
    // them, so none is held twice while it is uploaded. A GPU renderer keeps the upload.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        TextureSheet::setStreamTarget(renderer_);
    syncOutputSize(app);
    app.setScaleFactor(o.scale ? *o.scale : scaleFactorFor(app.nativeWidth(), app.nativeHeight()));
    return true;
}

void WindowDriver::syncOutputSize(Application& app) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) app.setOutputSize(w, h);
}

void WindowDriver::pollEvents(Application& app) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (!active_) app.postActivate();
                active_ = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (active_) app.postDeactivate();
                active_ = false;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    syncOutputSize(app);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    if (!active_) app.postActivate();
                    active_ = true;
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    if (active_) app.postDeactivate();
                    active_ = false;
                }
                break;
            case SDL_KEYDOWN:
                if (!ev.key.repeat) {
                    if (int code = keyCodeFromSdl(ev.key.keysym.sym)) app.postKeyDown(code);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                if (ev.type == SDL_MOUSEMOTION ? ev.motion.which == SDL_TOUCH_MOUSEID
                                               : ev.button.which == SDL_TOUCH_MOUSEID)
                    break;
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                auto toPixels = [&](int x, int y) {
                    return Point{double(x) * app.nativeWidth() / ww, double(y) * app.nativeHeight() / wh};
                };
                if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    Point p = toPixels(ev.button.x, ev.button.y);
                    app.postPixelTouch(TouchPhase::Began, p.x, p.y);
                } else if (ev.type == SDL_MOUSEBUTTONUP && ev.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    Point p = toPixels(ev.button.x, ev.button.y);
                    app.postPixelTouch(TouchPhase::Ended, p.x, p.y);
                } else if (ev.type == SDL_MOUSEMOTION && mouseDown_) {
                    Point p = toPixels(ev.motion.x, ev.motion.y);
                    app.postPixelTouch(TouchPhase::Moved, p.x, p.y);
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // One touch at a time: the first finger down, until it lifts.
                const Point p{double(ev.tfinger.x) * app.nativeWidth(),
                              double(ev.tfinger.y) * app.nativeHeight()};
                if (ev.type == SDL_FINGERDOWN && !fingerDown_) {
                    fingerDown_ = true;
                    finger_ = ev.tfinger.fingerId;
                    app.postPixelTouch(TouchPhase::Began, p.x, p.y);
                } else if (fingerDown_ && ev.tfinger.fingerId == finger_) {
                    if (ev.type == SDL_FINGERUP) {
                        fingerDown_ = false;
                        app.postPixelTouch(TouchPhase::Ended, p.x, p.y);
                    } else if (ev.type == SDL_FINGERMOTION) {
                        app.postPixelTouch(TouchPhase::Moved, p.x, p.y);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
}

bool WindowDriver::run(Application& app, ScriptRunner* script, std::string& error) {
    ApplicationScriptHost host(app, [this, &app](const std::string& path, std::string& why) {
        app.render(renderer_);
        return writeRendererPng(renderer_, path, why);
    });
    // The loading screen shows before the first frame's work.
    app.render(renderer_);
    SDL_RenderPresent(renderer_);

    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    FramePacer pacer(freq, SDL_GetPerformanceCounter());
    while (!quit_ && !app.exitRequested()) {
        pollEvents(app);
        if (quit_) break;
        int steps = pacer.take(SDL_GetPerformanceCounter());
        for (int i = 0; i < steps && !app.exitRequested(); ++i) {
            if (script) {
                auto next = script->beforeFrame(host);
                if (next == ScriptRunner::Next::Failed) {
                    error = script->error().message();
                    return false;
                }
                if (next == ScriptRunner::Next::Finished) return true;
            }
            app.runFrame();
        }
        if (app.exitRequested()) break;
        if (steps > 0) {
            app.render(renderer_);
            SDL_RenderPresent(renderer_);  // blocks until the vblank when vsync is on
        }
        // Sleep off what is left of the frame; the last millisecond or so is spun.
        const std::uint64_t now = SDL_GetPerformanceCounter();
        const std::uint64_t due = pacer.nextDue();
        if (due > now) {
            const std::uint64_t ms = (due - now) * 1000 / freq;
            if (ms > 1) SDL_Delay(Uint32(ms - 1));
        }
    }
    return true;
}

}  // namespace engine
