#include "game/Screens/MatchingInterludeScreen.hpp"

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"

namespace Screens {

// Level 13: each tree to its name (cypress, almond, hawthorn). Level 18: each reserve to the year
// it was founded: the home reserve in 1993, Golden Sands in 1975, Blue Peaks in 1987 (the
// country's reserves and their years are the game's own, like the reserves themselves).
const std::array<MatchingInterludeRow, 2> MatchingInterludeScreen::kRows = {{
    {13, "DevuvLevel13QuestionScreen", "MatchingL3Bg", "matchTree", {"saroMatch", "loozMatch", "zarorMatch"},
     {"saroText", "loozText", "zarorText"}, "dummyMatchTxt", false, false},
    {18, "DevuvLevel18QuestionScreen", "MatchingL18Bg", "yearEstablish", {"zelvoMatch", "rimalMatch", "qimamMatch"},
     {"match1993", "match1975", "match1987"}, "dummyMatch", true, true},
}};

const MatchingInterludeRow* MatchingInterludeScreen::rowOfLevel(int level) {
    for (const MatchingInterludeRow& r : kRows)
        if (r.level == level) return &r;
    return nullptr;
}

MatchingInterludeScreen::MatchingInterludeScreen(int level)
    : level_(level), row_(rowOfLevel(level)), board_(objects::MatchingBoard::kRowsLook, [this] { finishGame(); }) {
    if (!row_) engine::log("No matching interlude for level " + std::to_string(level));
    setName(row_ ? row_->className : "MatchingInterludeScreen");
    addedListener_ = addEventListener(engine::events::kAddedToStage, [this](engine::Event&) { onAddedToStage(); });
}

MatchingInterludeScreen::~MatchingInterludeScreen() = default;

void MatchingInterludeScreen::swooshSoundPlay() { objects::TipBoardOpening::swooshSoundPlay(); }

void MatchingInterludeScreen::onAddedToStage() {
    removeEventListener(engine::events::kAddedToStage, addedListener_);
    drawScreen();
}

void MatchingInterludeScreen::drawScreen() {
    if (built_ || !row_) return;
    built_ = true;
    const MatchingInterludeRow& r = *row_;
    if (auto* app = engine::Application::instance()) app->setStageSize(W, H);

    bg_ = objects::clipNamed(r.background);
    bg_->play(true);
    addChild(bg_);

    std::vector<objects::MatchingBoard::Circle> circles;
    std::vector<std::string> labels;
    for (size_t i = 0; i < 3; ++i) {
        const std::string normal = r.circles[i];
        circles.push_back({"r" + std::to_string(i + 1), normal, normal + "Selected"});
        labels.emplace_back(r.labels[i]);
    }
    board_.addSlots(*this, 3, r.slotTexture, "dummy");
    board_.addCircles(*this, circles);
    board_.addLabels(*this, labels);
    const double ws = board_.slots()[0]->width();
    const double slotX = r.slotsCentred ? W / 2 - ws / 2 : W - 2 * ws - kSlotGap;
    const double offset = r.labelOffsetHalf ? board_.labels()[0]->height() / 2 : 0;
    board_.layoutRows(W, slotX, offset);

    // Early timing: the interlude slides in already dimmed; the board is armed at the landing,
    // under the dim layer, and Start only uncovers it.
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    opening_ = objects::TipBoardOpening::begin(
        *this, r.tipLabel, objects::TipBoardOpening::Timing::Early,
        [self] {
            if (auto s = self.lock()) static_cast<MatchingInterludeScreen*>(s.get())->board_.arm();
        },
        {});

    playBtn_ = objects::InterludeResult::makePlayButton();
    result_ = objects::InterludeResult::create(*this, level_, playBtn_);
}

void MatchingInterludeScreen::finishGame() { callCorrect(board_.correctAnswersCount); }

void MatchingInterludeScreen::callCorrect(int corrCount) {
    // The result's dim layer comes first and covers the board for good.
    if (result_) result_->callCorrectGraded(corrCount);
}

void MatchingInterludeScreen::onPlayTriggered() {
    if (result_) result_->onPlayTriggered();
}

}  // namespace Screens
