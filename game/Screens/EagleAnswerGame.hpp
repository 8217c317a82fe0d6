#pragma once
#include <array>

#include "game/Screens/AnswerGame.hpp"

namespace Screens {

// The eagle's answer games (levels 1, 5, 10 and 15): an eagle in the middle of the sky and three
// rabbit holes below the answers, left, middle and right. The tapped slot n picks hole n: on a
// right answer its rabbit pops out (the hole plays on from its second frame), the eagle is happy
// and two star bursts go off; on a wrong one a dust cloud rises from it ("cloud") and the eagle
// turns sad. Either way the score screen follows 2 s after the tap.
class EagleAnswerGame : public AnswerGame {
public:
    static const AnswerFamily kFamily;
    // The four games, by level: 1, 5, 10, 15.
    static const std::array<AnswerScreen, 4> kScreens;
    static const AnswerScreen& screenOfLevel(int level);

    // Top-left corners of the holes; holes 2 and 3 also depend on the hole's width.
    static constexpr double kHole1X = 10, kHole1Y = H - 220;
    static constexpr double kHole2Y = H - 210;
    static constexpr double kHole3Margin = 10, kHole3Y = H - 220;
    // The hole's burst: this far right of the hole's left edge, at this height.
    static constexpr double kBurstDX = 30, kBurstY = H - 100;

    explicit EagleAnswerGame(int level);

    const engine::ClipPtr& eagleClip() const { return animalClip(); }
    // Hole n (1 left, 2 middle, 3 right).
    const engine::ClipPtr& hole(int n) const { return holes_[n - 1]; }
    // The two star bursts of a right answer (null before): 1 in the middle, 2 at the hole.
    const std::shared_ptr<engine::DisplayObject>& burst(int i) const { return bursts_[i - 1]; }

protected:
    void buildTargets() override;
    void rightOutcome(int n) override;
    void wrongOutcome(int n) override;

private:
    std::array<engine::ClipPtr, 3> holes_;
    std::array<std::shared_ptr<engine::DisplayObject>, 2> bursts_;
};

}  // namespace Screens
