#include "game/objects/TipBoardOpening.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Stage.hpp"
#include "engine/tween/Tween.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"

namespace objects {

TipBoardOpening::TimingValues TipBoardOpening::timingValues(Timing t) {
    // The late timing lets an interlude finish its 1 s slide before the screen dims; the early
    // one arrives dimmed and drops the board while the slide still runs.
    if (t == Timing::Early) return {0.0, 0.4, 45};
    return {1.2, 1.4, 65};
}

std::shared_ptr<engine::Button> TipBoardOpening::makeStartButton() {
    return std::make_shared<engine::Button>(textureNamed("startGame"));
}

std::shared_ptr<TipBoardOpening> TipBoardOpening::begin(engine::Container& host, const std::string& label,
                                                        Timing timing, std::function<void()> landingSteps,
                                                        std::function<void()> startSteps,
                                                        std::shared_ptr<engine::Button> startBtn) {
    std::shared_ptr<TipBoardOpening> o(new TipBoardOpening());
    o->label_ = label;
    o->timing_ = timing;
    o->landingSteps_ = std::move(landingSteps);
    o->startSteps_ = std::move(startSteps);
    o->startBtn_ = startBtn ? std::move(startBtn) : makeStartButton();
    o->build(host);
    return o;
}

double TipBoardOpening::startCentreY() const {
    return stageHeight_ / 2 + timingValues(timing_).startOffsetY;
}

void TipBoardOpening::swooshSoundPlay() { ZelvoAndroidApp::playSound("SwooshSfx"); }

void TipBoardOpening::build(engine::Container& host) {
    host_ = host.weak_from_this();
    if (host_.expired()) engine::log("TipBoardOpening: the host is not held by a shared_ptr");
    if (const engine::Stage* stage = host.stage()) {
        stageWidth_ = stage->stageWidth();
        stageHeight_ = stage->stageHeight();
    }
    const TimingValues tv = timingValues(timing_);

    blackBg_ = std::make_shared<engine::Image>(textureNamed("blacktransparentBg"));
    blackBg_->setPosition(0, 0);
    host.addChild(blackBg_);

    levelTip_ = clipNamed("tipBoard");
    levelTip_->play(true);
    if (!levelTip_->gotoAndStop(label_)) engine::log("tipBoard has no label " + label_);
    // Once raised to -H/2 a board taller than half the stage would leave a strip in view for the
    // screen's whole life; untouchable, such a strip can never swallow the taps meant for the
    // play beneath it. Before Start the dim layer under the board takes those taps anyway.
    levelTip_->setTouchable(false);
    host.addChild(levelTip_);

    blackBg_->setAlpha(0);
    tipHeight_ = levelTip_->height();
    levelTip_->setPosition(kBoardX, waitingY());

    // Toward 60: the first frame of the tween already shows the layer at full strength.
    engine::Tween::to(blackBg_, kDimSeconds, {{engine::Prop::Alpha, kDimTarget}}, {.delay = tv.dimDelay});

    std::weak_ptr<TipBoardOpening> weak = weak_from_this();
    engine::Tween::to(levelTip_, kDropSeconds, {{engine::Prop::Y, landedY()}},
                      {.delay = tv.dropDelay,
                       .ease = engine::Ease::elasticOut(1, 0.3),
                       .onStart = [] { swooshSoundPlay(); },
                       .onComplete = [weak] {
                           if (auto self = weak.lock()) self->addListeners();
                       }});
}

void TipBoardOpening::addListeners() {
    if (landed_) return;
    auto host = std::dynamic_pointer_cast<engine::Container>(host_.lock());
    if (!host) return;
    landed_ = true;

    const engine::Rect b = startBtn_->boundsIn(startBtn_.get());
    startBtn_->setPivot(b.x + b.width / 2, b.y + b.height / 2);
    startBtn_->setPosition(startCentreX(), startCentreY());
    startBtn_->setScale(0);
    host->addChild(startBtn_);
    engine::Tween::to(startBtn_, kGrowSeconds, {{engine::Prop::ScaleX, 1}, {engine::Prop::ScaleY, 1}});

    // Live at once, while it still grows (at scale 0 it has no area to hit).
    std::weak_ptr<TipBoardOpening> weak = weak_from_this();
    startListener_ = startBtn_->addEventListener(engine::events::kTriggered, [weak](engine::Event&) {
        if (auto self = weak.lock()) self->hideTip();
    });

    if (landingSteps_) landingSteps_();
}

void TipBoardOpening::hideTip() {
    if (started_) return;
    started_ = true;
    startBtn_->removeEventListener(engine::events::kTriggered, startListener_);
    startBtn_->removeFromParent();
    blackBg_->removeFromParent();
    // The board stays a child up there, its nested clips running, for the screen's life.
    engine::Tween::to(levelTip_, kRaiseSeconds, {{engine::Prop::Y, raisedY()}});
    if (startSteps_) startSteps_();
}

}  // namespace objects
