#pragma once
#include "game/Screens/PicturePuzzleScreen.hpp"

namespace Screens {

// The picture puzzle of level 11 (its row of the puzzle table).
class Puzzle4Screen : public PicturePuzzleScreen {
public:
    Puzzle4Screen() : PicturePuzzleScreen(11) {}
};

}  // namespace Screens
