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

// The last level's game: eight reserve circles in two rows over the country map, eight spots on
// the map, one try per circle, 45 seconds. Circle "rN" belongs on spot "lN" (the home reserve,
// "r8", on the lowest spot). The game ends 1 s after the eighth try or 2 s after time-up (the
// board stays live in those 2 s); its stars come from the pairs made, ceil(pairs / 2), at most 4,
// and its base score is pairs x 100. Its hand-over clears the final-screen flag, so the map
// shows the final screen again when it is next entered after a won level 20.
//
// Time-up and then the eighth try both schedule a hand-over: the first one due runs, counting
// every pair made before it, and the other is taken off the clock, so one score screen comes.
class LevelMatchingMap20 : public engine::State {
public:
    static constexpr double W = 320, H = 480;
    static constexpr int kLevel = 20;
    static constexpr double kHandOverDelay = 1;  // after the eighth try
    static constexpr double kRowY[2] = {30, 80};
    static constexpr double kColumnGap = 22;

    // Spot N's top-left corner on the map (N = 1 to 8).
    static constexpr double kSpots[8][2] = {{150, 160}, {150, 200}, {120, 230}, {230, 290},
                                            {110, 286}, {130, 320}, {115, 386}, {122, 425}};
    // The reserve of each pair key 1 to 8, as its textures are named ("...Q20Normal").
    static const std::array<const char*, 8> kReserves;
    // The circles' keys in the order they are made and added.
    static constexpr int kFieldOrder[8] = {7, 5, 6, 8, 3, 1, 2, 4};

    LevelMatchingMap20();
    ~LevelMatchingMap20() override;

    void initialize() override;
    void addListeners();
    void hideTip();
    void delayedFunctionClock() { clock_.delayedFunctionClock(); }
    // After the eighth try.
    void endAction();
    void delayedFunction();
    static void swooshSoundPlay();

    // ceil(pairs / 2): 0, 1 or 2 -> 0, 1; 3 or 4 -> 2; ...; 7 or 8 -> 4.
    static double starsFor(int rightPairs);

    const engine::ClipPtr& bg() const { return bg_; }
    objects::MatchingBoard& board() { return board_; }
    const objects::MatchingBoard& board() const { return board_; }
    const objects::LevelClock& clock() const { return clock_; }
    const objects::HandOver& handOver() const { return handOver_; }
    const objects::ScoreBadge& scoreBadge() const { return badge_; }
    const std::shared_ptr<objects::TipBoardOpening>& opening() const { return opening_; }
    int handOversRun() const { return handOversRun_; }

private:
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
