#pragma once
#include <array>
#include <vector>

namespace objects {

// The rows of the picture puzzles: one design (Screens::PicturePuzzleScreen), one row per level.
// Every value that differs between the puzzles is here; their words are in PuzzleTexts.

enum class PuzzleCircleForm {
    PopIn,   // centred pivots, scale 0 until Start, then growing in turn
    Static,  // top-left pivots, full size from the build
};

// A fixed place for a piece: its shape (which also picks the "puzzleN" textures) and its top-left
// corner. `rightEdge` puts the piece's right edge on the stage's right edge instead of using x.
struct PuzzleSlotRow {
    int shape;
    double x, y;
    bool rightEdge = false;
};

struct PuzzleRow {
    int level;
    const char* className;
    const char* background;  // a clip, never played: its first frame
    const char* tipLabel;
    bool setsStage;  // sets the logical stage to 320 x 480 first (it already is)
    std::array<PuzzleSlotRow, 3> slots;
    std::array<int, 3> addOrder;  // slot numbers, bottom first
    PuzzleCircleForm circles;
    double labelSize;  // the pieces are built at 11; another size is set once they are added
    // The records in list order, as piece names (a circle's name and "P"); the label texts are in
    // the same order in PuzzleTexts.
    std::array<const char*, 3> pieceNames;
    // Circles 1, 2, 3: their names, which are also their pictures' texture names.
    std::array<const char*, 3> circleNames;
};

// The row of a level, or null when that level's interlude is not a picture puzzle.
const PuzzleRow* puzzleRow(int level);
const std::vector<PuzzleRow>& puzzleRows();

}  // namespace objects
