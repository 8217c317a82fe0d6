/*
 * Loads the start-up picture on the container's first arrival on the stage and lets go of it on
 * hiding. Without an application or a readable file, movie_ stays null and the container shows
 * nothing.
 */
#include "game/LoadingScreen.hpp"

#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"

LoadingScreen::LoadingScreen() {
    addedListener_ = addEventListener(engine::events::kAddedToStage, [this](engine::Event&) { onAddedToStage(); });
}

void LoadingScreen::onAddedToStage() {
    // Comes before the early returns, so a failed load is not tried again on a later arrival.
    removeEventListener(engine::events::kAddedToStage, addedListener_);
    engine::Application* app = engine::Application::instance();
    if (!app) return;
    const std::string path = app->assetsDir().empty() ? std::string(Preloader) : app->assetsDir() + "/" + Preloader;
    auto sheet = engine::TextureSheet::fromFile(path);
    if (!sheet) {
        engine::log(std::string("missing loading picture ") + path);
        return;
    }
    movie_ = std::make_shared<engine::Image>(engine::Texture::fromSheet(sheet, 1, "Preloader"));
    addChild(movie_);
    // The whole device screen, in device pixels; the picture's own aspect ratio is not kept.
    movie_->setWidth(app->nativeWidth());
    movie_->setHeight(app->nativeHeight());
    movie_->setPosition(0, 0);
}

void LoadingScreen::hideContainer() {
    setVisible(false);
    // Null after a failed load or an earlier call.
    if (!movie_) return;
    removeChild(movie_);
    movie_.reset();
}
