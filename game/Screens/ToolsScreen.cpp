/*
 * Runs a settings panel that one icon pulls out and pushes in, holding a map button and two sound
 * toggles. The first add to the stage triggers the build, which reads the mutes, makes the panel
 * clip and buttons, and leaves the three panel buttons at scale zero. From then on each tap on the
 * icon flips the pulled flag, which picks the clip's label and the direction of the scale tweens.
 * The toggles pass their flag, icons and sound group to one shared routine. The map button stops
 * running animation, closes the panel and switches state; reInitTools then supplies a new panel
 * clip.
 */
#include "game/Screens/ToolsScreen.hpp"

#include "engine/audio/SoundManager.hpp"
#include "engine/core/FrameClock.hpp"
#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/Screens/MapState.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"

namespace Screens {
namespace {

// Moves the pivot to the middle of the texture, so that scaling works from the button's centre and
// setPosition places that centre. A 40 x 30 texture gets pivot (20, 15). Without a texture the
// pivot stays as it was.
void centrePivot(engine::Button& b) {
    if (const auto& t = b.upState()) b.setPivot(t->width() / 2, t->height() / 2);
}

void tweenScale(const std::shared_ptr<engine::Button>& b, double seconds, double to, double delay) {
    engine::TweenOptions o;
    o.delay = delay;
    o.ease = engine::Ease::elasticOut();
    engine::Tween::to(b, seconds, {{engine::Prop::ScaleX, to}, {engine::Prop::ScaleY, to}}, std::move(o));
}

}  // namespace

ToolsScreen::ToolsScreen() {
    setName("toolsScreen");
    addedListener_ = addEventListener(engine::events::kAddedToStage, [this](engine::Event&) {
        // Removing the listener before building makes the build run once; a later add to the stage
        // would otherwise create a second set of buttons.
        removeEventListener(engine::events::kAddedToStage, addedListener_);
        build();
    });
}

void ToolsScreen::build() {
    built_ = true;
    _kavo = ZelvoAndroidApp::kavo;
    pulled = false;
    musicIsPlaying = true;
    voiceIsPlaying = true;
    // The two flags set to true above are what remains when there is no sound manager; otherwise
    // the current mutes replace them. This has to come before the buttons are made, because the
    // flags pick their icons.
    readTogglesFromMutes();

    toolAnim = objects::clipNamed("settingsAnim");
    addChild(toolAnim);

    settingsBtn = std::make_shared<engine::Button>(objects::textureNamed("settingsIcon"));
    settingsBtn->setName("settingsBtn");
    settingsBtn->setPosition(6, 6);
    addChild(settingsBtn);

    voiceButton = std::make_shared<engine::Button>(objects::textureNamed(voiceIsPlaying ? "MVoiceOn" : "MVoiceOff"));
    voiceButton->setName("voiceButton");
    centrePivot(*voiceButton);
    addChild(voiceButton);

    musicButton = std::make_shared<engine::Button>(objects::textureNamed(musicIsPlaying ? "MMusicOn" : "MMusicOff"), "");
    musicButton->setName("musicButton");
    musicButton->addEventListener(engine::events::kTriggered, [this](engine::Event&) { turnOnOffSound(); });

    mapButton = std::make_shared<engine::Button>(objects::textureNamed("MMapBtn"));
    mapButton->setName("mapButton");
    addChild(mapButton);
    centrePivot(*mapButton);
    // With the pivot centred, x = width() leaves half a button's width free on the left. The three
    // buttons are placed before panelButtonsIn scales them to zero, so width() is read at full
    // size.
    mapButton->setPosition(mapButton->width(), 60);

    centrePivot(*musicButton);
    musicButton->setPosition(musicButton->width(), 95);
    voiceButton->setPosition(voiceButton->width(), 130);

    panelButtonsIn();
    voiceButton->addEventListener(engine::events::kTriggered, [this](engine::Event&) { onVoiceTriggered(); });
    mapButton->addEventListener(engine::events::kTriggered, [this](engine::Event&) { onMapTriggered(); });
    addChild(musicButton);
    engine::log("Added Successfully");
    settingsBtn->addEventListener(engine::events::kTriggered, [this](engine::Event&) { showHideMenu(); });
}

void ToolsScreen::panelButtonsIn() {
    for (auto* b : {mapButton.get(), musicButton.get(), voiceButton.get()})
        if (b) b->setScale(0);
}

void ToolsScreen::readTogglesFromMutes() {
    if (auto* sm = ZelvoAndroidApp::soundManager()) {
        musicIsPlaying = !sm->isGroupMuted("BGM");
        voiceIsPlaying = !sm->isGroupMuted("SFX");
    }
}

void ToolsScreen::showHideMenu() {
    if (!built_) return;
    engine::log("its working");
    ZelvoAndroidApp::playSound("ButtonSfx");
    if (!pulled) {
        toolAnim->gotoAndPlay("collapseStart");
        // The delays open the panel from top to bottom: the map button grows from 0.2 to 0.3 s
        // after the tap, music from 0.3 to 0.4 and voice from 0.4 to 0.5. Closing shrinks all
        // three together, from 0.1 to 0.15 s.
        tweenScale(mapButton, kGrowTime, 1, kMapGrowDelay);
        tweenScale(musicButton, kGrowTime, 1, kMusicGrowDelay);
        tweenScale(voiceButton, kGrowTime, 1, kVoiceGrowDelay);
        pulled = true;
    } else {
        toolAnim->gotoAndPlay("collapseEnd");
        pulled = false;
        tweenScale(voiceButton, kShrinkTime, 0, kShrinkDelay);
        tweenScale(musicButton, kShrinkTime, 0, kShrinkDelay);
        tweenScale(mapButton, kShrinkTime, 0, kShrinkDelay);
    }
}

void ToolsScreen::turnOnOffSound() { toggleGroup(*musicButton, musicIsPlaying, "BGM", "MMusicOn", "MMusicOff"); }

void ToolsScreen::onVoiceTriggered() { toggleGroup(*voiceButton, voiceIsPlaying, "SFX", "MVoiceOn", "MVoiceOff"); }

// The click sounds before the mute changes, so muting the effects still clicks once.
void ToolsScreen::toggleGroup(engine::Button& button, bool& playing, const char* group, const char* onTexture,
                              const char* offTexture) {
    ZelvoAndroidApp::playSound("ButtonSfx");
    auto* sm = ZelvoAndroidApp::soundManager();
    // The flag is a reference to the caller's member, so the next tap takes the other branch.
    // Without a sound manager the icon and flag still change.
    if (playing) {
        button.setUpState(objects::textureNamed(offTexture));
        if (sm) sm->muteGroup(group, true);
        playing = false;
    } else {
        if (sm) sm->muteGroup(group, false);
        playing = true;
        button.setUpState(objects::textureNamed(onTexture));
    }
}

void ToolsScreen::onMapTriggered() {
    // Whatever ran stops where it is: clips, particles, a level clock's ticks and hand-over.
    engine::FrameClock::main().purge();
    ZelvoAndroidApp::playSound("ButtonSfx");
    pulled = false;
    toolAnim->gotoAndStop(1);
    panelButtonsIn();
    // Grow tweens may still be waiting on their delay; left alive, they would scale the buttons up
    // again over the map.
    engine::TweenManager::main().killAll();
    if (auto* app = engine::Application::instance()) app->setState(std::make_shared<MapState>());
}

void ToolsScreen::reInitTools() {
    pulled = false;
    if (!built_) return;
    removeChild(toolAnim);
    toolAnim = objects::clipNamed("settingsAnim");
    // Index 0 puts the new clip beneath the buttons, where build() had it.
    addChildAt(toolAnim, 0);
    // A map entry must not leave a toggle that needs two taps: the flags say what the groups are.
    readTogglesFromMutes();
}

}  // namespace Screens
