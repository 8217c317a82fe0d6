#pragma once
#include <array>

#include "game/Screens/AnswerGame.hpp"

namespace Screens {

// The lizard's answer games (levels 2, 8, 12 and 17): a lizard in the middle of a cave whose
// floor has three places, left, middle and right, one for each slot. A right answer holds the
// cave on that place's "correct" frame while the lizard runs there and vanishes in a star burst;
// a wrong one drops rocks there ("FallingRock") and the lizard turns sad.
class LizardAnswerGame : public AnswerGame {
public:
    static const AnswerFamily kFamily;
    // The four games, by level: 2, 8, 12, 17.
    static const std::array<AnswerScreen, 4> kScreens;
    static const AnswerScreen& screenOfLevel(int level);

    // Where the lizard's run ends for place n (1 left, 2 middle, 3 right).
    static constexpr double kPlaces[3][2] = {{64, H - 150}, {W / 2, H - 120}, {W - 50, H - 130}};
    static constexpr double kRunSeconds = 1;
    static constexpr double kVanishDelay = 1, kVanishSeconds = 1;

    explicit LizardAnswerGame(int level);

    const engine::ClipPtr& lizzardClip() const { return animalClip(); }
    // The star burst of a right answer, once the lizard has arrived (null before).
    const std::shared_ptr<engine::DisplayObject>& burst() const { return burst_; }

    // The run's end: a chime and a star burst where the lizard stands, then it shrinks away.
    void hideLizard();

protected:
    void rightOutcome(int n) override;
    void wrongOutcome(int n) override;

private:
    std::shared_ptr<engine::DisplayObject> burst_;
};

}  // namespace Screens
