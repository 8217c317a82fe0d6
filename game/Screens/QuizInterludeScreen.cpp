/*
 * Runs a quiz that accepts a single answer, from its build to the right or wrong result. The first
 * add to the stage calls drawScreen(), which lays out the level's row with the answers at scale 0
 * and passes two callbacks to the tip-board opening. landingSteps() attaches the answer listeners,
 * and startSteps() grows the buttons into view; each also fades in the pictures timed for it. A
 * tap goes to checkAnswer(), which locks the quiz and lets isRight() choose the result. Answers,
 * their fields, centres and listeners are parallel lists sharing one index, and pictures_ follows
 * the order of the row's pictures.
 */
#include "game/Screens/QuizInterludeScreen.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Stage.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/tween/Tween.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AnswerButton.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/QuizTexts.hpp"
#include "game/objects/ShuffleArray.hpp"

namespace Screens {

namespace {

constexpr const char* kTipLabel = "devuvTF";
constexpr double kGrowSeconds = 1;

// Anything other than ElasticOut falls back to quadOut, so a new QuizEase value needs its own
// branch here.
engine::EaseFn easeOf(objects::QuizEase e) {
    if (e == objects::QuizEase::ElasticOut) return engine::Ease::elasticOut(1, 0.3);
    return engine::Ease::quadOut;
}

// Measured in the object's own space: a button of 100 by 40 at 0,0 gets the pivot 50,20. Positions
// set afterwards place the middle, so callers that hold a corner have to convert it first.
void centrePivot(engine::DisplayObject& o) {
    const engine::Rect b = o.boundsIn(&o);
    o.setPivot(b.x + b.width / 2, b.y + b.height / 2);
}

}  // namespace

// Without a row the screen gets a general name and a log line, and drawScreen() later returns
// before building anything.
QuizInterludeScreen::QuizInterludeScreen(int level) : level_(level), row_(objects::quizRow(level)) {
    className_ = row_ ? row_->className : "QuizInterludeScreen";
    if (!row_) engine::log("No quiz for level " + std::to_string(level));
    setName(className_);
    // weak_from_this() has nothing to point to during construction, so this listener captures this
    // directly.
    addedListener_ = addEventListener(engine::events::kAddedToStage, [this](engine::Event&) { onAddedToStage(); });
}

QuizInterludeScreen::~QuizInterludeScreen() = default;

void QuizInterludeScreen::onAddedToStage() {
    removeEventListener(engine::events::kAddedToStage, addedListener_);
    drawScreen();
}

// Looks the button up by the field name in its row, not by its display name. Gives null for an
// unknown field and before the build, when the lists are still empty.
std::shared_ptr<engine::Button> QuizInterludeScreen::answer(const std::string& field) const {
    for (size_t i = 0; i < answers_.size(); ++i)
        if (answerFields_[i] == field) return answers_[i];
    return nullptr;
}

std::shared_ptr<engine::Image> QuizInterludeScreen::picture(const std::string& field) const {
    if (!row_) return nullptr;
    // Bounded by the pictures built so far, so a call before drawScreen() finds nothing and gives
    // null.
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (field == row_->pictures[i].field) return pictures_[i];
    return nullptr;
}

void QuizInterludeScreen::shuffleArrayImages(std::vector<std::shared_ptr<engine::Image>>& array) {
    objects::shuffleArray(array);
}

void QuizInterludeScreen::drawScreen() {
    if (built_ || !row_) return;
    built_ = true;
    const objects::QuizRow& s = *row_;
    const objects::QuizTexts& words = objects::quizTexts(level_);
    // Only the width is needed, because the heights come from the row.
    double W = 320;
    if (const engine::Stage* stage = this->stage()) W = stage->stageWidth();

    // Read by the ByName test in isRight(); the other kind of answer carries its own flag.
    if (s.answerKind == objects::QuizAnswerKind::NamedButtons) correctAnswer_ = s.correctAnswer;
    if (s.setsStage)
        if (auto* app = engine::Application::instance()) app->setStageSize(320, 480);

    // The background, played with its nested clips; some quizzes hold it on a label.
    bg_ = objects::clipNamed(s.background);
    bg_->play(true);
    addChild(bg_);
    // The hold follows play(true), which would otherwise set the timeline running again. A missing
    // label is logged and the build goes on.
    if (s.holdLabel && !bg_->gotoAndStop(s.holdLabel))
        engine::log(std::string(s.background) + " has no label " + s.holdLabel);

    // The answer controls, built before anything is added: the children go in drawing order below.
    for (size_t i = 0; i < s.answers.size(); ++i) {
        const objects::QuizAnswerRow& a = s.answers[i];
        std::shared_ptr<engine::Button> b;
        if (s.answerKind == objects::QuizAnswerKind::NamedButtons) {
            // These buttons get their names near the end of the build, while an AnswerButton
            // receives its name and its correct flag right here.
            b = std::make_shared<engine::Button>(objects::textureNamed(a.texture));
        } else {
            // If there are fewer texts than answers, the remaining buttons get an empty label
            // instead of a read past the end.
            const std::string label = i < words.answers.size() ? words.answers[i] : std::string();
            auto board = std::make_shared<objects::AnswerButton>(
                "", label, objects::textureNamed(a.pressed), a.name, objects::textureNamed(a.selected),
                objects::textureNamed(a.texture), a.correct);
            board->changeFontSize(s.labelSize);
            b = board;
        }
        answers_.push_back(b);
        answerFields_.push_back(a.field);
    }
    // The footprints, named like their animals, shuffled; only the first is shown.
    for (const objects::QuizFootprintRow& f : s.footprints) {
        auto img = std::make_shared<engine::Image>(objects::textureNamed(f.texture));
        img->setName(f.name);
        imagesArray_.push_back(img);
    }
    // Taking the front after a shuffle is the random pick. Without footprints randomImage_ stays
    // null, which the placing below and isRight() both test for.
    if (!imagesArray_.empty()) {
        shuffleArrayImages(imagesArray_);
        randomImage_ = imagesArray_.front();
    }

    // The board, the answers, then the pictures that lie below the question.
    questionBg_ = std::make_shared<engine::Image>(objects::textureNamed("quizQuestionBg"));
    addChild(questionBg_);
    for (const auto& b : answers_) addChild(b);
    for (const objects::QuizPictureRow& p : s.pictures) {
        auto img = std::make_shared<engine::Image>(objects::textureNamed(p.texture));
        img->setName(p.field);
        img->setTouchable(p.touchable);
        pictures_.push_back(img);
        // Later children are drawn over earlier ones, so pictures meant to lie above the question
        // wait until the text has been added.
        if (!p.aboveQuestion) addChild(img);
    }

    // Pivots at the centre, scale 0, then the places. The top-left corners of the true/false
    // buttons are taken at full size.
    for (size_t i = 0; i < answers_.size(); ++i) {
        const objects::QuizAnswerRow& a = s.answers[i];
        engine::Button& b = *answers_[i];
        engine::Point c{a.x, a.y};
        // The row may give a corner instead of a centre: corner 40,300 with a size of 100 by 50
        // becomes the centre 90,325.
        if (a.topLeft) {
            const engine::Rect r = b.boundsIn(&b);
            c = {a.x + r.width / 2, a.y + r.height / 2};
        }
        centrePivot(b);
        b.setScale(0);
        b.setPosition(c.x, c.y);
        // Kept for placePicture(), which sets some pictures beside an answer while the button
        // itself is still at scale 0.
        centres_.push_back(c);
    }

    // The question, then the pictures that lie above it.
    questionText_ = std::make_shared<objects::ArabicTextField>(words.question);
    questionText_->setSize(s.questionSize, questionBg_->width() - s.margin, "right", 0);
    addChild(questionText_);
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (s.pictures[i].aboveQuestion) addChild(pictures_[i]);
    if (randomImage_) {
        addChild(randomImage_);
        randomImage_->setPosition(s.footprintX, s.footprintY);
    }

    // Board centred at its row's height; the question centred on the board's height, then
    // raised by 20.
    questionBg_->setPosition((W - questionBg_->width()) / 2, s.boardY);
    // Uses the text's height, so the size has to be set before. A board at y 60 and 200 high with
    // a text 40 high gives 60 + 80 - 20 = 120.
    questionText_->setPosition(questionBg_->x() + s.offset,
                               questionBg_->y() + (questionBg_->height() - questionText_->height()) / 2 - 20);
    // Comes last in the layout because a picture may depend on the final y of the question or on
    // an answer's centre.
    for (size_t i = 0; i < pictures_.size(); ++i) placePicture(i);

    // The opening above everything built so far.
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    // The screen holds the opening, so the callbacks lock a weak pointer; they neither keep the
    // screen alive nor run once it is gone.
    opening_ = objects::TipBoardOpening::begin(
        *this, kTipLabel, objects::TipBoardOpening::Timing::Late,
        [self] {
            if (auto s = self.lock()) static_cast<QuizInterludeScreen*>(s.get())->landingSteps();
        },
        [self] {
            if (auto s = self.lock()) static_cast<QuizInterludeScreen*>(s.get())->startSteps();
        });

    // True/false quizzes tell their buttons apart by name (isRight).
    if (s.answerKind == objects::QuizAnswerKind::NamedButtons && answers_.size() >= 2) {
        // This relies on the row listing its true button first and its false button second.
        answers_[0]->setName("true");
        answers_[1]->setName("false");
    }

    // The result plate and its play button wait for the answer.
    playBtn_ = objects::InterludeResult::makePlayButton();
    result_ = objects::InterludeResult::create(*this, level_, playBtn_);
}

// Expects the answers' centres and the question's position to be final. The meaning of p.a changes
// with the place: a y, a left edge, or a distance from an answer or the question.
void QuizInterludeScreen::placePicture(size_t i) {
    const objects::QuizPictureRow& p = row_->pictures[i];
    engine::Image& img = *pictures_[i];
    double W = 320;
    if (const engine::Stage* stage = this->stage()) W = stage->stageWidth();
    switch (p.place) {
        case objects::QuizPicturePlace::CentredXTop:
            img.setPosition(W / 2 - img.width() / 2, p.a);
            break;
        case objects::QuizPicturePlace::LeftEdgeOnAnswer: {
            // A negative index would become huge in the cast and fail the test like one past the
            // end; the height then counts from 0. For an answer centred at y 300, a picture 60
            // high gets y 270.
            const double cy = static_cast<size_t>(p.answer) < centres_.size() ? centres_[p.answer].y : 0;
            img.setPosition(p.a, cy - img.height() / 2);
            break;
        }
        case objects::QuizPicturePlace::CentredBesideAnswer: {
            const engine::Point c = static_cast<size_t>(p.answer) < centres_.size() ? centres_[p.answer] : engine::Point{};
            // With the pivot in the middle, p.a is the distance between the two centres: an answer
            // at x 160 and p.a of -90 put the picture's middle at 70.
            centrePivot(img);
            img.setPosition(c.x + p.a, c.y);
            break;
        }
        case objects::QuizPicturePlace::CentredXBelowQuestion:
            img.setPosition(W / 2 - img.width() / 2, questionText_->y() + p.a);
            break;
        case objects::QuizPicturePlace::TopLeftAt:
            img.setPosition(p.a, p.b);
            break;
    }
    // A picture with a fade starts unseen until fadePictures() brings its alpha to 1; one without
    // stays visible from the start.
    if (p.fade != objects::QuizPictureFade::None) img.setAlpha(0);
}

void QuizInterludeScreen::landingSteps() {
    // Armed under the dim layer: nothing reaches them before Start.
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    for (const auto& b : answers_) {
        engine::Button* raw = b.get();
        // The ids are stored in the order of answers_, because checkAnswer() removes them by
        // index. The raw button pointer avoids a listener that owns its own button.
        answerListeners_.push_back(b->addEventListener(engine::events::kTriggered, [self, raw](engine::Event&) {
            if (auto s = self.lock()) static_cast<QuizInterludeScreen*>(s.get())->checkAnswer(raw);
        }));
    }
    fadePictures(objects::QuizPictureFade::AtLanding);
}

// Called once for each moment, landing and start; a picture answers to the one named in its row,
// so it is not faded twice.
void QuizInterludeScreen::fadePictures(objects::QuizPictureFade when) {
    for (size_t i = 0; i < pictures_.size(); ++i) {
        const objects::QuizPictureRow& p = row_->pictures[i];
        if (p.fade != when) continue;
        // An elastic ease on alpha overshoots and is capped, then dips: a short shimmer.
        engine::Tween::to(pictures_[i], p.fadeSeconds, {{engine::Prop::Alpha, 1}},
                          {.delay = p.fadeDelay, .ease = easeOf(p.fadeEase)});
    }
}

void QuizInterludeScreen::startSteps() {
    const objects::QuizRow& s = *row_;
    for (size_t i = 0; i < answers_.size(); ++i) {
        // An answer without a delay of its own starts at once: with delays for two of three
        // answers, the third gets 0.
        const double delay = i < s.growDelays.size() ? s.growDelays[i] : 0;
        engine::Tween::to(answers_[i], kGrowSeconds,
                          {{engine::Prop::ScaleX, s.grownScale}, {engine::Prop::ScaleY, s.grownScale}},
                          {.delay = delay, .ease = engine::Ease::elasticOut(1, 0.3)});
    }
    fadePictures(objects::QuizPictureFade::AfterStart);
}

// ByName compares the button's name with correctAnswer_: when that is false, the button "false" is
// right and "true" is wrong. A tap that does not fit the row's test, such as a plain button under
// ByFlag, counts as wrong.
bool QuizInterludeScreen::isRight(engine::DisplayObject* tapped) const {
    if (!tapped) return false;
    switch (row_->rightTest) {
        case objects::QuizRightTest::ByName:
            return (tapped->name() == "true" && correctAnswer_) || (tapped->name() == "false" && !correctAnswer_);
        case objects::QuizRightTest::ByFlag:
            if (auto* board = dynamic_cast<objects::AnswerButton*>(tapped)) return board->isCorrect();
            return false;
        case objects::QuizRightTest::ByFootprint:
            // Right when the tapped button bears the same name as the footprint shown, so the
            // names in the answer and footprint rows have to match exactly.
            return randomImage_ && tapped->name() == randomImage_->name();
    }
    return false;
}

void QuizInterludeScreen::checkAnswer(engine::DisplayObject* tapped) {
    // Set before anything else happens, so a second tap cannot reach the result even if its event
    // is already on the way.
    if (decided_) return;
    decided_ = true;
    ZelvoAndroidApp::playSound("ButtonSfx");
    // Bounded by both lists, since the listeners exist only after the landing.
    for (size_t i = 0; i < answers_.size() && i < answerListeners_.size(); ++i)
        answers_[i]->removeEventListener(engine::events::kTriggered, answerListeners_[i]);
    // Added ahead of both outcomes, so the right and the wrong result each come after the dim
    // layer.
    result_->addDimLayer();
    if (isRight(tapped))
        callCorrect();
    else
        result_->callWrong();
}

void QuizInterludeScreen::callCorrect() { result_->callCorrect(); }

void QuizInterludeScreen::onPlayTriggered() { result_->onPlayTriggered(); }

void QuizInterludeScreen::swooshSoundPlay() { objects::TipBoardOpening::swooshSoundPlay(); }

}  // namespace Screens
