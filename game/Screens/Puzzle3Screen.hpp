#pragma once
#include "game/Screens/PicturePuzzleScreen.hpp"

namespace Screens {

// The picture puzzle of level 9 (its row of the puzzle table).
class Puzzle3Screen : public PicturePuzzleScreen {
public:
    Puzzle3Screen() : PicturePuzzleScreen(9) {}
};

}  // namespace Screens
