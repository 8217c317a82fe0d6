#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 19 (its row of the quiz table).
class DevuvLevel19QuestionScreen : public QuizInterludeScreen {
public:
    DevuvLevel19QuestionScreen() : QuizInterludeScreen(19) {}
};

}  // namespace Screens
