#pragma once
#include "game/Screens/GoatAnswerGame.hpp"

namespace Screens {

// The six goat games as the level table names them; everything else is the family's.
class LevelGoatScreen : public GoatAnswerGame {
public:
    LevelGoatScreen() : GoatAnswerGame(3) {}
};

class LevelGoatScreen2 : public GoatAnswerGame {
public:
    LevelGoatScreen2() : GoatAnswerGame(6) {}
};

class LevelGoatScreen3 : public GoatAnswerGame {
public:
    LevelGoatScreen3() : GoatAnswerGame(9) {}
};

class Level11GoatScreen6 : public GoatAnswerGame {
public:
    Level11GoatScreen6() : GoatAnswerGame(11) {}
};

class LevelGoatScreen4 : public GoatAnswerGame {
public:
    LevelGoatScreen4() : GoatAnswerGame(13) {}
};

class LevelGoatScreen5 : public GoatAnswerGame {
public:
    LevelGoatScreen5() : GoatAnswerGame(18) {}
};

}  // namespace Screens
