#include "game/objects/InterludeResult.hpp"

#include <array>

#include "engine/core/Log.hpp"
#include "engine/display/Stage.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/tween/Tween.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/LevelTable.hpp"

namespace objects {

namespace {

const std::array<InterludeResult::Row, 6>& rows() {
    using O = InterludeResult::Outcome;
    static const std::array<InterludeResult::Row, 6> r = {{
        {O::SingleRight, {"CorrectSfx", "ClapCorrect"}, "CorrectClip", "double", 2.0, true},
        {O::SingleWrong, {"WrongAnswer"}, "WrongClip", nullptr, std::nullopt, false},
        {O::Graded3, {"ClapCorrect"}, "CorrectClip", "triple", 3.0, true},
        {O::Graded2, {"ClapCorrect"}, "CorrectClip", "double", 2.0, true},
        // One right try of three still sets the multiplier, to 1: it lowers an inherited 2 or 3.
        {O::Graded1, {"ClapCorrect"}, "CorrectClip", "none", 1.0, true},
        // Nothing right leaves the multiplier as an earlier interlude left it.
        {O::Graded0, {}, "WrongClip", nullptr, std::nullopt, false},
    }};
    return r;
}

}  // namespace

const InterludeResult::Row& InterludeResult::row(Outcome o) { return rows()[static_cast<size_t>(o)]; }

InterludeResult::Outcome InterludeResult::gradedOutcome(int correctCount) {
    if (correctCount >= 3) return Outcome::Graded3;
    if (correctCount == 2) return Outcome::Graded2;
    if (correctCount == 1) return Outcome::Graded1;
    return Outcome::Graded0;
}

std::shared_ptr<engine::Button> InterludeResult::makePlayButton() {
    auto b = std::make_shared<engine::Button>(textureNamed("startGame"));
    b->setAlpha(0);
    const engine::Rect r = b->boundsIn(b.get());
    b->setPivot(r.x + r.width / 2, r.y + r.height / 2);
    b->setPosition(0, 0);
    return b;
}

std::shared_ptr<InterludeResult> InterludeResult::create(engine::Container& host, double level,
                                                         std::shared_ptr<engine::Button> playBtn) {
    std::shared_ptr<InterludeResult> r(new InterludeResult());
    r->host_ = host.weak_from_this();
    if (r->host_.expired()) engine::log("InterludeResult: the host is not held by a shared_ptr");
    r->level_ = level;
    r->playBtn_ = playBtn ? std::move(playBtn) : makePlayButton();
    return r;
}

std::shared_ptr<engine::Container> InterludeResult::host() const {
    return std::dynamic_pointer_cast<engine::Container>(host_.lock());
}

void InterludeResult::addDimLayer() {
    auto h = host();
    if (!h) return;
    dimLayer_ = std::make_shared<engine::Image>(textureNamed("blacktransparentBg"));
    dimLayer_->setPosition(0, 0);
    dimLayer_->setAlpha(1);
    h->addChild(dimLayer_);
}

void InterludeResult::callCorrect() { showOutcome(Outcome::SingleRight); }

void InterludeResult::callWrong() { showOutcome(Outcome::SingleWrong); }

void InterludeResult::callCorrectSingle(int corrCount) {
    addDimLayer();
    showOutcome(corrCount > 0 ? Outcome::SingleRight : Outcome::SingleWrong);
}

void InterludeResult::callCorrectGraded(int corrCount) {
    addDimLayer();
    showOutcome(gradedOutcome(corrCount));
}

void InterludeResult::showOutcome(Outcome o) {
    auto h = host();
    if (!h) return;
    if (outcome_) {
        // Every host closes its input before it gets here; a second outcome would stack clips.
        engine::log("InterludeResult: already decided");
        return;
    }
    outcome_ = o;
    const Row& r = row(o);
    for (const std::string& id : r.sounds) ZelvoAndroidApp::playSound(id);

    double w = 320, hgt = 480;
    if (const engine::Stage* stage = h->stage()) {
        w = stage->stageWidth();
        hgt = stage->stageHeight();
    }
    clip_ = clipNamed(r.clip);
    h->addChild(clip_);
    // The pivot is the centre of the clip's own bounds on its first frame, in its own units, so it
    // stays the centre at either asset scale.
    const engine::Rect b = clip_->boundsIn(clip_.get());
    clip_->setPivot(b.x + b.width / 2, b.y + b.height / 2);
    clip_->setPosition(w / 2, hgt / 2);
    // The convertor halves clips of the 2x bundle; growing to 0.5 of that keeps the result the
    // same size on the stage at both asset scales (setting 0.5 outright would double it at 2x).
    const double made = clip_->scaleX();
    const double target = kClipScale * made;
    clip_->setScale(0);

    h->addChild(playBtn_);  // still transparent, no handler, at (0, 0)

    clip_->play(true);
    if (r.label && !clip_->gotoAndStop(r.label)) engine::log(std::string(r.clip) + " has no label " + r.label);

    if (r.multiplier) ZelvoAndroidApp::multiplier = *r.multiplier;

    std::weak_ptr<InterludeResult> weak = weak_from_this();
    const bool right = r.right;
    engine::Tween::to(clip_, kGrowSeconds, {{engine::Prop::ScaleX, target}, {engine::Prop::ScaleY, target}},
                      {.ease = engine::Ease::bounceOut,
                       .onStart = [] { ZelvoAndroidApp::playSound("SwooshSfx"); },
                       .onComplete = [weak, right] {
                           auto self = weak.lock();
                           if (!self) return;
                           if (right)
                               self->showPlayBtn2();
                           else
                               self->showPlayBtn();
                       }});
}

void InterludeResult::showPlayBtn() {
    if (playOffered_) return;
    playOffered_ = true;
    engine::Tween::to(playBtn_, kFadeSeconds, {{engine::Prop::Alpha, 1}});
    // Live at once, while still nearly transparent.
    std::weak_ptr<InterludeResult> weak = weak_from_this();
    playListener_ = playBtn_->addEventListener(engine::events::kTriggered, [weak](engine::Event&) {
        if (auto self = weak.lock()) self->onPlayTriggered();
    });
    const double cx = clip_ ? clip_->x() : 0, cy = clip_ ? clip_->y() : 0;
    playBtn_->setPosition(cx, cy + playBtn_->height());
}

void InterludeResult::showPlayBtn2() { showPlayBtn(); }

void InterludeResult::onPlayTriggered() {
    if (gameStarted_) return;
    ZelvoAndroidApp::playSound("ButtonSfx");
    std::shared_ptr<engine::State> game = LevelTable::makeGame(level_);
    engine::Application* app = engine::Application::instance();
    if (!game || !app) return;  // the level table has logged which game is missing
    gameStarted_ = true;
    // The map is replaced at the end of the frame, and this interlude goes with it.
    app->setState(std::move(game));
}

}  // namespace objects
