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

    void hideContainer() { setVisible(false); }

    // The picture shown, or null when the file could not be read.
    const std::shared_ptr<engine::Image>& movie() const { return movie_; }

private:
    void onAddedToStage();
    engine::ListenerId addedListener_ = 0;
    std::shared_ptr<engine::Image> movie_;
};
