#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Container.hpp"
#include "engine/timeline/Clip.hpp"
#include "game/objects/InterludeResult.hpp"
#include "game/objects/MatchingBoard.hpp"
#include "game/objects/TipBoardOpening.hpp"

namespace Screens {

// One matching interlude: its level, background and tip, its circles (normal textures; the
// selected look is the same name + "Selected"), its labels (partners by number), its slot
// picture and where the slots and labels stand.
struct MatchingInterludeRow {
    int level;
    const char* className;
    const char* background;
    const char* tipLabel;
    std::array<const char*, 3> circles;
    std::array<const char*, 3> labels;
    const char* slotTexture;
    bool slotsCentred;       // centred across the stage; else W - 2 x (slot width) - 80
    bool labelOffsetHalf;    // the labels stand half the height of label 1 below their rows
};

// The matching interludes of levels 13 and 18: a three-pair matching board over the map, with
// no clock; after the third try the graded result (3, 2, 1 or 0 right pairs) sets the score
// multiplier and its play button starts the level's game, whatever the result. The map adds it
// over itself and slides it in; it builds itself inside that add. One class for both; the named
// classes only pick their row.
class MatchingInterludeScreen : public engine::Container {
public:
    static constexpr double W = 320, H = 480;
    static constexpr double kSlotGap = 80;

    static const std::array<MatchingInterludeRow, 2> kRows;
    static const MatchingInterludeRow* rowOfLevel(int level);

    explicit MatchingInterludeScreen(int level);
    ~MatchingInterludeScreen() override;

    void onAddedToStage();
    // The whole build, ending with the tip-board opening and the play button. Runs once.
    void drawScreen();
    // The board's end action: the graded result of the right pairs.
    void finishGame();
    void callCorrect(int corrCount);
    void onPlayTriggered();
    static void swooshSoundPlay();

    int level() const { return level_; }
    const MatchingInterludeRow* row() const { return row_; }
    bool built() const { return built_; }
    const engine::ClipPtr& bg() const { return bg_; }
    objects::MatchingBoard& board() { return board_; }
    const objects::MatchingBoard& board() const { return board_; }
    const std::shared_ptr<objects::TipBoardOpening>& opening() const { return opening_; }
    const std::shared_ptr<objects::InterludeResult>& result() const { return result_; }
    const std::shared_ptr<engine::Button>& playBtn() const { return playBtn_; }

private:
    int level_;
    const MatchingInterludeRow* row_;
    bool built_ = false;
    engine::ListenerId addedListener_ = 0;
    engine::ClipPtr bg_;
    objects::MatchingBoard board_;
    std::shared_ptr<objects::TipBoardOpening> opening_;
    std::shared_ptr<objects::InterludeResult> result_;
    std::shared_ptr<engine::Button> playBtn_;
};

}  // namespace Screens
