#pragma once
#include "game/Screens/PicturePuzzleScreen.hpp"

namespace Screens {

// The picture puzzle of level 6 (its row of the puzzle table).
class Puzzle2Screen : public PicturePuzzleScreen {
public:
    Puzzle2Screen() : PicturePuzzleScreen(6) {}
};

}  // namespace Screens
