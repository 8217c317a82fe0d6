#pragma once
#include "game/Screens/MatchingInterludeScreen.hpp"

namespace Screens {

// The bonus task of level 13: trees to their names (its row of the matching interludes).
class DevuvLevel13QuestionScreen : public MatchingInterludeScreen {
public:
    DevuvLevel13QuestionScreen() : MatchingInterludeScreen(13) {}
};

}  // namespace Screens
