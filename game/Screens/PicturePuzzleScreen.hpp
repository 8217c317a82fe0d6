#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Container.hpp"
#include "engine/timeline/Clip.hpp"
#include "game/objects/ArabicTextField.hpp"
#include "game/objects/InterludeResult.hpp"
#include "game/objects/PuzzleCircleButton.hpp"
#include "game/objects/PuzzlePieceInfo.hpp"
#include "game/objects/PuzzleTable.hpp"
#include "game/objects/PuzzleWhiteButton.hpp"
#include "game/objects/TipBoardOpening.hpp"

namespace Screens {

// A picture puzzle: three labelled pieces over a still picture, three picture circles on the
// bottom edge and a topic line. The player selects a circle, then taps the piece whose label
// belongs to its picture. Every piece takes exactly one try (a right one fades away, a wrong one
// is crossed out); after the third try the number right, 0 to 3, goes to the graded result, whose
// play button starts the level's game. The level map adds it over itself and slides it in; it
// builds itself inside that add. One class for the five puzzles: its row of objects::PuzzleTable
// says what differs, and the named classes (Puzzle1Screen ...) only pick their row.
class PicturePuzzleScreen : public engine::Container {
public:
    static constexpr double kGrowSeconds = 1;
    static constexpr double kGrowDelays[3] = {0, 0.4, 0.8};  // circles 1, 2, 3 after Start
    static constexpr double kFadeSeconds = 0.7;               // a right piece
    static constexpr double kTurnSeconds = 0.1;               // a wrong piece, each way
    static constexpr double kTurnAngle = 3.14159265358979323846 / 6;
    static constexpr double kTopicSize = 16, kTopicMargin = 80, kTopicX = 10, kTopicY = 40;

    // The level's row of the puzzle table (a level without a row builds an empty screen and logs).
    explicit PicturePuzzleScreen(int level);
    ~PicturePuzzleScreen() override;

    void onAddedToStage();
    // The whole build, ending with the tip-board opening and the play button. Runs once.
    void drawScreen();
    // The circles' handler: selects, moves or clears the selection; costs no try.
    void onCircleBtnClicked(objects::PuzzleCircleButton* tapped);
    // The pieces' handler: with a circle selected, one try for the tapped piece.
    void onPuzzleClicked(objects::PuzzleWhiteButton* tapped);
    // After the third try: the graded result of the tries that were right.
    void finishGame();
    void callCorrect(int corrCount);
    void onPlayTriggered();
    static void swooshSoundPlay();
    static void shuffleArray(std::vector<objects::PuzzlePieceInfo>& array);
    static void shuffleArrayPositions(std::vector<double>& array);

    int level() const { return level_; }
    const objects::PuzzleRow* row() const { return row_; }
    const std::string& className() const { return className_; }
    bool built() const { return built_; }

    const std::string& selectedCircleName() const { return selectedCircleName_; }  // "" for none
    int correctAnswersCount() const { return correctAnswersCount_; }
    int remainingTrials() const { return remainingTrials_; }

    const std::shared_ptr<engine::Clip>& bg() const { return bg_; }
    // puzzle1, puzzle2, puzzle3: the pieces of slots 1, 2 and 3.
    const std::shared_ptr<objects::PuzzleWhiteButton>& piece(int slot) const { return pieces_.at(slot - 1); }
    // circle1Button, circle2Button, circle3Button.
    const std::shared_ptr<objects::PuzzleCircleButton>& circle(int k) const { return circles_.at(k - 1); }
    // The records as they were dealt to slots 1, 2 and 3.
    const std::vector<objects::PuzzlePieceInfo>& dealt() const { return puzzlesArray_; }
    const std::shared_ptr<objects::ArabicTextField>& questionText() const { return questionText_; }
    const std::shared_ptr<objects::TipBoardOpening>& opening() const { return opening_; }
    const std::shared_ptr<objects::InterludeResult>& result() const { return result_; }
    const std::shared_ptr<engine::Button>& playBtn() const { return playBtn_; }

private:
    void landingSteps();
    void startSteps();
    objects::PuzzleCircleButton* selectedCircle() const;

    int level_;
    const objects::PuzzleRow* row_;
    std::string className_;
    bool built_ = false;
    engine::ListenerId addedListener_ = 0;

    std::string selectedCircleName_;
    int correctAnswersCount_ = 0;
    int remainingTrials_ = 3;

    std::shared_ptr<engine::Clip> bg_;
    std::vector<objects::PuzzlePieceInfo> puzzlesArray_;
    std::vector<std::shared_ptr<objects::PuzzleWhiteButton>> pieces_;
    std::vector<engine::ListenerId> pieceListeners_;
    std::vector<std::shared_ptr<objects::PuzzleCircleButton>> circles_;
    std::shared_ptr<objects::ArabicTextField> questionText_;
    std::shared_ptr<objects::TipBoardOpening> opening_;
    std::shared_ptr<objects::InterludeResult> result_;
    std::shared_ptr<engine::Button> playBtn_;
};

}  // namespace Screens
