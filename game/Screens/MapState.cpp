/*
 * Builds the level map, then runs it from frame events, a tween and taps. initialize() places
 * everything with the level buttons disabled and takes one of two paths: with no walk due it
 * applies the enabling and frontier rules at once, otherwise callOnce counts frames and hands on
 * to movePlayerFlag, whose tween ends in activateNextLevel. Saved progress is read and changed
 * through levelData, while nextLevel and counter steer the walk. Level n sits at index n - 1 in
 * the arrays of buttons, badges, centres and listener ids.
 */
#include "game/Screens/MapState.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/SoundManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/runtime/Trace.hpp"
#include "engine/tween/Tween.hpp"
#include "game/Screens/FinalScoreScreen.hpp"
#include "game/Screens/ToolsScreen.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/LevelData.hpp"
#include "game/objects/LevelTable.hpp"

namespace Screens {

namespace {
// Frame labels of the star badge: k stars use entry k - 1, so 3 stars show "three". There is no
// label for 0.
const char* const kStarLabels[] = {"one", "two", "three", "four", "five"};

using objects::LevelTable;
static_assert(MapState::kLevels == LevelTable::kLevels, "one button per level of the table");
}  // namespace

MapState::MapState() = default;
MapState::~MapState() = default;

// The level must be 1 to 20, since the index is not checked here; callers pass a level already
// found in the table, or 1. Level 1 gives (235 - 20, 415 + 45) = (215, 460).
engine::Point MapState::flagPointFor(int level) {
    const auto& c = kButtonCentres[static_cast<size_t>(level - 1)];
    return {c[0] + kFlagDx, c[1] + kFlagDy};
}

objects::MapLevelButton* MapState::levelButton(int level) const {
    return level >= 1 && level <= kLevels ? levels[static_cast<size_t>(level - 1)].get() : nullptr;
}

engine::Clip* MapState::starBadge(int level) const {
    return level >= 1 && level <= kLevels ? stars[static_cast<size_t>(level - 1)].get() : nullptr;
}

void MapState::initialize() {
    State::initialize();
    auto* app = engine::Application::instance();
    if (app) app->setStageSize(ZelvoAndroidApp::kBaseWidth, ZelvoAndroidApp::kBaseHeight);
    // Back at its start volume after the score screen's fade (steps of it still due lower it again).
    if (auto* sm = ZelvoAndroidApp::soundManager()) sm->setVolume("bgm", 0.7);
    if (auto& tools = ZelvoAndroidApp::toolsScreen) {
        tools->reInitTools();
        tools->showScreen(true);
    }

    levelData = &objects::LevelData::getInstance();
    counter = 0;
    // Copies taken once: the wait, the walk and the unlock all use this nextLevel, so a later
    // change of the app's value does not redirect a walk under way.
    currentLevel = ZelvoAndroidApp::currentLevel;
    nextLevel = ZelvoAndroidApp::nextLevel;
    _kavo = ZelvoAndroidApp::kavo;

    bg = objects::clipNamed("MapBg");
    bg->play(true);
    addChild(bg);

    for (auto& s : stars) s = objects::clipNamed("mapButtonStars");
    playerflag = std::make_shared<engine::Image>(objects::textureNamed("playerFlag"));
    // Children added later are drawn on top, so the order here is background, badges, buttons,
    // flag, particles.
    for (auto& s : stars) addChild(s);

    btnRevealParticle = std::make_shared<objects::StarRevealParticles>();
    const auto up = objects::textureNamed("levelBtnUp");
    const auto selected = objects::textureNamed("levelBtnDown");
    // The number given as the button's text is also its identity: onLevelBtnTriggered parses it
    // back into the level.
    for (int n = 1; n <= kLevels; ++n)
        levels[static_cast<size_t>(n - 1)] =
            std::make_shared<objects::MapLevelButton>(up, std::to_string(n), nullptr, selected);
    for (auto& b : levels) addChild(b);
    addChild(playerflag);

    for (int n = 1; n <= kLevels; ++n) {
        levels[static_cast<size_t>(n - 1)]->setName("level" + std::to_string(n));
        stars[static_cast<size_t>(n - 1)]->setName("star" + std::to_string(n));
    }
    for (int n = 1; n <= kLevels; ++n) {
        const auto& c = kButtonCentres[static_cast<size_t>(n - 1)];
        levels[static_cast<size_t>(n - 1)]->setPosition(c[0], c[1]);
    }

    addChild(btnRevealParticle);
    scoreBadge = objects::ScoreBadge::addTo(*this);

    // All twenty badges are alike: badge 1's first frame gives the size that centres each one
    // over its button, its middle 20 units above the button's centre.
    const double w = stars[0]->width(), h = stars[0]->height();
    for (int n = 1; n <= kLevels; ++n) {
        const auto& c = kButtonCentres[static_cast<size_t>(n - 1)];
        stars[static_cast<size_t>(n - 1)]->setPosition(c[0] - w / 2, c[1] - h / 2 - 20);
    }

    // Must follow the measuring of badge 1, because gotoAndStop changes the frame. Buttons stay
    // disabled until applyEnablingRule, so none can be tapped during the wait and the walk. A star
    // count that equals none of 1 to 5 leaves the badge's frame alone.
    for (int n = 1; n <= kLevels; ++n) {
        levels[static_cast<size_t>(n - 1)]->setEnabled(false);
        const double s = levelData->getLevelStars(n);
        for (int k = 1; k <= 5; ++k)
            if (s == k) stars[static_cast<size_t>(n - 1)]->gotoAndStop(kStarLabels[k - 1]);
    }

    // A saved location that is no level of the table counts as level 1, so flagPointFor gets a
    // valid index.
    const int f = LevelTable::levelOf(levelData->flagLocation()) ? LevelTable::levelOf(levelData->flagLocation()) : 1;
    const engine::Point at = flagPointFor(f);
    playerflag->setPosition(at.x, at.y);
    // Bottom-left corner on that point.
    const engine::Rect fb = playerflag->localBounds();
    playerflag->setPivot(fb.x, fb.y + fb.height);
    // The flag stands over its level's button: taps go through it to the button.
    playerflag->setTouchable(false);

    // The next level is 2..21 whenever the score screen set it; anything else walks nowhere.
    const bool validNext = nextLevel == 21 || LevelTable::levelOf(nextLevel) != 0;
    if (!validNext) engine::log("MapState: no walk to level " + engine::formatNumber(nextLevel));
    // With the flag at 3, a next level of 4 starts the wait; 3 or lower opens the map at once. 21
    // also passes through the wait, though it has no button.
    if (validNext && f < nextLevel) {
        waitListener_ = addEventListener(engine::events::kEnterFrame,
                                         [this](engine::Event& e) { callOnce(e); });
    } else {
        applyEnablingRule();
        applyFrontierRule();
    }
    holdBackgroundOnFlag();
}

void MapState::holdBackgroundOnFlag() {
    bg->gotoAndStop("l" + engine::formatNumber(levelData->flagLocation()));
}

// Can be run again at any time: a button that already has a listener id gets no second handler, so
// one tap cannot fire twice.
void MapState::applyEnablingRule() {
    for (int n = 1; n <= kLevels; ++n) {
        auto& b = levels[static_cast<size_t>(n - 1)];
        auto& id = levelListeners_[static_cast<size_t>(n - 1)];
        if (levelData->isLevelUnlocked(n)) {
            if (!id)
                id = b->addEventListener(engine::events::kTriggered,
                                         [this](engine::Event& e) { onLevelBtnTriggered(e); });
            b->setEnabled(true);
        } else {
            b->setEnabled(false);
        }
    }
}

// Reads the enabled states, so it must run after applyEnablingRule. With 1 to 4 enabled and 5
// disabled, button 4 gets the selected look; with all enabled it is 20, and with none enabled
// nothing is marked.
void MapState::applyFrontierRule() {
    int firstDisabled = 0;
    for (int n = 1; n <= kLevels && !firstDisabled; ++n)
        if (!levels[static_cast<size_t>(n - 1)]->enabled()) firstDisabled = n;
    const int frontier = firstDisabled ? firstDisabled - 1 : kLevels;
    if (frontier >= 1) levels[static_cast<size_t>(frontier - 1)]->setSelectedState(true);
}

void MapState::callOnce(engine::Event&) {
    counter += 1;
    // The count rises before the test, so the 50th frame is the first to pass; removing the
    // listener there keeps the walk from starting again at frame 100.
    if (std::fmod(counter, kWaitFrames) != 0) return;
    removeEventListener(engine::events::kEnterFrame, waitListener_);
    waitListener_ = 0;
    movePlayerFlag();
}

void MapState::movePlayerFlag() {
    if (nextLevel == 21) {
        // The rules are applied before the final screen is considered, so the map is usable when
        // that screen has already been shown.
        applyEnablingRule();
        applyFrontierRule();
        if (!ZelvoAndroidApp::finalScoreReached) ShowGameDoneWindow();
        return;
    }
    const int target = LevelTable::levelOf(nextLevel);
    if (!target) return;
    const engine::Point to = flagPointFor(target);
    // The walk's end calls back into this map only while it is alive.
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    // One straight tween from wherever the flag stands, even if the target is several levels on.
    // For level 2 it ends at (148, 430).
    flagTween_ = engine::Tween::to(playerflag, kWalkSeconds, {{engine::Prop::X, to.x}, {engine::Prop::Y, to.y}},
                                   {.onComplete = [self] {
                                       if (auto s = self.lock()) static_cast<MapState&>(*s).activateNextLevel();
                                   }});
}

void MapState::activateNextLevel() {
    const int target = LevelTable::levelOf(nextLevel);
    if (!target) return;
    ZelvoAndroidApp::playSound("StarfishFoundSfx");
    const auto& c = kButtonCentres[static_cast<size_t>(target - 1)];
    btnRevealParticle->setPosition(c[0], c[1]);
    btnRevealParticle->explode(1);
    // The unlock comes before the save, so that it is stored, and before applyEnablingRule, which
    // would otherwise leave the target's button disabled.
    levelData->unlockLevel(target);
    levelData->saveData();
    holdBackgroundOnFlag();
    // No frontier after a walk: nothing shows the selected look.
    applyEnablingRule();
}

void MapState::ShowGameDoneWindow() {
    engine::log("Game Done, showing the final screen");
    // Read by movePlayerFlag: once this is set, a map opened with next level 21 stays on the map.
    ZelvoAndroidApp::finalScoreReached = true;
    if (auto* app = engine::Application::instance()) app->setState(std::make_shared<FinalScoreScreen>());
}

void MapState::onLevelBtnTriggered(engine::Event& event) {
    auto* button = dynamic_cast<objects::MapLevelButton*>(event.currentTarget);
    if (!button) return;
    // strtod, not stod: a label that is no number is level 0 here, not an exception out of the tap.
    const int n = LevelTable::levelOf(std::strtod(button->text().c_str(), nullptr));
    if (!n) return;
    // A level whose interlude is not written yet opens nothing (the table logs it).
    auto interlude = objects::LevelTable::makeInterlude(n);
    // Leaving before anything is changed keeps the button's look and handler, so it can be tapped
    // again.
    if (!interlude) return;

    button->setSelectedState(true);
    // Dropping the handler stops a second tap from adding another interlude. Zeroing the id lets
    // applyEnablingRule attach a new one.
    auto& id = levelListeners_[static_cast<size_t>(n - 1)];
    button->removeEventListener(engine::events::kTriggered, id);
    id = 0;
    ZelvoAndroidApp::playSound("ButtonSfx");
    engine::log("level " + std::to_string(n));
    if (n == 1) button->setEnabled(false);

    addChild(interlude);  // it builds itself inside the add
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    // Slides from x = base width to the x the interlude has after the add, so it must already be
    // built and placed. The weak pointer skips the sound if the map is gone by then.
    engine::Tween::from(interlude, kSlideSeconds, {{engine::Prop::X, ZelvoAndroidApp::kBaseWidth}},
                        {.onStart = [self] {
                            if (auto s = self.lock()) static_cast<MapState&>(*s).swooshSoundPlay();
                        }});
}

void MapState::swooshSoundPlay() { ZelvoAndroidApp::playSound("SwooshSfx"); }

}  // namespace Screens
