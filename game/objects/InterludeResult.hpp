#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Container.hpp"
#include "engine/display/Image.hpp"
#include "engine/timeline/Clip.hpp"

namespace objects {

// The end of every level interlude: a dim layer over the whole interlude, a result clip growing
// in at the stage's centre, the score multiplier set for the level game's score screen, and a
// play button that starts the level's game (the same game whatever the result).
//
// Single form (quizzes, the province-map puzzle): right or wrong. Graded form (picture puzzles,
// matching interludes): by the number of right tries out of three.
class InterludeResult : public std::enable_shared_from_this<InterludeResult> {
public:
    enum class Outcome { SingleRight, SingleWrong, Graded3, Graded2, Graded1, Graded0 };

    struct Row {
        Outcome outcome;
        std::vector<std::string> sounds;  // started in one frame; their order carries nothing
        const char* clip;                 // "CorrectClip" or "WrongClip"
        const char* label;                // held there; null = the clip plays on
        std::optional<double> multiplier; // empty = left as it was
        bool right;                       // right outcomes bring the play button in by showPlayBtn2
    };
    static const Row& row(Outcome o);
    // 3, 2, 1 or 0 right tries (anything above 3 counts as 3, below 0 as 0).
    static Outcome gradedOutcome(int correctCount);

    static constexpr double kClipScale = 0.5;    // of the clip as the convertor makes it
    static constexpr double kGrowSeconds = 1.2;
    static constexpr double kFadeSeconds = 1;

    // The play button, made as the last step of every interlude's build: "startGame", alpha 0,
    // pivot at its centre, at (0, 0), not added.
    static std::shared_ptr<engine::Button> makePlayButton();

    // `host` is the interlude (held by a shared_ptr); `level` picks the game in the level table.
    static std::shared_ptr<InterludeResult> create(engine::Container& host, double level,
                                                   std::shared_ptr<engine::Button> playBtn);

    // The result dim layer on top of everything the interlude holds. A quiz adds it itself in
    // its answer handler before it knows the outcome; the other entry points add it first.
    void addDimLayer();

    // Quiz entry points (the dim layer is already there).
    void callCorrect();  // the single right outcome
    void callWrong();    // the single wrong outcome
    // Province-map puzzle: the dim layer, then the single right outcome above 0, wrong at 0.
    void callCorrectSingle(int corrCount);
    // Picture puzzles and matching interludes after the third try: the dim layer, then the
    // graded outcome of that many right tries.
    void callCorrectGraded(int corrCount);

    // Shows one row of the outcome table (sounds, clip, multiplier, growth, play button).
    void showOutcome(Outcome o);

    void showPlayBtn();   // after a wrong outcome
    void showPlayBtn2();  // after a right one
    void onPlayTriggered();

    const std::shared_ptr<engine::Button>& playBtn() const { return playBtn_; }
    const std::shared_ptr<engine::Image>& dimLayer() const { return dimLayer_; }
    // hintCorrect or hintWrong, whichever was shown; null before the decision.
    const std::shared_ptr<engine::Clip>& resultClip() const { return clip_; }
    std::optional<Outcome> outcome() const { return outcome_; }
    bool playOffered() const { return playOffered_; }
    double level() const { return level_; }

private:
    InterludeResult() = default;
    std::shared_ptr<engine::Container> host() const;

    std::weak_ptr<engine::DisplayObject> host_;
    double level_ = 0;
    std::shared_ptr<engine::Button> playBtn_;
    std::shared_ptr<engine::Image> dimLayer_;
    std::shared_ptr<engine::Clip> clip_;
    std::optional<Outcome> outcome_;
    engine::ListenerId playListener_ = 0;
    bool playOffered_ = false;
    bool gameStarted_ = false;
};

}  // namespace objects
