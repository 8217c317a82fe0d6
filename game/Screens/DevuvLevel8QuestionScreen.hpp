#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 8 (its row of the quiz table).
class DevuvLevel8QuestionScreen : public QuizInterludeScreen {
public:
    DevuvLevel8QuestionScreen() : QuizInterludeScreen(8) {}
};

}  // namespace Screens
