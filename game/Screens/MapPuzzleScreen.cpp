#include "game/Screens/MapPuzzleScreen.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Stage.hpp"
#include "engine/tween/Tween.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/ShuffleArray.hpp"

namespace Screens {

namespace {

constexpr const char* kTipLabel = "devuvTF";
constexpr double kLevel = 1;

// The country of the game and its provinces are our own (assets/texts/names.md). Facts the
// question rests on, as the map shows them: the reserve lies in the hills province, «التِّلال»,
// in the south-west of the country (the pin on the map; level 20's map has it at the southern
// end too); the sands province, «الرِّمال», is the desert of the east, and the coast province,
// «السّاحِل», the north along the sea.
// Its two lines stay on the board at the top of the map at both scales (the board-fit test).
constexpr const char* kQuestion = "في أَيِّ مُحافَظَةٍ تَقَعُ مَحْمِيَّةُ وادي\u00a0الزَّيْتون؟";

void centrePivot(engine::DisplayObject& o) {
    const engine::Rect b = o.boundsIn(&o);
    o.setPivot(b.x + b.width / 2, b.y + b.height / 2);
}

}  // namespace

const char* MapPuzzleScreen::questionWords() { return kQuestion; }

MapPuzzleScreen::MapPuzzleScreen() {
    setName("MapPuzzleScreen");
    addedListener_ = addEventListener(engine::events::kAddedToStage, [this](engine::Event&) { onAddedToStage(); });
}

MapPuzzleScreen::~MapPuzzleScreen() = default;

void MapPuzzleScreen::onAddedToStage() {
    removeEventListener(engine::events::kAddedToStage, addedListener_);
    drawScreen();
}

void MapPuzzleScreen::shuffleArrayPositions(std::vector<double>& array) { objects::shuffleArray(array); }

void MapPuzzleScreen::drawScreen() {
    if (built_) return;
    built_ = true;
    double W = 320, H = 480;
    if (const engine::Stage* stage = this->stage()) {
        W = stage->stageWidth();
        H = stage->stageHeight();
    }

    // The country's map, played with its nested clips.
    bg_ = objects::clipNamed(kBackground);
    bg_->play(true);
    addChild(bg_);

    // Circle 1 is the right province's; each circle bears its province's name and picture.
    const char* provinces[3] = {kRightProvince, kOtherProvinces[0], kOtherProvinces[1]};
    for (const char* p : provinces) {
        auto c = std::make_shared<objects::PuzzleCircleButton>(
            "", objects::textureNamed("puzzleChoice"), p, objects::textureNamed("puzzleChoiceSelected"),
            objects::textureNamed("puzzleChoice"), objects::textureNamed(p));
        circles_.push_back(c);
        addChild(c);
    }

    // One row on the bottom edge, measured at full size: left edge, centre, right edge, dealt anew.
    const engine::Rect first = circles_[0]->boundsIn(circles_[0].get());
    const engine::Rect last = circles_[2]->boundsIn(circles_[2].get());
    const double y = H - first.height / 2;
    std::vector<double> xs = {first.width / 2, W / 2, W - last.width / 2};
    shuffleArrayPositions(xs);
    for (size_t k = 0; k < circles_.size(); ++k) {
        engine::Button& c = *circles_[k];
        centrePivot(c);
        c.setScale(0);
        c.setPosition(xs[k], y);
    }

    // The question, right-aligned to the stage width less the margin.
    questionText_ = std::make_shared<objects::ArabicTextField>(kQuestion);
    questionText_->setSize(kQuestionSize, W - kQuestionMargin, "right", 0);
    addChild(questionText_);
    questionText_->setPosition(kQuestionX, kQuestionY);

    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    opening_ = objects::TipBoardOpening::begin(
        *this, kTipLabel, objects::TipBoardOpening::Timing::Late,
        [self] {
            if (auto s = self.lock()) static_cast<MapPuzzleScreen*>(s.get())->landingSteps();
        },
        [self] {
            if (auto s = self.lock()) static_cast<MapPuzzleScreen*>(s.get())->startSteps();
        });

    playBtn_ = objects::InterludeResult::makePlayButton();
    result_ = objects::InterludeResult::create(*this, kLevel, playBtn_);
}

void MapPuzzleScreen::landingSteps() {
    // Armed under the dim layer: nothing reaches them before Start. They keep their handlers
    // after the decision; the result's dim layer covers them.
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    for (const auto& c : circles_) {
        engine::DisplayObject* raw = c.get();
        c->addEventListener(engine::events::kTriggered, [self, raw](engine::Event&) {
            if (auto s = self.lock()) static_cast<MapPuzzleScreen*>(s.get())->onCircleBtnClicked(raw);
        });
    }
}

void MapPuzzleScreen::startSteps() {
    for (size_t k = 0; k < circles_.size(); ++k)
        engine::Tween::to(circles_[k], kGrowSeconds, {{engine::Prop::ScaleX, 1}, {engine::Prop::ScaleY, 1}},
                          {.delay = kGrowDelays[k], .ease = engine::Ease::elasticOut(1, 0.3)});
}

void MapPuzzleScreen::onCircleBtnClicked(engine::DisplayObject* tapped) {
    auto* circle = dynamic_cast<objects::PuzzleCircleButton*>(tapped);
    if (!circle) return;
    ZelvoAndroidApp::playSound("ButtonSfx");
    circle->setSelectedState(true);
    decided_ = true;
    callCorrect(circle->name() == kRightProvince ? 2 : 0);
}

void MapPuzzleScreen::callCorrect(int corrCount) { result_->callCorrectSingle(corrCount); }

void MapPuzzleScreen::onPlayTriggered() { result_->onPlayTriggered(); }

void MapPuzzleScreen::swooshSoundPlay() { objects::TipBoardOpening::swooshSoundPlay(); }

}  // namespace Screens
