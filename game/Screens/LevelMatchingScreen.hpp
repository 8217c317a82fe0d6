#pragma once
#include "game/Screens/MatchingGame.hpp"

namespace Screens {

// The five three-pair matching games as the level table names them; everything else is the
// family's.
class LevelMatchingScreen : public MatchingGame {
public:
    LevelMatchingScreen() : MatchingGame(4) {}
};

class LevelMatchingScreen2 : public MatchingGame {
public:
    LevelMatchingScreen2() : MatchingGame(7) {}
};

class LevelMatchingScreen4 : public MatchingGame {
public:
    LevelMatchingScreen4() : MatchingGame(14) {}
};

class LevelMatchingScreen5 : public MatchingGame {
public:
    LevelMatchingScreen5() : MatchingGame(16) {}
};

class LevelMatchingScreen6 : public MatchingGame {
public:
    LevelMatchingScreen6() : MatchingGame(19) {}
};

}  // namespace Screens
