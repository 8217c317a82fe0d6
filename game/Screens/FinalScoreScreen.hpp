#pragma once
#include <memory>

#include "engine/display/Button.hpp"
#include "engine/display/TextField.hpp"
#include "engine/runtime/State.hpp"
#include "engine/timeline/Clip.hpp"

namespace objects {
class KavoConvertor;
class LevelData;
}  // namespace objects

namespace Screens {

// The closing screen after a won level 20: a cheer, the saved total score on an animated
// background that stands on the band of that total, and one button back to the title.
class FinalScoreScreen : public engine::State {
public:
    FinalScoreScreen();
    ~FinalScoreScreen() override;

    void initialize() override;
    void retMenu();
    void swooshSoundPlay();

    // The background's label for a total, or null below 1000 (the clip plays on from its
    // first frame). Each band includes its lower bound: 1000, 3000, 6000 and 10000 open
    // "two", "three", "four" and "five".
    static const char* bandLabel(double total);

    engine::Clip* background() const { return bg.get(); }
    engine::Button* menuButton() const { return returnMenu.get(); }
    engine::TextField* totalText() const { return textfield.get(); }

private:
    std::shared_ptr<objects::KavoConvertor> _kavo;
    engine::ClipPtr bg;
    std::shared_ptr<engine::Button> returnMenu;
    objects::LevelData* levelData = nullptr;
    std::shared_ptr<engine::TextField> textfield;
};

}  // namespace Screens
