#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 5 (its row of the quiz table).
class TF3QuestionScreen : public QuizInterludeScreen {
public:
    TF3QuestionScreen() : QuizInterludeScreen(5) {}
};

}  // namespace Screens
