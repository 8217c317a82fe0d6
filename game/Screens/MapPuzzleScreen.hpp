#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Container.hpp"
#include "engine/timeline/Clip.hpp"
#include "game/objects/ArabicTextField.hpp"
#include "game/objects/InterludeResult.hpp"
#include "game/objects/PuzzleCircleButton.hpp"
#include "game/objects/TipBoardOpening.hpp"

namespace Screens {

// Level 1's bonus task, the first interlude a player meets: over a map of the country it asks in
// which province the reserve lies and offers three province circles along the bottom edge, dealt
// left, middle and right anew at each build. One tap decides (the tapped circle keeps its selected
// look): the right province doubles the multiplier, another leaves it; either way the play button
// starts level 1's game. The level map adds it over itself and slides it in; it builds itself
// inside that add.
class MapPuzzleScreen : public engine::Container {
public:
    // The provinces: the right one is circle 1's, wherever it is dealt.
    static constexpr const char* kRightProvince = "tilal";
    static constexpr const char* kOtherProvinces[2] = {"rimal", "sahil"};
    static constexpr const char* kBackground = "countryMapBg";
    static constexpr double kQuestionSize = 16;
    static constexpr double kQuestionMargin = 90;  // the wrap width is the stage width less this
    static constexpr double kQuestionX = 0, kQuestionY = 40;
    static constexpr double kGrowSeconds = 1;
    static constexpr double kGrowDelays[3] = {0, 0.4, 0.8};  // circles 1, 2, 3 after Start
    // The question; its facts are beside it in the source.
    static const char* questionWords();

    MapPuzzleScreen();
    ~MapPuzzleScreen() override;

    void onAddedToStage();
    // The whole build, ending with the tip-board opening and the play button. Runs once.
    void drawScreen();
    // The circles' handler: the first tap decides (later ones land on the result's dim layer).
    void onCircleBtnClicked(engine::DisplayObject* tapped);
    // The single result: a count above 0 is the right outcome, 0 the wrong one.
    void callCorrect(int corrCount);
    void onPlayTriggered();
    static void swooshSoundPlay();
    static void shuffleArrayPositions(std::vector<double>& array);

    bool built() const { return built_; }
    bool decided() const { return decided_; }
    const std::shared_ptr<engine::Clip>& bg() const { return bg_; }
    // circle1Button (the right province), circle2Button, circle3Button.
    const std::shared_ptr<objects::PuzzleCircleButton>& circle(int k) const { return circles_.at(k - 1); }
    const std::shared_ptr<objects::ArabicTextField>& questionText() const { return questionText_; }
    const std::shared_ptr<objects::TipBoardOpening>& opening() const { return opening_; }
    const std::shared_ptr<objects::InterludeResult>& result() const { return result_; }
    const std::shared_ptr<engine::Button>& playBtn() const { return playBtn_; }

private:
    void landingSteps();
    void startSteps();

    bool built_ = false;
    bool decided_ = false;
    engine::ListenerId addedListener_ = 0;

    std::shared_ptr<engine::Clip> bg_;
    std::vector<std::shared_ptr<objects::PuzzleCircleButton>> circles_;
    std::shared_ptr<objects::ArabicTextField> questionText_;
    std::shared_ptr<objects::TipBoardOpening> opening_;
    std::shared_ptr<objects::InterludeResult> result_;
    std::shared_ptr<engine::Button> playBtn_;
};

}  // namespace Screens
