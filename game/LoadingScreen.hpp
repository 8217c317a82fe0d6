#pragma once
#include <memory>

#include "engine/display/Container.hpp"
#include "engine/display/Image.hpp"

// What covers the whole device screen while the game starts: the packaged loading picture,
// stretched over the output (its aspect ratio is not kept). It sits on the application layer,
// above every state, until start-up hides it.
class LoadingScreen : public engine::Container {
public:
    // The loading picture, relative to the packaged asset folder (nominal size 640 x 960).
    static constexpr const char* Preloader = "loading.png";

    // Builds nothing yet: the picture is made on the first arrival on the stage.
    LoadingScreen();

    // Hides the screen for good: the picture goes with it (nothing shows it again), so its
    // pixels do not stay for the rest of the run.
    void hideContainer();

    // The picture shown; null when the file could not be read, or once hidden.
    const std::shared_ptr<engine::Image>& movie() const { return movie_; }

private:
    void onAddedToStage();
    engine::ListenerId addedListener_ = 0;
    std::shared_ptr<engine::Image> movie_;
};
