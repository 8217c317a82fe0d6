#pragma once
#include <memory>

#include "engine/core/Event.hpp"
#include "engine/core/FrameClock.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Container.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/TextField.hpp"
#include "engine/timeline/Clip.hpp"

namespace engine {
class Application;
class State;
}  // namespace engine

namespace objects {
class KavoConvertor;
}

namespace Screens {

// The result of a level, laid over the level game as its topmost child: dims the game, fades
// the music down, drops the score board in, counts the multiplied score up, keeps the level's
// best score, shows the stars with bursts, and offers Replay and (with at least one star) Next.
//
// Next and Replay take taps from the moment the overlay is built, while still transparent: a
// tap before the count-up has ended leaves without saving anything or setting the next level.
// The music fade is a delayed call of the frame clock and runs to its end whatever happens to
// the overlay.
class ScoreScreen : public engine::Container {
public:
    static constexpr double kCountStep = 5;  // points per frame
    static constexpr double kFadeVolumes[] = {0.5, 0.3, 0.1, 0};
    static constexpr int kFadeSteps = 5;
    static constexpr double kStarsY = 240;
    static constexpr double kStarXs[] = {97, 124, 150, 177, 205};

    ScoreScreen(double _scoreValue, double _levelNumber, double _collectedStars = 0);
    ~ScoreScreen() override;

    void onAddedToStage();
    void delayedFunction();
    void playScore();
    void loopingAnim(engine::Event& event);
    void showMultiplier();
    void showStar(double xPos, double yPos);
    void onNextButton();
    void onReplayTriggered();

    // Base score times the multiplier, fixed at construction.
    double score = 0;

    double levelNumber() const { return levelNumber_; }
    double collectedStars() const { return collectedStars_; }
    double shownCounter() const { return counter; }
    double fadeCounter() const { return globalCounter; }
    bool built() const { return built_; }
    bool countUpDone() const { return done_; }
    engine::Button* nextButton() const { return nextButton_.get(); }
    engine::Button* replayButton() const { return replayButton_.get(); }
    engine::Clip* board() const { return scoreBoard.get(); }
    // The count's field once shown (made with the overlay, shown when the board has landed).
    engine::TextField* countLabel() const {
        return description && description->parent() == this ? description.get() : nullptr;
    }
    engine::Image* multiplierBadge() const { return multiplierImg_.get(); }

private:
    void endCountUp();
    void leaveFor(std::shared_ptr<engine::State> next, engine::Application& app);

    double levelNumber_;
    double collectedStars_;
    double counter = 0;
    double globalCounter = 0;
    engine::CallId delayedCall = 0;
    std::shared_ptr<int> fadeSteps_;  // steps taken, shared with the scheduled call
    std::shared_ptr<engine::Image> blackBg;
    engine::ClipPtr scoreBoard;
    std::shared_ptr<engine::Button> nextButton_, replayButton_;
    std::shared_ptr<engine::TextField> description;
    std::shared_ptr<engine::Image> multiplierImg_;
    std::shared_ptr<objects::KavoConvertor> _kavo;
    engine::ListenerId addedListener_ = 0, frameListener_ = 0;
    bool built_ = false;
    bool done_ = false;
};

}  // namespace Screens
