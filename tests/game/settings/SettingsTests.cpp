// The settings overlay: its panel, the two mute toggles and the map button.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/FrameClock.hpp"
#include "engine/tween/Tween.hpp"
#include "game/Screens/ToolsScreen.hpp"
#include "tests/game/support/GameHarness.hpp"

namespace {

using engine::SoundEvent;
using gametest::GameHarness;

const char* const kEffects[] = {"CorrectSfx",  "GoatLose",     "FallingRock", "ButtonSfx",   "StarfishFoundSfx",
                                "CountingSfx", "SwooshSfx",    "AnswerBubbleSfx", "GameOverSfx", "ClockTickSfx",
                                "MagicDust",   "WrongAnswer",  "ClapCorrect", "CheerFinal"};

struct PanelScales {
    double map, music, voice;
};
PanelScales scales(Screens::ToolsScreen& t) {
    return {t.mapButton->scaleX(), t.musicButton->scaleX(), t.voiceButton->scaleX()};
}

// Where a panel button sits on the stage (its centre), whatever its scale.
engine::Point stagePoint(Screens::ToolsScreen& t, engine::Button& b) {
    return t.localToGlobal({b.x(), b.y()});
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.bootToTitle()); }
    Screens::ToolsScreen& tools() { return h.tools(); }
    void pullOut() {
        ASSERT_TRUE(h.tapOn("settingsBtn"));
        h.runFrames(40);
        ASSERT_TRUE(tools().pulled);
        ASSERT_DOUBLE_EQ(tools().voiceButton->scaleX(), 1);
    }
    void walkToMap() {
        ASSERT_TRUE(h.tapOn("startGame"));
        ASSERT_TRUE(h.tapOn("nextBtn"));
        ASSERT_TRUE(h.tapOn("nextBtn"));
        ASSERT_TRUE(h.tapOn("runGame"));
        ASSERT_EQ(h.stateName(), "MapState");
    }
    GameHarness h;
};

TEST_F(Settings, PanelButtonsAtScaleZeroCannotBeTapped) {
    auto& t = tools();
    EXPECT_FALSE(t.pulled);
    for (auto* b : {t.mapButton.get(), t.musicButton.get(), t.voiceButton.get()}) {
        SCOPED_TRACE(b->name());
        EXPECT_EQ(b->scaleX(), 0);
        EXPECT_EQ(b->scaleY(), 0);
        h.sound().clearEvents();
        engine::Point p = stagePoint(t, *b);
        h.tap(p.x, p.y);
        h.runFrames(2);
        EXPECT_TRUE(h.sound().events().empty());
        EXPECT_EQ(h.stateName(), "MainMenu");
    }
    // The layout of the panel, back to front.
    ASSERT_EQ(t.numChildren(), 5u);
    EXPECT_EQ(t.childAt(0), t.toolAnim);
    EXPECT_EQ(t.childAt(1), t.settingsBtn);
    EXPECT_EQ(t.childAt(2), t.voiceButton);
    EXPECT_EQ(t.childAt(3), t.mapButton);
    EXPECT_EQ(t.childAt(4), t.musicButton);
    EXPECT_EQ(t.settingsBtn->x(), 6);
    EXPECT_EQ(t.settingsBtn->y(), 6);
    EXPECT_EQ(t.mapButton->y(), 60);
    EXPECT_EQ(t.musicButton->y(), 95);
    EXPECT_EQ(t.voiceButton->y(), 130);
    EXPECT_EQ(t.mapButton->x(), t.mapButton->upState()->width());
    EXPECT_EQ(t.toolAnim->currentFrame(), 1);
    EXPECT_FALSE(t.toolAnim->isPlaying());
}

