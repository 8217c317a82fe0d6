#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 7 (its row of the quiz table).
class DevuvLevel7QuestionScreen : public QuizInterludeScreen {
public:
    DevuvLevel7QuestionScreen() : QuizInterludeScreen(7) {}
};

}  // namespace Screens
