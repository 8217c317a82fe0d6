/*
 * Runs an application without a window and draws it into memory only when a screenshot is wanted.
 * HeadlessApp::init builds the platform, application, sound manager and surface, in that order;
 * the input methods then post an event and run one frame. A script drives the same application
 * through ApplicationScriptHost, whose screenshots come back to HeadlessApp::screenshot. An exit
 * request from the application stops the frame loops.
 */
#include "engine/runtime/Headless.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/display/Texture.hpp"

namespace engine {

// Reports failure through `error_` and a null renderer, which is what ok() tests, so callers must
// check ok() before drawing.
SoftwareTarget::SoftwareTarget(int pixelWidth, int pixelHeight) : w_(pixelWidth), h_(pixelHeight) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        error_ = std::string("cannot make a surface: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
}

SoftwareTarget::~SoftwareTarget() {
    if (renderer_) {
        // Must run while the renderer still exists: destroying it also frees its textures. The
        // surface goes last because the software renderer draws into it.
        TextureSheet::releaseRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) SDL_FreeSurface(surface_);
}

bool writeRendererPng(SDL_Renderer* renderer, const std::string& path, std::string& error) {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = "no picture to write to " + path;
        return false;
    }
    // The surface and the read-back use the same pixel format, and the rows are laid out by the
    // surface's own pitch.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        error = std::string("cannot make a surface: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0;
    if (!ok) {
        error = std::string("cannot read the frame back: ") + SDL_GetError();
    } else if (IMG_SavePNG(shot, path.c_str()) != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        ok = false;
    }
    SDL_FreeSurface(shot);
    return ok;
}

std::optional<Rect> ApplicationScriptHost::boundsOf(const std::string& name) {
    DisplayObject* obj = app_.stage().findByName(name);
    if (!obj) return std::nullopt;
    return obj->boundsIn(nullptr);
}

std::optional<Rect> ApplicationScriptHost::boundsOfText(const std::string& text) {
    DisplayObject* obj = app_.stage().findByText(text);
    if (!obj) return std::nullopt;
    return obj->boundsIn(nullptr);
}

HeadlessApp::HeadlessApp() { init({}); }

HeadlessApp::HeadlessApp(Options o) { init(std::move(o)); }

// The given platform is borrowed and must outlive this object. Setting it before init is what
// stops init from making a fake one.
HeadlessApp::HeadlessApp(Platform& platform, Options o) : platform_(&platform) {
    init(std::move(o));
}

HeadlessApp::~HeadlessApp() {
    // Explicit because the default member order would destroy the target, and with it the
    // renderer, before the application.
    app_.reset();
    target_.reset();
}

void HeadlessApp::init(Options o) {
    if (!platform_) {
        fake_ = std::make_unique<FakePlatform>(o.arch);
        platform_ = fake_.get();
    }
    // Any scale other than 2 counts as 1, and each dimension falls back on its own: scale 2 with
    // no size gives 640x960, while width 800 alone at scale 1 gives 800x480.
    const int scale = o.scale == 2 ? 2 : 1;
    const int w = o.pixelWidth > 0 ? o.pixelWidth : 320 * scale;
    const int h = o.pixelHeight > 0 ? o.pixelHeight : 480 * scale;
    app_ = std::make_unique<Application>(*platform_);
    app_->setOutputSize(w, h);
    app_->setScaleFactor(scale);
    sound_ = std::make_shared<RecordingSoundManager>();
    app_->setSoundManager(sound_);
    target_ = std::make_unique<SoftwareTarget>(w, h);
}

void HeadlessApp::runFrames(int n) {
    for (int i = 0; i < n && !app_->exitRequested(); ++i) app_->runFrame();
}

void HeadlessApp::tap(double x, double y) {
    app_->postTap(x, y);
    app_->runFrame();
}

bool HeadlessApp::tapOn(const std::string& name) {
    DisplayObject* obj = app_->stage().findByName(name);
    if (!obj) return false;
    Rect b = obj->boundsIn(nullptr);
    tap(b.x + b.width / 2, b.y + b.height / 2);
    return true;
}

void HeadlessApp::key(int code) {
    app_->postKeyDown(code);
    app_->runFrame();
}

// The state is tested before each frame and once more after the last: maxFrames 3 means up to four
// tests and three frames, and 0 only looks at the current state.
bool HeadlessApp::runUntilState(const std::string& className, int maxFrames) {
    for (int i = 0;; ++i) {
        if (app_->stateName() == className) return true;
        if (i >= maxFrames || app_->exitRequested()) return false;
        app_->runFrame();
    }
}

bool HeadlessApp::screenshot(const std::string& path, std::string* error) {
    std::string why;
    if (!target_->ok()) {
        why = target_->error();
    } else {
        app_->render(target_->renderer());
        if (writeRendererPng(target_->renderer(), path, why)) return true;
    }
    // `error` may be null, and it is left untouched on success.
    if (error) *error = why;
    return false;
}

bool HeadlessApp::runScript(ScriptRunner& script, std::string& error) {
    ApplicationScriptHost host(*app_, [this](const std::string& path, std::string& why) {
        return screenshot(path, &why);
    });
    while (!app_->exitRequested()) {
        // The host only posts input, unlike tap() and key(), so it waits for the frame that runs
        // when the script answers RunFrame.
        switch (script.beforeFrame(host)) {
            case ScriptRunner::Next::RunFrame:
                app_->runFrame();
                break;
            case ScriptRunner::Next::Finished:
                return true;
            case ScriptRunner::Next::Failed:
                error = script.error().message();
                return false;
        }
    }
    // An exit requested by the game counts as success, even with script commands left.
    return true;
}

}  // namespace engine
