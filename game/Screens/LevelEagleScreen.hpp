#pragma once
#include "game/Screens/EagleAnswerGame.hpp"

namespace Screens {

// The four eagle games as the level table names them; everything else is the family's.
class LevelEagleScreen : public EagleAnswerGame {
public:
    LevelEagleScreen() : EagleAnswerGame(1) {}
};

class LevelEagleScreen2 : public EagleAnswerGame {
public:
    LevelEagleScreen2() : EagleAnswerGame(5) {}
};

class LevelEagleScreen3 : public EagleAnswerGame {
public:
    LevelEagleScreen3() : EagleAnswerGame(10) {}
};

class LevelEagleScreen4 : public EagleAnswerGame {
public:
    LevelEagleScreen4() : EagleAnswerGame(15) {}
};

}  // namespace Screens
