#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Container.hpp"
#include "engine/display/Image.hpp"
#include "engine/timeline/Clip.hpp"
#include "game/objects/ArabicTextField.hpp"
#include "game/objects/InterludeResult.hpp"
#include "game/objects/QuizTable.hpp"
#include "game/objects/TipBoardOpening.hpp"

namespace Screens {

// A quiz interlude: one Arabic question on a board, answer controls that grow in after Start,
// one tap that decides, then the single result (right: multiplier 2; wrong: unchanged) and the
// play button into the level's game. The level map adds it over itself and slides it in; it
// builds itself inside that add. One class for every quiz: its row of objects::QuizTable says
// what differs, and the named classes (TF1QuestionScreen ...) only pick their row.
class QuizInterludeScreen : public engine::Container {
public:
    // The level's row of the quiz table (a level without a row builds an empty screen and logs).
    explicit QuizInterludeScreen(int level);
    ~QuizInterludeScreen() override;

    void onAddedToStage();
    // The whole build, ending with the tip-board opening and the play button. Runs once.
    void drawScreen();
    // The answer handler: the first tap on any answer decides.
    void checkAnswer(engine::DisplayObject* tapped);
    // The single right outcome.
    void callCorrect();
    void onPlayTriggered();
    static void swooshSoundPlay();

    int level() const { return level_; }
    const objects::QuizRow* row() const { return row_; }
    const std::string& className() const { return className_; }
    bool built() const { return built_; }
    bool decided() const { return decided_; }
    bool correctAnswer() const { return correctAnswer_; }

    const std::shared_ptr<engine::Clip>& bg() const { return bg_; }
    const std::shared_ptr<engine::Image>& questionBg() const { return questionBg_; }
    const std::shared_ptr<objects::ArabicTextField>& questionText() const { return questionText_; }
    // The answer controls in the row's order (trueBtn, falseBtn or answer1, answer2).
    const std::vector<std::shared_ptr<engine::Button>>& answers() const { return answers_; }
    std::shared_ptr<engine::Button> answer(const std::string& field) const;
    std::shared_ptr<engine::Image> picture(const std::string& field) const;
    // The footprint quiz: the footprints as shuffled (imagesArray) and the one on show, element 0
    // (randomImage); empty and null elsewhere.
    const std::vector<std::shared_ptr<engine::Image>>& imagesArray() const { return imagesArray_; }
    const std::shared_ptr<engine::Image>& randomImage() const { return randomImage_; }
    static void shuffleArrayImages(std::vector<std::shared_ptr<engine::Image>>& array);
    // Where an answer stands (its centre) and the size it grows to.
    engine::Point answerCentre(size_t i) const { return centres_.at(i); }

    const std::shared_ptr<objects::TipBoardOpening>& opening() const { return opening_; }
    const std::shared_ptr<objects::InterludeResult>& result() const { return result_; }
    const std::shared_ptr<engine::Button>& playBtn() const { return playBtn_; }

private:
    void landingSteps();
    void startSteps();
    bool isRight(engine::DisplayObject* tapped) const;
    void placePicture(size_t i);
    void fadePictures(objects::QuizPictureFade when);

    int level_;
    const objects::QuizRow* row_;
    std::string className_;
    bool built_ = false;
    bool decided_ = false;
    bool correctAnswer_ = false;
    engine::ListenerId addedListener_ = 0;

    std::shared_ptr<engine::Clip> bg_;
    std::shared_ptr<engine::Image> questionBg_;
    std::shared_ptr<objects::ArabicTextField> questionText_;
    std::vector<std::shared_ptr<engine::Button>> answers_;
    std::vector<std::string> answerFields_;
    std::vector<engine::Point> centres_;
    std::vector<engine::ListenerId> answerListeners_;
    std::vector<std::shared_ptr<engine::Image>> pictures_;
    std::vector<std::shared_ptr<engine::Image>> imagesArray_;
    std::shared_ptr<engine::Image> randomImage_;

    std::shared_ptr<objects::TipBoardOpening> opening_;
    std::shared_ptr<objects::InterludeResult> result_;
    std::shared_ptr<engine::Button> playBtn_;
};

}  // namespace Screens