TEST_F(Settings, TheIconPullsThePanelOutAndPushesItIn) {
    auto& t = tools();
    h.sound().clearEvents();
    ASSERT_TRUE(h.tapOn("settingsBtn"));  // tick 1 of the tweens
    EXPECT_TRUE(h.logged("its working"));
    EXPECT_EQ(h.sound().plays(), std::vector<std::string>{"ButtonSfx"});
    EXPECT_TRUE(t.pulled);
    EXPECT_EQ(t.toolAnim->currentLabel(), "collapseStart");
    EXPECT_TRUE(t.toolAnim->isPlaying());

    // Each grows over 0.1 s: the map button after 0.2 s, music after 0.3 s, effects after 0.4 s.
    h.runFrames(10);  // tick 11 (0.18 s)
    PanelScales s = scales(t);
    EXPECT_EQ(s.map, 0);
    EXPECT_EQ(s.music, 0);
    EXPECT_EQ(s.voice, 0);
    h.runFrames(3);  // tick 14: the map button on its way (elastic, so not monotone)
    EXPECT_NE(scales(t).map, 0);
    EXPECT_EQ(scales(t).music, 0);
    h.runFrames(4);  // tick 18 (0.3 s)
    s = scales(t);
    EXPECT_DOUBLE_EQ(s.map, 1);
    EXPECT_EQ(s.music, 0);
    h.runFrames(6);  // tick 24 (0.4 s)
    s = scales(t);
    EXPECT_DOUBLE_EQ(s.music, 1);
    EXPECT_EQ(s.voice, 0);
    h.runFrames(6);  // tick 30 (0.5 s)
    s = scales(t);
    EXPECT_DOUBLE_EQ(s.voice, 1);
    EXPECT_DOUBLE_EQ(t.mapButton->scaleY(), 1);
    h.runFrames(20);
    EXPECT_EQ(t.toolAnim->currentFrame(), 8);  // the pull-out segment ends on its stop
    EXPECT_FALSE(t.toolAnim->isPlaying());

    // Pushed in: all three shrink over 0.05 s after 0.1 s.
    ASSERT_TRUE(h.tapOn("settingsBtn"));
    EXPECT_FALSE(t.pulled);
    EXPECT_EQ(t.toolAnim->currentLabel(), "collapseEnd");
    h.runFrames(4);  // tick 5 (0.08 s)
    s = scales(t);
    EXPECT_DOUBLE_EQ(s.map, 1);
    EXPECT_DOUBLE_EQ(s.music, 1);
    EXPECT_DOUBLE_EQ(s.voice, 1);
    h.runFrames(4);  // tick 9 (0.15 s)
    s = scales(t);
    EXPECT_EQ(s.map, 0);
    EXPECT_EQ(s.music, 0);
    EXPECT_EQ(s.voice, 0);
    EXPECT_EQ(h.sound().playCount("ButtonSfx"), 2);
}

struct Toggle {
    const char* button;
    const char* group;
    const char* onTexture;
    const char* offTexture;
    bool Screens::ToolsScreen::*flag;
    const char* other;
    friend void PrintTo(const Toggle& t, std::ostream* os) { *os << t.group; }
};

class Toggles : public Settings, public ::testing::WithParamInterface<Toggle> {};

