#include "game/objects/PuzzleTable.hpp"

namespace objects {

namespace {

std::vector<PuzzleRow> makeRows() {
    using C = PuzzleCircleForm;
    // Two wide pieces of shape 1 on a diagonal and a piece of shape 2 on top of both.
    const std::array<PuzzleSlotRow, 3> diagonal = {{{1, 50, 155}, {2, 76, 216}, {1, 137, 241}}};
    const std::array<int, 3> diagonalOrder = {3, 1, 2};
    return {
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
