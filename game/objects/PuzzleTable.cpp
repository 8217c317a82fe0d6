#include "game/objects/PuzzleTable.hpp"

namespace objects {

namespace {

std::vector<PuzzleRow> makeRows() {
    using C = PuzzleCircleForm;
    // Levels 3, 9, 11 and 17 share one slot layout: two wide pieces of shape 1 on a diagonal and
    // a piece of shape 2 on top of both; level 6 spreads shapes 4, 2 and 3 over the picture.
    const std::array<PuzzleSlotRow, 3> diagonal = {{{1, 50, 155}, {2, 76, 216}, {1, 137, 241}}};
    const std::array<int, 3> diagonalOrder = {3, 1, 2};
    return {
        {3, "Puzzle1Screen", "puzzleBg1", "devuvPuzzle", false, diagonal, diagonalOrder, C::PopIn, 11,
         {"serinusP", "zarzorP", "halajP"}, {"serinus", "halaj", "zarzor"}},
        {6, "Puzzle2Screen", "puzzleBg2", "devuvPuzzle", false,
         {{{4, 0, 242}, {2, 163, 130}, {3, 0, 329, true}}}, {1, 2, 3}, C::PopIn, 11,
         {"ararP", "kalkhP", "saroP"}, {"kalkh", "arar", "saro"}},
        {9, "Puzzle3Screen", "puzzleBg3", "devuvPuzzle", false, diagonal, diagonalOrder, C::Static, 11,
         {"zaatarTitledP", "ararTitledP", "batmTreeTitledP"}, {"batmTreeTitled", "ararTitled", "zaatarTitled"}},
        {11, "Puzzle4Screen", "puzzleBg1", "matchPercentage", true, diagonal, diagonalOrder, C::PopIn, 15,
         {"zarorPuzzleP", "zaatarPuzzleP", "sheehPuzzleP"}, {"zarorPuzzle", "zaatarPuzzle", "sheehPuzzle"}},
        {17, "Puzzle5Screen", "puzzleBg3", "devuvPuzzle", false, diagonal, diagonalOrder, C::Static, 11,
         {"washaqP", "frogSfanjP", "brownEagleP"}, {"washaq", "frogSfanj", "brownEagle"}},
    };
}

}  // namespace

const std::vector<PuzzleRow>& puzzleRows() {
    static const std::vector<PuzzleRow> rows = makeRows();
    return rows;
}

const PuzzleRow* puzzleRow(int level) {
    for (const PuzzleRow& r : puzzleRows())
        if (r.level == level) return &r;
    return nullptr;
}

}  // namespace objects
