#pragma once
#include <memory>

#include "engine/display/Button.hpp"
#include "engine/runtime/State.hpp"
#include "engine/timeline/Clip.hpp"

namespace objects {
class KavoConvertor;
}

namespace Screens {

// The title screen: reloads the saved progress, grows Start and Exit in, shows the settings
// overlay. Start leads to the how-to-play pages; Exit quits at once (no sound, no save).
// Display names: "startGame", "exitGame", "settScreen" (kept hidden, it takes no taps).
class MainMenu : public engine::State {
public:
    void initialize() override;

    void startGameFunction();
    void exitG();
    void swooshSoundPlay();

    std::shared_ptr<objects::KavoConvertor> _kavo;
    std::shared_ptr<engine::Clip> bg;
    std::shared_ptr<engine::Button> startGame;
    std::shared_ptr<engine::Button> exitGame;
    std::shared_ptr<engine::Button> settScreen;

    static constexpr double kGrowTime = 0.7;
    static constexpr double kExitDelay = 0.3;
};

}  // namespace Screens
