#pragma once
#include "game/Screens/MatchingInterludeScreen.hpp"

namespace Screens {

// The bonus task of level 18: reserves to their founding years (its row of the matching
// interludes).
class DevuvLevel18QuestionScreen : public MatchingInterludeScreen {
public:
    DevuvLevel18QuestionScreen() : MatchingInterludeScreen(18) {}
};

}  // namespace Screens
