#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Random.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Image.hpp"
#include "engine/runtime/State.hpp"
#include "engine/timeline/Clip.hpp"
#include "game/objects/AnswerButton.hpp"
#include "game/objects/HandOver.hpp"
#include "game/objects/LevelAnswerClass.hpp"
#include "game/objects/LevelClock.hpp"
#include "game/objects/QuestionButton.hpp"
#include "game/objects/ScoreBadge.hpp"
#include "game/objects/ShuffleArray.hpp"
#include "game/objects/TipBoardOpening.hpp"

namespace objects {
class KavoConvertor;
}

namespace Screens {

// What the games of one animal family share (lizard, goat, eagle).
struct AnswerFamily {
    bool setsStageSize;
    const char* background;  // clip, played with its nested clips at build
    const char* animal;      // clip, pivot at its centre, at the stage's middle
    bool animalNested;       // the animal plays with its nested clips
    const char* questionBoard;
    bool questionBlack;      // the question's label in black (light boards)
    std::array<const char*, 3> answerUp, answerDown, answerSelected;  // per slot
    bool answerBlack;        // the answers' labels in black
    double rowA, rowB;       // y of slot 1, and of slots 2 and 3
    const char* tipLabel;    // the tip board's frame label
    double rightDelay, wrongDelay;  // from the tap to the hand-over
};

// A plain picture that one game shows beside its boards: it neither slides nor fades, and it
// takes taps like any image.
struct AnswerPicture {
    const char* texture = nullptr;  // none when null
    const char* field = "";         // its display name
    double scale = 1;
    double x = 0, y = 0;  // top-left corner; x is ignored when centred
    bool centred = false; // centred on the stage's middle line, at its drawn width
    bool afterAnswers = false;  // added right after the answer boards, else after the question board
};

// One game of a family: its level, its question and its three answers in their own order.
struct AnswerScreen {
    int level;
    const char* question;
    std::array<const char*, 3> answers;
    int right;  // 1 to 3, in the order above
    // Pictures that follow their answer wherever it is dealt (texture names by answer), or none.
    std::array<const char*, 3> thumbs = {nullptr, nullptr, nullptr};
    double answerLabelSize = 0;  // 0 = the boards' own size
    bool scoreBadge = true;
    AnswerPicture picture = {};
    double rowA = 0, rowB = 0;  // 0 = the family's rows
    bool clockAboveAnswers = false;  // the clock added after the answers and the picture
};

// The timed answer game that ends most levels: a question on a board, three answers dealt at
// random into three fixed slots (slot 1 top centre, 2 left, 3 right), the level clock, the score
// badge and the tip-board opening. After Start the player has 15 s for one answer; the tapped
// slot n decides where the family shows the outcome (its target n, counted from the left), and
// after the family's delay the score screen follows with the stars: ceil(shown seconds / 3) for a
// right answer, 0 otherwise.
//
// Time-up closes nothing: in the 2 s before the score screen an answer is still taken and its
// outcome plays, but the seconds then show "0" and the stars stay 0; the hand-over that comes due
// first adds the score screen, once.
//
// A family subclasses this with its outcomes; each game is a thin class of its family.
class AnswerGame : public engine::State {
public:
    static constexpr double W = 320, H = 480;

    AnswerGame(const AnswerFamily& family, const AnswerScreen& screen);
    ~AnswerGame() override;

    void initialize() override;

    // The engine's steps and handlers, as the opening and the scheduler call them.
    void addListeners();
    void hideTip();
    void delayedFunctionClock() { clock_.delayedFunctionClock(); }
    void answerQuest(engine::Event& event);
    void delayedFunction();
    void disableAllButtons();
    static void swooshSoundPlay();

    // In place, for i from n - 1 down to 0: swap entry i with entry floor(random * n).
    template <class T>
    static void shuffleArray(std::vector<T>& array) {
        objects::shuffleArray(array);
    }

    // Stars for a right answer while `shown` seconds are shown: 13-15 give 5, ..., 1-3 give 1.
    static double starsForSeconds(double shown);

    const AnswerFamily& family() const { return family_; }
    const AnswerScreen& screen() const { return screen_; }
    int levelNumber() const { return screen_.level; }

    double gameScore = 0;

    const engine::ClipPtr& bg() const { return bg_; }
    const engine::ClipPtr& animalClip() const { return animal_; }
    const std::shared_ptr<objects::QuestionButton>& question() const { return question_; }
    const std::shared_ptr<objects::AnswerButton>& choice(int slot) const { return choices_[slot - 1]; }
    const std::vector<objects::LevelAnswerClass>& answersArray() const { return answersArray_; }
    // The answer picture of answer N (1 to 3), or null.
    const std::shared_ptr<engine::Image>& thumb(int n) const { return thumbs_[n - 1]; }
    // The screen's own picture, or null.
    const std::shared_ptr<engine::Image>& picture() const { return picture_; }
    const objects::LevelClock& clock() const { return clock_; }
    const objects::HandOver& handOver() const { return handOver_; }
    const objects::ScoreBadge& scoreBadge() const { return badge_; }
    const std::shared_ptr<objects::TipBoardOpening>& opening() const { return opening_; }
    // Slot of the answer taken (0 while none), and whether it was right.
    int answeredSlot() const { return answeredSlot_; }
    bool answeredRight() const { return answeredRight_; }
    // How many times the hand-over ran (never more than 1).
    int handOversRun() const { return handOversRun_; }

protected:
    // The family's targets, made and added between the background and the animal.
    virtual void buildTargets() {}
    // The family's outcome at target n (1 to 3) at the tap. The game then sets the score and
    // schedules the hand-over after the family's delay.
    virtual void rightOutcome(int n) = 0;
    virtual void wrongOutcome(int n) = 0;
    // At time-up, between "0" and the hand-over: the animal turns sad, 0 stars.
    virtual void timeUpHook();

    // A callback that does nothing once this game is gone.
    std::function<void()> guarded(std::function<void()> fn);

    std::shared_ptr<objects::KavoConvertor> _kavo;

private:
    void buildAnswers();
    void addPicture();

    const AnswerFamily& family_;
    const AnswerScreen& screen_;
    engine::ClipPtr bg_, animal_;
    std::shared_ptr<engine::Button> startBtn_;
    std::shared_ptr<objects::QuestionButton> question_;
    std::array<std::shared_ptr<objects::AnswerButton>, 3> choices_;
    std::array<engine::ListenerId, 3> answerListeners_{};
    std::array<std::shared_ptr<engine::Image>, 3> thumbs_;
    std::shared_ptr<engine::Image> picture_;
    std::vector<objects::LevelAnswerClass> answersArray_;
    objects::HandOver handOver_;
    objects::LevelClock clock_;
    objects::ScoreBadge badge_;
    std::shared_ptr<objects::TipBoardOpening> opening_;
    int answeredSlot_ = 0;
    bool answeredRight_ = false;
    int handOversRun_ = 0;
};

}  // namespace Screens
