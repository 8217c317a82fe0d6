#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 2 (its row of the quiz table).
class TF1QuestionScreen : public QuizInterludeScreen {
public:
    TF1QuestionScreen() : QuizInterludeScreen(2) {}
};

}  // namespace Screens
