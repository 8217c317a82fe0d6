#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 14 (its row of the quiz table).
class DevuvLevel14QuestionScreen : public QuizInterludeScreen {
public:
    DevuvLevel14QuestionScreen() : QuizInterludeScreen(14) {}
};

}  // namespace Screens
