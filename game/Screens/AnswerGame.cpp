/*
 * Builds the answer game from its family and screen tables, then runs one round of it. The build
 * only prepares the boards: the opening calls back to attach the tap handlers and to start the
 * clock. From there a tap or the clock running out leads through the shared handOver_ to
 * delayedFunction, which reads gameScore at that moment and adds the score screen. Subclasses
 * supply only the targets and the outcomes.
 */
#include "game/Screens/AnswerGame.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/tween/Tween.hpp"
#include "game/Screens/ScoreScreen.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"

namespace Screens {

namespace {
constexpr double kQuestionTop = 10;
constexpr double kSideMargin = 10;
constexpr double kSlideFromX = -100;
constexpr double kSlideSeconds = 0.6;
constexpr double kSlideDelays[3] = {0.3, 0.5, 0.9};
constexpr double kThumbBelowTop = 55;
constexpr double kThumbSeconds = 0.4;
// Indexed by answer number, whereas kSlideDelays goes by slot. The last picture and the last board
// finish together: 1.1 + 0.4 = 0.9 + 0.6 = 1.5 s.
constexpr double kThumbDelays[3] = {0.9, 1.0, 1.1};

// The pivot at the centre of what the object draws now, in its own space.
void pivotAtCentre(engine::DisplayObject& o) {
    // Measured in the object's own space, where the drawing need not begin at 0: with b.x = -20
    // and a width of 100 the pivot is 30.
    const engine::Rect b = o.boundsIn(&o);
    o.setPivot(b.x + b.width / 2, b.y + b.height / 2);
}
}  // namespace

// Both tables are kept by reference and must outlive the game. handOver_ is declared before
// clock_, so it exists when the clock receives it and is destroyed after it.
AnswerGame::AnswerGame(const AnswerFamily& family, const AnswerScreen& screen)
    : family_(family),
      screen_(screen),
      handOver_([this] { delayedFunction(); }),
      clock_(objects::LevelClock::kFifteenSeconds, handOver_, [this] { timeUpHook(); }) {}

AnswerGame::~AnswerGame() = default;

// Needs a game already owned by a shared_ptr: in the constructor the weak pointer would be empty
// and fn would never run. The lock also keeps the game alive until fn returns.
std::function<void()> AnswerGame::guarded(std::function<void()> fn) {
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    return [self, fn = std::move(fn)] {
        if (auto keep = self.lock()) fn();
    };
}

void AnswerGame::swooshSoundPlay() { ZelvoAndroidApp::playSound("SwooshSfx"); }

double AnswerGame::starsForSeconds(double shown) { return std::ceil(shown / 3); }

// The order of the addChild calls is the stacking order: background, targets, animal, question
// board, then the answers, with the picture and clock placed by the screen's flags.
void AnswerGame::initialize() {
    State::initialize();
    auto* app = engine::Application::instance();
    if (family_.setsStageSize && app) app->setStageSize(W, H);
    _kavo = ZelvoAndroidApp::kavo;

    // The answer pictures exist from the start of the build; they are added after the answers.
    for (int n = 0; n < 3; ++n)
        if (screen_.thumbs[n]) thumbs_[n] = std::make_shared<engine::Image>(objects::textureNamed(screen_.thumbs[n]));
    if (screen_.picture.texture) picture_ = std::make_shared<engine::Image>(objects::textureNamed(screen_.picture.texture));

    bg_ = objects::clipNamed(family_.background);
    bg_->play(true);
    addChild(bg_);
    startBtn_ = objects::TipBoardOpening::makeStartButton();

    animal_ = objects::clipNamed(family_.animal);
    pivotAtCentre(*animal_);
    animal_->setPosition(W / 2, H / 2);
    animal_->play(family_.animalNested);
    buildTargets();
    addChild(animal_);

    // One texture for every look and no handler: the board only shows the question.
    auto board = objects::textureNamed(family_.questionBoard);
    question_ = std::make_shared<objects::QuestionButton>("", screen_.question, board, "Q1", board, board);
    if (family_.questionBlack) question_->changeColorToBlack();
    pivotAtCentre(*question_);
    // The pivot is at the centre, so half the height is added to keep the top edge at 10: a board
    // 80 high gets y = 50.
    question_->setPosition(W / 2, question_->height() / 2 + kQuestionTop);
    addChild(question_);
    engine::Tween::from(question_, 1.0,
                        {{engine::Prop::ScaleX, 0}, {engine::Prop::ScaleY, 0}, {engine::Prop::Alpha, 0}},
                        {.ease = engine::Ease::elasticOut(1, 0.5), .onStart = [] { swooshSoundPlay(); }});
    if (picture_ && !screen_.picture.afterAnswers) addPicture();

    if (!screen_.clockAboveAnswers) clock_.addTo(*this);

    buildAnswers();
    if (picture_ && screen_.picture.afterAnswers) addPicture();
    if (screen_.clockAboveAnswers) clock_.addTo(*this);

    if (screen_.scoreBadge) badge_ = objects::ScoreBadge::addTo(*this);

    // Until the opening calls addListeners, a tap on an answer board has no effect on the game.
    opening_ = objects::TipBoardOpening::begin(*this, family_.tipLabel, objects::TipBoardOpening::Timing::Late,
                                               [this] { addListeners(); }, [this] { hideTip(); }, startBtn_);
}

void AnswerGame::addPicture() {
    const AnswerPicture& p = screen_.picture;
    picture_->setName(p.field);
    picture_->setScale(p.scale);
    // The scale is set first because centring uses the drawn width: a picture drawn 140 wide gets
    // x = 160 - 70 = 90.
    picture_->setPosition(p.centred ? W / 2 - picture_->width() / 2 : p.x, p.y);
    addChild(picture_);
}

void AnswerGame::buildAnswers() {
    const bool withPictures = screen_.thumbs[0] || screen_.thumbs[1] || screen_.thumbs[2];
    answersArray_.clear();
    for (int a = 0; a < 3; ++a) {
        // The right flag and the number are stored in the record before the shuffle, so they
        // travel with the answer. With right = 2, the second record is the correct one in
        // whichever slot it lands.
        answersArray_.emplace_back(screen_.answers[a], a + 1 == screen_.right);
        if (withPictures) answersArray_.back().choiceNumber = a + 1;
    }
    shuffleArray(answersArray_);

    for (int k = 0; k < 3; ++k) {
        const objects::LevelAnswerClass& rec = answersArray_[k];
        // From here k is the slot: the textures and the name follow the slot, the text and the
        // right flag follow the shuffled answer.
        auto board = std::make_shared<objects::AnswerButton>(
            "", rec.txt(), objects::textureNamed(family_.answerDown[k]), "ans" + std::to_string(k + 1),
            objects::textureNamed(family_.answerSelected[k]), objects::textureNamed(family_.answerUp[k]),
            rec.isCorrectAnswer());
        if (family_.answerBlack) board->changeColorToBlack();
        if (screen_.answerLabelSize > 0) board->changeFontSize(screen_.answerLabelSize);
        if (withPictures) board->answerNumber = rec.choiceNumber;
        choices_[k] = board;
        addChild(board);
    }

    auto& c1 = *choices_[0];
    auto& c2 = *choices_[1];
    auto& c3 = *choices_[2];
    // A positive row in the screen table replaces the family's; 0 keeps it.
    const double rowA = screen_.rowA > 0 ? screen_.rowA : family_.rowA;
    const double rowB = screen_.rowB > 0 ? screen_.rowB : family_.rowB;
    c1.setPosition((W - c1.width()) / 2, rowA);
    c2.setPosition(kSideMargin, rowB);
    // Right-aligned with the side margin: a board 100 wide gets x = 320 - 100 - 10 = 210.
    c3.setPosition(W - c3.width() - kSideMargin, rowB);

    // Each picture lies on the board that shows its answer, placed from the boards' final places.
    for (int n = 0; n < 3; ++n) {
        auto& pic = thumbs_[n];
        if (!pic) continue;
        pivotAtCentre(*pic);
        // The picture covers part of its board, so it must not catch the taps meant for that
        // board.
        pic->setTouchable(false);
        addChild(pic);
        // Matches by answer number, not by slot: if answer 2 was dealt to slot 3, its picture goes
        // to the third board.
        for (auto& c : choices_)
            if (c->answerNumber == n + 1) pic->setPosition(c->x() + c->width() / 2, c->y() + kThumbBelowTop);
    }

    // These tweens end at the values the boards have now, so the final positions must be set
    // first.
    for (int k = 0; k < 3; ++k)
        engine::Tween::from(choices_[k], kSlideSeconds, {{engine::Prop::X, kSlideFromX}, {engine::Prop::Alpha, 0}},
                            {.delay = kSlideDelays[k],
                             .ease = engine::Ease::elasticOut(1, 0.7),
                             .onStart = [] { swooshSoundPlay(); }});
    for (int n = 0; n < 3; ++n)
        if (thumbs_[n])
            engine::Tween::from(thumbs_[n], kThumbSeconds, {{engine::Prop::Alpha, 0}},
                                {.delay = kThumbDelays[n], .ease = engine::Ease::elasticOut(1, 0.7)});
}

// Keeps the listener ids for disableAllButtons. Call it once: a second call would overwrite the
// ids, and the first listeners could no longer be removed.
void AnswerGame::addListeners() {
    for (int k = 0; k < 3; ++k)
        answerListeners_[k] = choices_[k]->addEventListener(engine::events::kTriggered,
                                                            [this](engine::Event& e) { answerQuest(e); });
}

// The only place the clock is started, so no answer time passes before the opening calls it.
void AnswerGame::hideTip() { clock_.start(); }

void AnswerGame::disableAllButtons() {
    for (int k = 0; k < 3; ++k) {
        // An id of 0 means no listener, so this can run before addListeners or twice in a row.
        if (answerListeners_[k]) choices_[k]->removeEventListener(engine::events::kTriggered, answerListeners_[k]);
        answerListeners_[k] = 0;
    }
}

void AnswerGame::answerQuest(engine::Event& event) {
    // The slot is the board's place in choices_ (its name "ans<slot>" says the same).
    int n = 0;
    for (int k = 0; k < 3; ++k)
        if (choices_[k].get() == event.currentTarget) n = k + 1;
    if (!n) return;
    objects::AnswerButton* board = choices_[n - 1].get();
    board->setSelectedState(true);
    // Done before the outcome plays, so a second tap cannot be taken as another answer.
    disableAllButtons();
    clock_.stop();
    answeredSlot_ = n;
    answeredRight_ = board->isCorrect();
    if (board->isCorrect()) {
        // Set before the outcome, so the family's override can already read it. With 7 seconds
        // shown, ceil(7 / 3) gives 3 stars.
        gameScore = starsForSeconds(clock_.shownSeconds());
        rightOutcome(n);
        handOver_.schedule(family_.rightDelay);
    } else {
        wrongOutcome(n);
        gameScore = 0;
        handOver_.schedule(family_.wrongDelay);
    }
}

// Leaves the answer listeners attached, so a tap before the hand-over still reaches answerQuest.
void AnswerGame::timeUpHook() {
    animal_->gotoAndPlay("sad");
    gameScore = 0;
}

void AnswerGame::delayedFunction() {
    ++handOversRun_;
    // The score passed on is 100 points a star, so 4 stars give 400. The score screen becomes a
    // child of this game, which stays in place beneath it.
    addChild(std::make_shared<ScoreScreen>(gameScore * 100, screen_.level, gameScore));
}

}  // namespace Screens
