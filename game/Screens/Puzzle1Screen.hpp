#pragma once
#include "game/Screens/PicturePuzzleScreen.hpp"

namespace Screens {

// The picture puzzle of level 3 (its row of the puzzle table).
class Puzzle1Screen : public PicturePuzzleScreen {
public:
    Puzzle1Screen() : PicturePuzzleScreen(3) {}
};

}  // namespace Screens
