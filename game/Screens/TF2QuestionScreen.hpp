#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 4 (its row of the quiz table).
class TF2QuestionScreen : public QuizInterludeScreen {
public:
    TF2QuestionScreen() : QuizInterludeScreen(4) {}
};

}  // namespace Screens
