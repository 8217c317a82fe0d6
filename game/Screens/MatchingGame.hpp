#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/display/Button.hpp"
#include "engine/runtime/State.hpp"
#include "engine/timeline/Clip.hpp"
#include "game/objects/HandOver.hpp"
#include "game/objects/LevelClock.hpp"
#include "game/objects/MatchingBoard.hpp"
#include "game/objects/ScoreBadge.hpp"
#include "game/objects/TipBoardOpening.hpp"

namespace Screens {

// One three-pair matching game: its level, its background and tip, its circles (normal textures;
// the selected look is the same name + "Selected") and its left-hand pictures, partners by
// number (circle N goes with picture N).
struct MatchingGameRow {
    int level;
    const char* background;
    const char* tipLabel;
    std::array<const char*, 3> circles;
    std::array<const char*, 3> pictures;
    bool pictureOffsetHalf;  // the pictures stand half the height of picture 1 below their rows
};

// The three-pair matching games (levels 4, 7, 14, 16 and 19): the matching board against the
// 15-second clock. The game ends with the third try or with time-up; 2 s later the score screen
// comes with ceil(shown seconds / 3) stars, 0 when no pair was right (after time-up "0" is shown,
// so 0 stars too). Time-up closes nothing: a try in the 2 s after it still plays and counts, and
// whichever hand-over comes due first adds the one score screen.
//
// One class for the five games; each named game only picks its row.
class MatchingGame : public engine::State {
public:
    static constexpr double W = 320, H = 480;
    static constexpr double kSlotGap = 20;  // slot x = W - 2 x (slot width) - 20
    static constexpr double kHandOverDelay = 2;

    static const std::array<MatchingGameRow, 5> kRows;
    static const MatchingGameRow& rowOfLevel(int level);

    explicit MatchingGame(int level);
    ~MatchingGame() override;

    void initialize() override;
    void hideTip();
    void delayedFunctionClock() { clock_.delayedFunctionClock(); }
    // The board's end action, after the third try.
    void endAction();
    void delayedFunction();
    static void swooshSoundPlay();

    // Stars for the seconds shown at the hand-over with that many right pairs.
    static double starsFor(double shownSeconds, int rightPairs);

    const MatchingGameRow& row() const { return row_; }
    int levelNumber() const { return row_.level; }
    const engine::ClipPtr& bg() const { return bg_; }
    objects::MatchingBoard& board() { return board_; }
    const objects::MatchingBoard& board() const { return board_; }
    const objects::LevelClock& clock() const { return clock_; }
    const objects::HandOver& handOver() const { return handOver_; }
    const objects::ScoreBadge& scoreBadge() const { return badge_; }
    const std::shared_ptr<objects::TipBoardOpening>& opening() const { return opening_; }
    int handOversRun() const { return handOversRun_; }

private:
    const MatchingGameRow& row_;
    engine::ClipPtr bg_;
    std::shared_ptr<engine::Button> startBtn_;
    objects::HandOver handOver_;
    objects::LevelClock clock_;
    objects::MatchingBoard board_;
    objects::ScoreBadge badge_;
    std::shared_ptr<objects::TipBoardOpening> opening_;
    int handOversRun_ = 0;
};

}  // namespace Screens
