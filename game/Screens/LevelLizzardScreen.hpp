#pragma once
#include "game/Screens/LizardAnswerGame.hpp"

namespace Screens {

// The four lizard games as the level table names them; everything else is the family's.
class LevelLizzardScreen : public LizardAnswerGame {
public:
    LevelLizzardScreen() : LizardAnswerGame(2) {}
};

class LevelLizzardScreen2 : public LizardAnswerGame {
public:
    LevelLizzardScreen2() : LizardAnswerGame(8) {}
};

class LevelLizzardScreen3 : public LizardAnswerGame {
public:
    LevelLizzardScreen3() : LizardAnswerGame(12) {}
};

class LevelLizzardScreen4 : public LizardAnswerGame {
public:
    LevelLizzardScreen4() : LizardAnswerGame(17) {}
};

}  // namespace Screens
