#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Container.hpp"
#include "engine/display/Image.hpp"
#include "engine/timeline/Clip.hpp"

namespace objects {

// How every level screen opens: a dim layer over the screen's own content, the "tipBoard" clip
// held on the screen's label dropping in from above, then a Start button growing in. Until Start
// is tapped the dim layer takes every tap. Start removes itself and the dim layer, raises the
// board out of view and hands over to the screen's own play.
//
// A host builds all its own content first, then calls begin() as the last step of its build and
// keeps the returned object for its life. Times count from that call.
class TipBoardOpening : public std::enable_shared_from_this<TipBoardOpening> {
public:
    enum class Timing { Late, Early };

    struct TimingValues {
        double dimDelay;      // of the dim layer's tween
        double dropDelay;     // of the board's drop
        double startOffsetY;  // Start's centre below the stage's middle
    };
    static TimingValues timingValues(Timing t);

    static constexpr double kBoardX = 20;
    static constexpr double kBoardGap = 50;       // the board waits this far above the stage
    static constexpr double kDimSeconds = 0.5;
    static constexpr double kDimTarget = 60;      // alpha is capped at 1: full strength at once
    static constexpr double kDropSeconds = 1;
    static constexpr double kGrowSeconds = 0.5;
    static constexpr double kRaiseSeconds = 0.5;

    // The Start button: "startGame" as its only texture (the default pressed look applies).
    static std::shared_ptr<engine::Button> makeStartButton();

    // Adds the dim layer and the held board on top of `host` and starts the dim and drop tweens.
    // `landingSteps` run at the end of the landing, `startSteps` at the end of the Start handler.
    // `startBtn` is a button the host made earlier in its build; null makes one here.
    // The host must be held by a shared_ptr (every screen is).
    static std::shared_ptr<TipBoardOpening> begin(engine::Container& host, const std::string& label,
                                                  Timing timing, std::function<void()> landingSteps,
                                                  std::function<void()> startSteps,
                                                  std::shared_ptr<engine::Button> startBtn = nullptr);

    const std::shared_ptr<engine::Clip>& levelTip() const { return levelTip_; }
    const std::shared_ptr<engine::Image>& blackBg() const { return blackBg_; }
    const std::shared_ptr<engine::Button>& startBtn() const { return startBtn_; }
    const std::string& label() const { return label_; }
    Timing timing() const { return timing_; }
    // The board's height as held on its label, and where it waits and lands.
    double tipHeight() const { return tipHeight_; }
    double waitingY() const { return -(tipHeight_ + kBoardGap); }
    double landedY() const { return (stageHeight_ - tipHeight_) / 2; }
    double raisedY() const { return -stageHeight_ / 2; }
    double startCentreX() const { return stageWidth_ / 2; }
    double startCentreY() const;

    bool landed() const { return landed_; }
    bool started() const { return started_; }

    // The landing (completion of the drop): Start grows in and is live at once.
    void addListeners();
    // Start's "triggered" handler.
    void hideTip();
    static void swooshSoundPlay();

private:
    TipBoardOpening() = default;
    void build(engine::Container& host);

    std::weak_ptr<engine::DisplayObject> host_;
    std::string label_;
    Timing timing_ = Timing::Late;
    std::function<void()> landingSteps_, startSteps_;
    std::shared_ptr<engine::Clip> levelTip_;
    std::shared_ptr<engine::Image> blackBg_;
    std::shared_ptr<engine::Button> startBtn_;
    engine::ListenerId startListener_ = 0;
    double stageWidth_ = 320, stageHeight_ = 480;
    double tipHeight_ = 0;
    bool landed_ = false, started_ = false;
};

}  // namespace objects
