#pragma once
#include <array>

#include "game/Screens/AnswerGame.hpp"

namespace Screens {

// The goat's answer games (levels 3, 6, 9, 11, 13 and 18): a goat above a row of three caves,
// the question at the top and the answers at the foot of the stage. The tapped slot n picks
// cave n from the left: a right answer lights it ("glow"), makes the goat happy, sets off two
// star bursts and lifts the goat by 120; a wrong one shows eyes in its dark ("eyes"), the goat
// turns sad and bleats ("GoatLose", the only sound then).
class GoatAnswerGame : public AnswerGame {
public:
    static const AnswerFamily kFamily;
    // The six games, by level: 3, 6, 9, 11, 13, 18.
    static const std::array<AnswerScreen, 6> kScreens;
    static const AnswerScreen& screenOfLevel(int level);

    // Top-left corners of the caves; caves 2 and 3 also depend on the cave's width.
    static constexpr double kCave1X = 39, kCave1Y = H - 192;
    static constexpr double kCave2Shift = 20, kCave2Y = H - 190;
    static constexpr double kCave3Margin = 16, kCave3Y = H - 192;
    // The cave's burst: this far right of the cave's left edge, at this height.
    static constexpr double kBurstDX = 30, kBurstY = H - 150;
    static constexpr double kRise = 120, kRiseDelay = 1, kRiseSeconds = 2;

    explicit GoatAnswerGame(int level);

    const engine::ClipPtr& goatClip() const { return animalClip(); }
    // Cave n (1 left, 2 middle, 3 right).
    const engine::ClipPtr& cave(int n) const { return caves_[n - 1]; }
    // The two star bursts of a right answer (null before): 1 in the middle, 2 at the cave.
    const std::shared_ptr<engine::DisplayObject>& burst(int i) const { return bursts_[i - 1]; }

protected:
    void buildTargets() override;
    void rightOutcome(int n) override;
    void wrongOutcome(int n) override;

private:
    std::array<engine::ClipPtr, 3> caves_;
    std::array<std::shared_ptr<engine::DisplayObject>, 2> bursts_;
};

}  // namespace Screens
