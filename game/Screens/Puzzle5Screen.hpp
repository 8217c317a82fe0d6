#pragma once
#include "game/Screens/PicturePuzzleScreen.hpp"

namespace Screens {

// The picture puzzle of level 17 (its row of the puzzle table).
class Puzzle5Screen : public PicturePuzzleScreen {
public:
    Puzzle5Screen() : PicturePuzzleScreen(17) {}
};

}  // namespace Screens
