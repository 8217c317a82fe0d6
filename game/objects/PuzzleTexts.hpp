#pragma once
#include <array>
#include <string>

namespace objects {

// The words of the picture puzzles: the topic line and the three labels, in the list order of
// the level's records (PuzzleRow::pieceNames). Modern Standard Arabic for young readers, fully
// vocalised.
struct PuzzleTexts {
    int level;
    std::string topic;
    std::array<std::string, 3> labels;
};

// The texts of a level's puzzle; a row with no words (and one log line) for a level without one.
const PuzzleTexts& puzzleTexts(int level);

}  // namespace objects
