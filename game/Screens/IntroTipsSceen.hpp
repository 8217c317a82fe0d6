#pragma once
#include <memory>

#include "engine/display/Button.hpp"
#include "engine/runtime/State.hpp"
#include "engine/timeline/Clip.hpp"

namespace objects {
class KavoConvertor;
}

namespace Screens {

// The three how-to-play pages on one clip (page 1 on its first frame, then the labels "two" and
// "three"). Next turns the page; on page 3 a start button opens the level map. No sound plays
// here, and the settings overlay stays hidden.
// Display names: "nextBtn", then "runGame" for page 3's start button.
class IntroTipsSceen : public engine::State {
public:
    void initialize() override;

    void onNextClicked();
    void runGame();

    std::shared_ptr<objects::KavoConvertor> _kavo;
    std::shared_ptr<engine::Clip> bg;
    std::shared_ptr<engine::Button> nextBtn;
    std::shared_ptr<engine::Button> startBtn;  // page 3 only
    double btnsCounter = 1;

private:
    engine::ListenerId nextListener_ = 0;
};

}  // namespace Screens
