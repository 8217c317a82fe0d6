#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 12 (its row of the quiz table).
class DevuvLevel12QuestionScreen : public QuizInterludeScreen {
public:
    DevuvLevel12QuestionScreen() : QuizInterludeScreen(12) {}
};

}  // namespace Screens
