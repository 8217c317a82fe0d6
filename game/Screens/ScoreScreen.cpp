#include "game/Screens/ScoreScreen.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/SoundManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/runtime/Trace.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/Screens/MapState.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/LevelData.hpp"
#include "game/objects/LevelTable.hpp"
#include "game/objects/StarRevealParticles.hpp"

namespace Screens {

namespace {
constexpr double W = ZelvoAndroidApp::kBaseWidth;
constexpr double H = ZelvoAndroidApp::kBaseHeight;
constexpr double kButtonScale = 0.8;
constexpr double kButtonX = 70;
constexpr double kButtonsStartY = H / 2 + 20;  // 260
constexpr double kButtonsEndY = H / 2 + 60;    // 300
constexpr unsigned kCountColor = 0xFFF000;     // red 255, green 240, blue 0
const char* const kBoardLabels[] = {"one", "two", "three", "four", "five"};

// One step of the music fade (1..5). It runs whether or not the overlay is still there.
void fadeStep(int step) {
    if (step >= 1 && step <= 4) {
        if (auto* sm = ZelvoAndroidApp::soundManager())
            sm->setVolume("bgm", ScoreScreen::kFadeVolumes[step - 1]);
    } else if (step == ScoreScreen::kFadeSteps) {
        engine::log("Time Is Up");
    }
}

bool onMap(double level) { return objects::LevelTable::row(level) != nullptr; }

// What the count shows, in order, as loopingAnim steps it to the score (at most the first
// thousand steps), then the "0" of a result without stars.
std::vector<std::string> countTexts(double score) {
    std::vector<std::string> out;
    for (double c = 0; c < score && out.size() < 1000;) {
        c += ScoreScreen::kCountStep;
        out.push_back(engine::formatNumber(c));
    }
    out.push_back("0");
    return out;
}

// The number a text field shows, 0 for none (strtod reads "" and words as 0).
double readNumber(const std::string& s) {
    const double v = std::strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? v : 0;
}
}  // namespace

ScoreScreen::ScoreScreen(double _scoreValue, double _levelNumber, double _collectedStars)
    : score(_scoreValue * ZelvoAndroidApp::multiplier),
      levelNumber_(_levelNumber),
      collectedStars_(_collectedStars) {
    addedListener_ = addEventListener(engine::events::kAddedToStage,
                                      [this](engine::Event&) { onAddedToStage(); });
}

ScoreScreen::~ScoreScreen() = default;

void ScoreScreen::onAddedToStage() {
    removeEventListener(engine::events::kAddedToStage, addedListener_);
    // A level hands over once; a second result laid over the first would count, save and
    // burst again. The one already shown stays, this one leaves.
    if (auto* p = parent()) {
        for (const auto& c : p->children()) {
            auto* other = dynamic_cast<ScoreScreen*>(c.get());
            if (other && other != this && other->built()) {
                engine::log("ScoreScreen: a result is already shown, level " +
                            engine::formatNumber(levelNumber_) + " ignored");
                removeFromParent();
                return;
            }
        }
    }
    built_ = true;
    _kavo = ZelvoAndroidApp::kavo;

    // The fade's count is shared with the scheduled call, so that it can outlive the overlay.
    globalCounter = 0;
    fadeSteps_ = std::make_shared<int>(0);
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    delayedCall = engine::FrameClock::main().delayCall(
        [steps = fadeSteps_, self] {
            if (auto s = self.lock()) return static_cast<ScoreScreen&>(*s).delayedFunction();
            fadeStep(++*steps);
        },
        1.0, kFadeSteps);

    blackBg = std::make_shared<engine::Image>(objects::textureNamed("blacktransparentBg"));
    blackBg->setAlpha(1);
    addChild(blackBg);

    scoreBoard = objects::clipNamed("scoreBoard");
    nextButton_ = std::make_shared<engine::Button>(objects::textureNamed("nextLevel"));
    replayButton_ = std::make_shared<engine::Button>(objects::textureNamed("replay"));
    for (auto* b : {nextButton_.get(), replayButton_.get()}) {
        b->setAlpha(0);
        b->setScale(kButtonScale);
    }
    nextButton_->setName("nextButton");
    replayButton_->setName("replayButton");
    addChild(nextButton_);
    addChild(replayButton_);
    addChild(scoreBoard);

    nextButton_->setPosition(kButtonX, kButtonsStartY);
    replayButton_->setPosition(W - replayButton_->width() - kButtonX, kButtonsStartY);
    nextButton_->addEventListener(engine::events::kTriggered, [this](engine::Event&) { onNextButton(); });
    replayButton_->addEventListener(engine::events::kTriggered,
                                    [this](engine::Event&) { onReplayTriggered(); });

    // The board hangs above the stage by its bottom-left corner, then drops to the middle.
    scoreBoard->setPosition((W - scoreBoard->width()) / 2, 0);
    const engine::Rect lb = scoreBoard->boundsIn(scoreBoard.get());
    scoreBoard->setPivot(lb.x, lb.y + lb.height);
    // Decoration: taps go through it to the buttons or the dim layer.
    scoreBoard->setTouchable(false);
    engine::Tween::to(scoreBoard, 2.0, {{engine::Prop::Y, (H + scoreBoard->height()) / 2}},
                      {.ease = engine::Ease::cubicOut, .onComplete = [self] {
                           if (auto s = self.lock()) static_cast<ScoreScreen&>(*s).playScore();
                       }});

    // The count's field is made now, shown when the board has landed, and the glyphs of every
    // number it counts through are rendered now: one rendered mid-count is a hitch in its frame.
    description = std::make_shared<engine::TextField>(0, 50, "", "", 22, kCountColor, true);
    description->setHAlign(engine::HAlign::Center);
    description->setTouchable(false);
    description->setName("scoreCount");
    description->prepareGlyphs(countTexts(score));
}

void ScoreScreen::delayedFunction() {
    if (!fadeSteps_) fadeSteps_ = std::make_shared<int>(0);
    const int step = ++*fadeSteps_;
    globalCounter = step * 0.2;
    fadeStep(step);
}

void ScoreScreen::playScore() {
    engine::Tween::to(nextButton_, 1.0, {{engine::Prop::Y, kButtonsEndY}});
    engine::Tween::to(replayButton_, 1.0, {{engine::Prop::Y, kButtonsEndY}});

    description->setBoxSize(width(), 50);
    description->setPosition(0, scoreBoard->y() - scoreBoard->height() / 2);
    addChild(description);

    showMultiplier();
    frameListener_ = addEventListener(engine::events::kEnterFrame,
                                      [this](engine::Event& e) { loopingAnim(e); });
}

void ScoreScreen::showMultiplier() {
    const double m = ZelvoAndroidApp::multiplier;
    if (!(m > 1)) return;
    multiplierImg_ = std::make_shared<engine::Image>(objects::textureNamed(m == 2 ? "multiplierX2" : "multiplierX3"));
    multiplierImg_->setScale(0.5);
    multiplierImg_->setPosition(scoreBoard->x() + scoreBoard->width() - 80,
                                scoreBoard->y() - scoreBoard->height() / 2);
    multiplierImg_->setTouchable(false);
    addChild(multiplierImg_);
}

void ScoreScreen::loopingAnim(engine::Event&) {
    if (done_) return;
    if (counter < score) {
        counter += kCountStep;
        description->setText(engine::formatNumber(counter));
        ZelvoAndroidApp::playSound("CountingSfx");
        return;
    }
    removeEventListener(engine::events::kEnterFrame, frameListener_);
    frameListener_ = 0;
    endCountUp();
}

void ScoreScreen::endCountUp() {
    done_ = true;
    auto& store = objects::LevelData::getInstance();
    // Only a strictly better score of a level on the map is kept.
    if (onMap(levelNumber_) && store.getLevelScore(levelNumber_) < score) {
        store.setLevelScore(levelNumber_, score, collectedStars_);
        store.setScore(score);
        store.saveData();
        engine::log("Score till Now is " + engine::formatNumber(store.getScore()));
    }

    const double stars = collectedStars_;
    if (stars == 0) {
        description->setText("0");
        nextButton_->setEnabled(false);
        ZelvoAndroidApp::playSound("GameOverSfx");
    } else {
        int shown = 5;
        for (int k = 1; k <= 4; ++k)
            if (stars == k) shown = k;
        for (int i = 0; i < shown; ++i) showStar(kStarXs[i], kStarsY);
        scoreBoard->gotoAndStop(kBoardLabels[shown - 1]);
        ZelvoAndroidApp::playSound("StarfishFoundSfx");
    }

    engine::Tween::to(nextButton_, 1.0, {{engine::Prop::Alpha, 1}});
    engine::Tween::to(replayButton_, 1.0, {{engine::Prop::Alpha, 1}});

    if (readNumber(description->text()) > 0) {
        if (onMap(levelNumber_)) {
            ZelvoAndroidApp::currentLevel = levelNumber_;
            ZelvoAndroidApp::nextLevel = levelNumber_ + 1;
        } else {
            engine::log("ScoreScreen: level " + engine::formatNumber(levelNumber_) + " is not on the map");
        }
    }
}

void ScoreScreen::showStar(double xPos, double yPos) {
    auto burst = std::make_shared<objects::StarRevealParticles>();
    ZelvoAndroidApp::multiplier = 1;
    burst->setPosition(xPos, yPos);
    addChild(burst);
    burst->explode(1);
}

void ScoreScreen::onNextButton() {
    engine::TweenManager::main().killAll();
    if (auto* app = engine::Application::instance()) leaveFor(std::make_shared<MapState>(), *app);
}

void ScoreScreen::onReplayTriggered() {
    if (auto* sm = ZelvoAndroidApp::soundManager()) sm->setVolume("bgm", 0.7);
    engine::TweenManager::main().killAll();
    auto game = objects::LevelTable::makeGame(levelNumber_);
    auto* app = engine::Application::instance();
    if (game && app) leaveFor(std::move(game), *app);
}

void ScoreScreen::leaveFor(std::shared_ptr<engine::State> next, engine::Application& app) {
    // The overlay leaves now: no further count-up step may end (and save) in this frame.
    if (frameListener_) removeEventListener(engine::events::kEnterFrame, frameListener_);
    frameListener_ = 0;
    app.setState(std::move(next));
}

}  // namespace Screens
