#pragma once
#include <memory>

#include "engine/display/Button.hpp"
#include "engine/display/Container.hpp"
#include "engine/timeline/Clip.hpp"

namespace objects {
class KavoConvertor;
}

namespace Screens {

// The settings overlay: one object for the whole run, above every state. An icon pulls out a
// panel of three buttons: back to the map, music on/off (group "BGM"), effects on/off ("SFX").
// The mutes live in the sound manager, so they hold through every state (and are never saved).
//
// Display names: "toolsScreen", and its buttons "settingsBtn", "mapButton", "musicButton",
// "voiceButton".
class ToolsScreen : public engine::Container {
public:
    // Builds nothing until its first arrival on the stage (it needs the loaded assets).
    ToolsScreen();

    void showScreen(bool _value) { setVisible(_value); }
    // On every map entry: the panel counts as pushed in, and gets a fresh panel clip (the map
    // button emptied the frame clock). Buttons, icons and mutes stay as they are.
    void reInitTools();

    void showHideMenu();      // the icon
    void onMapTriggered();    // the map button
    void turnOnOffSound();    // the music toggle
    void onVoiceTriggered();  // the effects toggle

    bool built() const { return built_; }

    bool pulled = false;
    bool musicIsPlaying = true;
    bool voiceIsPlaying = true;
    std::shared_ptr<objects::KavoConvertor> _kavo;
    std::shared_ptr<engine::Clip> toolAnim;
    std::shared_ptr<engine::Button> settingsBtn;
    std::shared_ptr<engine::Button> mapButton;
    std::shared_ptr<engine::Button> musicButton;
    std::shared_ptr<engine::Button> voiceButton;

    // Panel timings, in seconds.
    static constexpr double kGrowTime = 0.1;
    static constexpr double kShrinkTime = 0.05;
    static constexpr double kShrinkDelay = 0.1;
    static constexpr double kMapGrowDelay = 0.2, kMusicGrowDelay = 0.3, kVoiceGrowDelay = 0.4;

private:
    void build();
    // The toggles follow the sound manager's mutes, the one place they are kept.
    void readTogglesFromMutes();
    void panelButtonsIn();
    // One toggle: the button's icon, the flag and the group's mute.
    void toggleGroup(engine::Button& button, bool& playing, const char* group, const char* onTexture,
                     const char* offTexture);

    engine::ListenerId addedListener_ = 0;
    bool built_ = false;
};

}  // namespace Screens
