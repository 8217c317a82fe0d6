#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 10 (its row of the quiz table).
class DevuvLevel10QuestionScreen : public QuizInterludeScreen {
public:
    DevuvLevel10QuestionScreen() : QuizInterludeScreen(10) {}
};

}  // namespace Screens
