/*
 * Runs a matching puzzle of three tries, from its build to the graded result. The constructor
 * looks up the level's row, and the first add to the stage calls drawScreen(), which builds the
 * children back to front and hands landingSteps() and startSteps() to the tip-board opening. From
 * the landing on, taps arrive in two stages: onCircleBtnClicked() stores a circle's name in
 * selectedCircleName_, and onPuzzleClicked() spends that selection on a piece. The try that brings
 * remainingTrials_ to zero sends the number of right answers through finishGame() to result_.
 */
#include "game/Screens/PicturePuzzleScreen.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Stage.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/tween/Tween.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/PuzzleTexts.hpp"
#include "game/objects/ShuffleArray.hpp"

namespace Screens {

namespace {

// Takes the bounds in the object's own space, so its position and scale play no part. A box of 60
// by 40 at 0,0 gets the pivot 30,20; from then on the object's position means its middle, and it
// scales about that point.
void centrePivot(engine::DisplayObject& o) {
    const engine::Rect b = o.boundsIn(&o);
    o.setPivot(b.x + b.width / 2, b.y + b.height / 2);
}

// The piece's name without its last character: the name of its right circle.
std::string circleOf(const std::string& pieceName) {
    // A piece named "foxA" belongs to the circle "fox". The extra character also keeps the two
    // names apart among this screen's children, where selectedCircle() searches by name.
    return pieceName.empty() ? pieceName : pieceName.substr(0, pieceName.size() - 1);
}

}  // namespace

// A level without a row still gives a valid object with a general name, but drawScreen() then
// returns at once and the pieces, circles and result are never made.
PicturePuzzleScreen::PicturePuzzleScreen(int level) : level_(level), row_(objects::puzzleRow(level)) {
    className_ = row_ ? row_->className : "PicturePuzzleScreen";
    if (!row_) engine::log("No picture puzzle for level " + std::to_string(level));
    setName(className_);
    // Captures this because weak_from_this() is still empty inside a constructor; the later
    // callbacks use a weak pointer instead.
    addedListener_ = addEventListener(engine::events::kAddedToStage, [this](engine::Event&) { onAddedToStage(); });
}

PicturePuzzleScreen::~PicturePuzzleScreen() = default;

void PicturePuzzleScreen::onAddedToStage() {
    // One add is enough. The built_ flag covers the other way in, a direct call of drawScreen().
    removeEventListener(engine::events::kAddedToStage, addedListener_);
    drawScreen();
}

void PicturePuzzleScreen::shuffleArray(std::vector<objects::PuzzlePieceInfo>& array) { objects::shuffleArray(array); }

void PicturePuzzleScreen::shuffleArrayPositions(std::vector<double>& array) { objects::shuffleArray(array); }

void PicturePuzzleScreen::drawScreen() {
    if (built_ || !row_) return;
    built_ = true;
    const objects::PuzzleRow& s = *row_;
    const objects::PuzzleTexts& words = objects::puzzleTexts(level_);
    double W = 320, H = 480;
    // Read before setStageSize() below, so the layout works with the size the stage has on entry,
    // or 320 by 480 when there is no stage yet.
    if (const engine::Stage* stage = this->stage()) {
        W = stage->stageWidth();
        H = stage->stageHeight();
    }

    if (s.setsStage)
        if (auto* app = engine::Application::instance()) app->setStageSize(320, 480);
    selectedCircleName_.clear();
    correctAnswersCount_ = 0;
    remainingTrials_ = 3;

    // The still picture: never played, its first frame for the screen's life.
    bg_ = objects::clipNamed(s.background);
    addChild(bg_);

    // The records, dealt to the slots at random; shape, textures, place and depth stay with the slot.
    for (size_t i = 0; i < s.pieceNames.size(); ++i)
        puzzlesArray_.emplace_back(words.labels[i], s.pieceNames[i]);
    // Label i and piece name i are already joined in one record, so the shuffle moves them
    // together and each label keeps its right circle.
    shuffleArray(puzzlesArray_);
    for (size_t k = 0; k < s.slots.size(); ++k) {
        const std::string family = "puzzle" + std::to_string(s.slots[k].shape);
        // From here index k means the same slot in s.slots, puzzlesArray_ and pieces_, and later
        // in pieceListeners_. Reordering one of them alone would break the pairing.
        const objects::PuzzlePieceInfo& rec = puzzlesArray_[k];
        pieces_.push_back(std::make_shared<objects::PuzzleWhiteButton>(
            "", rec.txt(), objects::textureNamed(family), objects::textureNamed(family + "Selected"),
            objects::textureNamed(family + "Xed"), rec.animalName(), s.slots[k].shape));
    }
    // The order sets the drawing depth and leaves pieces_ in slot order. Slot numbers start at 1,
    // so slot 3 is pieces_[2]; at() throws on a number out of range.
    for (int slot : s.addOrder) addChild(pieces_.at(static_cast<size_t>(slot) - 1));
    if (s.labelSize != objects::PuzzleWhiteButton::kTextSize)
        for (const auto& p : pieces_) p->setFontSize(s.labelSize);

    // The circles, each bearing the picture of its own name.
    for (const char* name : s.circleNames) {
        auto c = std::make_shared<objects::PuzzleCircleButton>(
            "", objects::textureNamed("puzzleChoice"), name, objects::textureNamed("puzzleChoiceSelected"),
            objects::textureNamed("puzzleChoice"), objects::textureNamed(name));
        circles_.push_back(c);
        addChild(c);
    }

    // One row on the bottom edge, measured at full size with the pictures: left edge, middle and
    // right edge, dealt anew at every build.
    const engine::Rect b1 = circles_[0]->boundsIn(circles_[0].get());
    const engine::Rect b2 = circles_[1]->boundsIn(circles_[1].get());
    const engine::Rect b3 = circles_[2]->boundsIn(circles_[2].get());
    if (s.circles == objects::PuzzleCircleForm::PopIn) {
        for (const auto& c : circles_) {
            // The pivot moves to the middle, so y is half a height above the bottom edge: a circle
            // 80 high on a stage of 480 gets y 440.
            c->setY(H - b1.height / 2);
            centrePivot(*c);
        }
        // Middles, not left edges: with circles 80 wide on a stage of 320 these are 40, 160 and
        // 280.
        std::vector<double> xs = {b1.width / 2, W / 2, W - b3.width / 2};
        shuffleArrayPositions(xs);
        for (size_t k = 0; k < circles_.size(); ++k) {
            circles_[k]->setX(xs[k]);
            circles_[k]->setScale(0);  // unseen until Start
        }
    } else {
        // These circles keep their pivot, so the values are left edges: widths of 80 on a stage of
        // 320 give 0, 120 and 240.
        std::vector<double> xs = {0, W / 2 - b2.width / 2, W - b3.width};
        shuffleArrayPositions(xs);
        for (size_t k = 0; k < circles_.size(); ++k) circles_[k]->setPosition(xs[k], H - b1.height);
    }

    for (size_t k = 0; k < s.slots.size(); ++k) {
        const objects::PuzzleSlotRow& slot = s.slots[k];
        objects::PuzzleWhiteButton& p = *pieces_[k];
        // A right-edge piece 90 wide on a stage of 320 gets x 230, and slot.x is then ignored.
        const double pw = p.upState() ? p.upState()->width() : 0;
        p.setPosition(slot.rightEdge ? W - pw : slot.x, slot.y);
    }

    questionText_ = std::make_shared<objects::ArabicTextField>(words.topic);
    questionText_->setSize(kTopicSize, W - kTopicMargin, "right", 0);
    addChild(questionText_);
    questionText_->setPosition(kTopicX, kTopicY);

    // The opening above everything built so far.
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    // The opening is held by this screen, so its callbacks take a weak pointer: a shared one could
    // form a cycle, and if the screen is already gone they do nothing.
    opening_ = objects::TipBoardOpening::begin(
        *this, s.tipLabel, objects::TipBoardOpening::Timing::Late,
        [self] {
            if (auto p = self.lock()) static_cast<PicturePuzzleScreen*>(p.get())->landingSteps();
        },
        [self] {
            if (auto p = self.lock()) static_cast<PicturePuzzleScreen*>(p.get())->startSteps();
        });

    // The result waits for the third try.
    playBtn_ = objects::InterludeResult::makePlayButton();
    // callCorrect() uses result_ without a test, so it has to be set before a third try can be
    // made.
    result_ = objects::InterludeResult::create(*this, level_, playBtn_);
}

// Has to run once: it appends one listener id per piece, in the order of pieces_, and
// onPuzzleClicked() finds the id by that index. The circles' ids are not kept because their
// listeners are never taken off.
void PicturePuzzleScreen::landingSteps() {
    // Armed under the dim layer: nothing reaches them before Start.
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    for (const auto& p : pieces_) {
        // A raw pointer, since a listener that shared ownership of its own button would keep that
        // button alive.
        objects::PuzzleWhiteButton* raw = p.get();
        pieceListeners_.push_back(p->addEventListener(engine::events::kTriggered, [self, raw](engine::Event&) {
            if (auto s = self.lock()) static_cast<PicturePuzzleScreen*>(s.get())->onPuzzleClicked(raw);
        }));
    }
    for (const auto& c : circles_) {
        objects::PuzzleCircleButton* raw = c.get();
        c->addEventListener(engine::events::kTriggered, [self, raw](engine::Event&) {
            if (auto s = self.lock()) static_cast<PicturePuzzleScreen*>(s.get())->onCircleBtnClicked(raw);
        });
    }
}

void PicturePuzzleScreen::startSteps() {
    // The other form already stands at full size. In the PopIn form each circle takes its delay
    // from kGrowDelays by index, so there may be no more circles than its three entries.
    if (row_->circles != objects::PuzzleCircleForm::PopIn) return;
    // By circle number, wherever the deal placed them.
    for (size_t k = 0; k < circles_.size(); ++k)
        engine::Tween::to(circles_[k], kGrowSeconds, {{engine::Prop::ScaleX, 1}, {engine::Prop::ScaleY, 1}},
                          {.delay = kGrowDelays[k], .ease = engine::Ease::elasticOut(1, 0.3)});
}

// Gives null when nothing is selected, and also when the child of that name is not a circle, so
// callers test the result.
objects::PuzzleCircleButton* PicturePuzzleScreen::selectedCircle() const {
    if (selectedCircleName_.empty()) return nullptr;
    return dynamic_cast<objects::PuzzleCircleButton*>(getChildByName(selectedCircleName_).get());
}

// Keeps at most one circle selected. Tapping A selects it, tapping B moves the selection to B, and
// tapping B again clears it.
void PicturePuzzleScreen::onCircleBtnClicked(objects::PuzzleCircleButton* tapped) {
    if (!tapped) return;
    ZelvoAndroidApp::playSound("ButtonSfx");
    if (selectedCircleName_.empty()) {
        selectedCircleName_ = tapped->name();
        tapped->setSelectedState(true);
    } else if (selectedCircleName_ == tapped->name()) {
        selectedCircleName_.clear();
        tapped->setSelectedState(false);
    } else {
        // Has to come before the name is overwritten, because selectedCircle() finds the old
        // circle through it.
        if (auto* before = selectedCircle()) before->setSelectedState(false);
        tapped->setSelectedState(true);
        selectedCircleName_ = tapped->name();
    }
}

// A right piece is disabled and a wrong one loses its listener and its touch, so neither takes a
// second try. Right, wrong, right brings remainingTrials_ from 3 to 0 and ends with
// callCorrect(2).
void PicturePuzzleScreen::onPuzzleClicked(objects::PuzzleWhiteButton* p) {
    if (!p || selectedCircleName_.empty()) return;  // no circle: no try, the piece stays live
    objects::PuzzleCircleButton* circle = selectedCircle();
    if (circleOf(p->name()) == selectedCircleName_) {
        ZelvoAndroidApp::playSound("CorrectSfx");
        engine::Tween::to(*p, kFadeSeconds, {{engine::Prop::Alpha, 0}});
        if (circle) circle->setEnabled(false);  // keeps its selected look
        p->setEnabled(false);
        ++correctAnswersCount_;
    } else {
        ZelvoAndroidApp::playSound("WrongAnswer");
        // The button does not know its listener id, so its index in pieces_ is looked up to find
        // the id stored at landing.
        for (size_t i = 0; i < pieces_.size(); ++i)
            if (pieces_[i].get() == p) p->removeEventListener(engine::events::kTriggered, pieceListeners_[i]);
        p->setXed();
        p->setTouchable(false);
        // A shake about its top-left corner: out to 30 degrees and straight back.
        engine::Tween::to(*p, kTurnSeconds, {{engine::Prop::Rotation, p->rotation() + kTurnAngle}},
                          {.repeat = 1, .yoyo = true});
        if (circle) circle->setSelectedState(false);  // free to be tried on another piece
    }
    // Cleared after right and wrong alike, so the next try needs a newly selected circle.
    selectedCircleName_.clear();
    if (--remainingTrials_ == 0) finishGame();
}

void PicturePuzzleScreen::finishGame() { callCorrect(correctAnswersCount_); }

void PicturePuzzleScreen::callCorrect(int corrCount) { result_->callCorrectGraded(corrCount); }

void PicturePuzzleScreen::onPlayTriggered() { result_->onPlayTriggered(); }

void PicturePuzzleScreen::swooshSoundPlay() { objects::TipBoardOpening::swooshSoundPlay(); }

}  // namespace Screens
