#pragma once
#include "game/Screens/QuizInterludeScreen.hpp"

namespace Screens {

// The bonus quiz of level 20 (its row of the quiz table).
class DevuvLevel20QuestionScreen : public QuizInterludeScreen {
public:
    DevuvLevel20QuestionScreen() : QuizInterludeScreen(20) {}
};

}  // namespace Screens