TEST_P(Toggles, OneTapMutesTheGroupTheNextUnmutesIt) {
    const Toggle c = GetParam();
    auto& t = tools();
    auto& sm = h.sound();
    pullOut();
    auto* button = dynamic_cast<engine::Button*>(h.find(c.button));
    ASSERT_NE(button, nullptr);
    const bool isMusic = std::string(c.group) == "BGM";
    EXPECT_EQ(button->upState()->name, c.onTexture);

    sm.clearEvents();
    ASSERT_TRUE(h.tapOn(c.button));
    ASSERT_EQ(sm.events().size(), 2u);
    // The click first, at its volume, then the mute.
    EXPECT_EQ(sm.events()[0].kind, SoundEvent::Kind::Play);
    EXPECT_EQ(sm.events()[0].id, "ButtonSfx");
    EXPECT_DOUBLE_EQ(sm.events()[0].value, 0.8);
    EXPECT_EQ(engine::describe(sm.events()[1]), std::string("mute ") + c.group + " on");
    EXPECT_EQ(button->upState()->name, c.offTexture);
    EXPECT_FALSE(t.*c.flag);
    EXPECT_TRUE(sm.isGroupMuted(c.group));
    EXPECT_FALSE(sm.isGroupMuted(c.other));
    EXPECT_EQ(sm.effectiveVolume("bgm"), isMusic ? 0 : 0.7);
    for (const char* fx : kEffects) EXPECT_EQ(sm.effectiveVolume(fx), isMusic ? 0.8 : 0) << fx;
    EXPECT_TRUE(sm.isPlaying("bgm"));  // a mute is not a stop

    sm.clearEvents();
    ASSERT_TRUE(h.tapOn(c.button));
    ASSERT_EQ(sm.events().size(), 2u);
    EXPECT_EQ(sm.events()[0].id, "ButtonSfx");
    // Still muted when it is played, if it is an effect.
    EXPECT_DOUBLE_EQ(sm.events()[0].value, isMusic ? 0.8 : 0);
    EXPECT_EQ(engine::describe(sm.events()[1]), std::string("mute ") + c.group + " off");
    EXPECT_EQ(button->upState()->name, c.onTexture);
    EXPECT_TRUE(t.*c.flag);
    EXPECT_FALSE(sm.isGroupMuted(c.group));
    EXPECT_EQ(sm.effectiveVolume("bgm"), 0.7);
    EXPECT_EQ(sm.effectiveVolume("ButtonSfx"), 0.8);
    // In the trace, as the player's run records it.
    EXPECT_EQ(h.count(std::string("mute ") + c.group + " on"), 1);
    EXPECT_EQ(h.count(std::string("mute ") + c.group + " off"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    MusicAndEffects, Toggles,
    ::testing::Values(Toggle{"musicButton", "BGM", "MMusicOn", "MMusicOff", &Screens::ToolsScreen::musicIsPlaying, "SFX"},
                      Toggle{"voiceButton", "SFX", "MVoiceOn", "MVoiceOff", &Screens::ToolsScreen::voiceIsPlaying, "BGM"}),
    [](const auto& info) { return std::string(info.param.group); });

TEST_F(Settings, MutedEffectsStaySilentForLaterPlays) {
    pullOut();
    ASSERT_TRUE(h.tapOn("voiceButton"));
    h.sound().clearEvents();
    ASSERT_TRUE(h.tapOn("startGame"));
    ASSERT_EQ(h.stateName(), "IntroTipsSceen");
    ASSERT_FALSE(h.sound().events().empty());
    EXPECT_EQ(h.sound().events()[0].id, "ButtonSfx");
    EXPECT_EQ(h.sound().events()[0].value, 0);  // played, and heard at 0
}

TEST_F(Settings, MutesHoldAcrossStatesAndOneTapAfterAMapEntryUnmutes) {
    auto& t = tools();
    auto& sm = h.sound();
    pullOut();
    ASSERT_TRUE(h.tapOn("musicButton"));
    ASSERT_TRUE(h.tapOn("voiceButton"));
    // Push the panel in again before leaving.
    ASSERT_TRUE(h.tapOn("settingsBtn"));
    h.runFrames(20);
    walkToMap();
    h.runFrames(60);

    // Still muted, whatever the map did with the music's volume.
    EXPECT_TRUE(sm.isGroupMuted("BGM"));
    EXPECT_TRUE(sm.isGroupMuted("SFX"));
    EXPECT_EQ(sm.effectiveVolume("bgm"), 0);
    EXPECT_TRUE(t.visible());
    // The toggles say what the groups are: off, with their off icons.
    EXPECT_FALSE(t.musicIsPlaying);
    EXPECT_FALSE(t.voiceIsPlaying);
    EXPECT_EQ(t.musicButton->upState()->name, "MMusicOff");
    EXPECT_EQ(t.voiceButton->upState()->name, "MVoiceOff");

    // One tap each brings them back.
    ASSERT_TRUE(h.tapOn("settingsBtn"));
    h.runFrames(40);
    sm.clearEvents();
    ASSERT_TRUE(h.tapOn("musicButton"));
    EXPECT_FALSE(sm.isGroupMuted("BGM"));
    EXPECT_EQ(t.musicButton->upState()->name, "MMusicOn");
    EXPECT_TRUE(t.musicIsPlaying);
    ASSERT_TRUE(h.tapOn("voiceButton"));
    EXPECT_FALSE(sm.isGroupMuted("SFX"));
    EXPECT_EQ(t.voiceButton->upState()->name, "MVoiceOn");
    std::vector<std::string> mutes;
    for (const auto& e : sm.events())
        if (e.kind == SoundEvent::Kind::Mute) mutes.push_back(engine::describe(e));
    EXPECT_EQ(mutes, (std::vector<std::string>{"mute BGM off", "mute SFX off"}));
    EXPECT_GT(sm.effectiveVolume("bgm"), 0);
}

TEST_F(Settings, APanelLeftOutThroughAMapEntryCountsAsInWithItsButtonsShown) {
    auto& t = tools();
    pullOut();
    walkToMap();
    EXPECT_FALSE(t.pulled);
    EXPECT_DOUBLE_EQ(t.mapButton->scaleX(), 1);
    EXPECT_EQ(t.childAt(0), t.toolAnim);
    EXPECT_EQ(t.toolAnim->currentFrame(), 1);
    // The next icon tap pulls out again (the buttons are already there), the one after pushes in.
    ASSERT_TRUE(h.tapOn("settingsBtn"));
    EXPECT_TRUE(t.pulled);
    EXPECT_EQ(t.toolAnim->currentLabel(), "collapseStart");
    h.runFrames(40);
    EXPECT_DOUBLE_EQ(t.voiceButton->scaleX(), 1);
    ASSERT_TRUE(h.tapOn("settingsBtn"));
    h.runFrames(20);
    EXPECT_FALSE(t.pulled);
    EXPECT_EQ(t.voiceButton->scaleX(), 0);
}

TEST_F(Settings, TheMapButtonFromTheTitleReachesTheMapAndStopsWhatWasRunning) {
    auto& t = tools();
    pullOut();
    int clockCalls = 0, tweenCalls = 0;
    engine::FrameClock::main().delayCall([&] { ++clockCalls; }, 0.5);
    engine::Tween::delayedCall(0.5, [&] { ++tweenCalls; });
    auto oldAnim = t.toolAnim;
    h.sound().clearEvents();
    ASSERT_TRUE(h.tapOn("mapButton"));
    EXPECT_EQ(h.stateName(), "MapState");
    EXPECT_EQ(h.events({"state"}), (std::vector<std::string>{"state MainMenu", "state MapState"}));
    ASSERT_FALSE(h.sound().plays().empty());
    EXPECT_EQ(h.sound().plays()[0], "ButtonSfx");
    // The panel is in, with a fresh clip on its first frame.
    EXPECT_FALSE(t.pulled);
    EXPECT_EQ(t.mapButton->scaleX(), 0);
    EXPECT_EQ(t.musicButton->scaleX(), 0);
    EXPECT_EQ(t.voiceButton->scaleX(), 0);
    EXPECT_NE(t.toolAnim, oldAnim);
    EXPECT_EQ(t.childAt(0), t.toolAnim);
    EXPECT_EQ(oldAnim->currentFrame(), 1);
    EXPECT_TRUE(t.visible());
    h.runFrames(120);
    EXPECT_EQ(clockCalls, 0);
    EXPECT_EQ(tweenCalls, 0);
    EXPECT_EQ(h.count("save"), 0);
    // The new panel clip animates: the clock was emptied, not stopped.
    ASSERT_TRUE(h.tapOn("settingsBtn"));
    h.runFrames(10);
    EXPECT_GT(t.toolAnim->currentFrame(), 2);
}

}  // namespace
