#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 15 (its row of the quiz table).
class DevuvLevel15QuestionScreen : public QuizInterludeScreen {
public:
    DevuvLevel15QuestionScreen() : QuizInterludeScreen(15) {}
};

}  // namespace Screens
