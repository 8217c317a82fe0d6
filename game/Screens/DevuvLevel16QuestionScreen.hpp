#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 16 (its row of the quiz table).
class DevuvLevel16QuestionScreen : public QuizInterludeScreen {
public:
    DevuvLevel16QuestionScreen() : QuizInterludeScreen(16) {}
};

}  // namespace Screens
