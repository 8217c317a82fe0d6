#include "game/Screens/LizardAnswerGame.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/StarRevealParticles.hpp"

namespace Screens {

const AnswerFamily LizardAnswerGame::kFamily{
    .setsStageSize = true,
    .background = "lizardCaveAnim",
    .animal = "lizardAnim",
    .animalNested = false,
    .questionBoard = "blueQuestionBoard",
    .questionBlack = false,
    .answerUp = {"blueAns1", "blueAns2", "blueAns3"},
    .answerDown = {"orangeAns1", "orangeAns2", "orangeAns3"},
    .answerSelected = {"orangeAns1", "orangeAns2", "orangeAns3"},
    .answerBlack = false,
    .rowA = 120,
    .rowB = 170,
    .tipLabel = "lizard",
    .rightDelay = 3,
    .wrongDelay = 2,
};

// The questions of the four games, answers in their own order (the game deals them at random).
// Every answer keeps to one line of its board; a second line would run off the board's foot.
// What they teach, for a reader who checks:
// - level 2: fire and litter left behind harm a reserve; picking litter up helps it;
// - level 8: owls hunt at night and take frogs among their prey; the hoopoe hunts insects by day;
//   the griffon vulture eats carrion and hunts nothing;
// - level 12: the reserve is a dry inland valley fed by springs, far from any sea or glacier;
// - level 17: the reserve, with its three climate zones, is home to a few dozen kinds of reptile.
const std::array<AnswerScreen, 4> LizardAnswerGame::kScreens = {{
    {.level = 2,
     .question = "أَيُّ سُلوكٍ يُساعِدُ عَلى حِمايَةِ المَحْمِيَّةِ؟",
     .answers = {"إِشْعالُ النّارِ", "جَمْعُ النُّفاياتِ", "تَرْكُ النُّفاياتِ"},
     .right = 2},
    {.level = 8,
     .question = "أَيُّ الطُّيورِ التّالِيَةِ يَصيدُ الضَّفادِعَ في اللَّيْلِ؟",
     .answers = {"البومَةُ", "الهُدْهُدُ", "النَّسْرُ الأَسْمَرُ"},
     .right = 1,
     .thumbs = {"bomehThumb", "hudhudThumb", "nesrBeniThumb"}},
    {.level = 12,
     .question = "مَصادِرُ المِياهِ في مَحْمِيَّةِ وادي\u00a0الزَّيْتون",
     .answers = {"اليَنابيعُ", "البَحْرُ", "الأَنْهارُ الجَليدِيَّةُ"},
     .right = 1},
    {.level = 17,
     .question = "كَمْ نَوْعًا مِنَ الزَّواحِفِ في مَحْمِيَّةِ وادي\u00a0الزَّيْتون؟",
     .answers = {"7 أَنْواعٍ", "25 نَوْعًا", "لا زَواحِفَ فيها"},
     .right = 2},
}};

const AnswerScreen& LizardAnswerGame::screenOfLevel(int level) {
    for (const AnswerScreen& s : kScreens)
        if (s.level == level) return s;
    engine::log("No lizard game for level " + std::to_string(level));
    return kScreens[0];
}

LizardAnswerGame::LizardAnswerGame(int level) : AnswerGame(kFamily, screenOfLevel(level)) {}

namespace {
const char* const kCorrectLabels[3] = {"correctOne", "correctTwo", "correctThree"};
const char* const kWrongLabels[3] = {"wrongOne", "wrongTwo", "wrongThree"};
}  // namespace

void LizardAnswerGame::rightOutcome(int n) {
    if (n < 1 || n > 3) return;
    const engine::ClipPtr& lizard = lizzardClip();
    lizard->gotoAndPlay("happy");
    bg()->gotoAndStop(kCorrectLabels[n - 1]);
    // No sound at the tap: the chime comes with the burst, when the lizard arrives.
    engine::Tween::to(lizard, kRunSeconds,
                      {{engine::Prop::X, kPlaces[n - 1][0]}, {engine::Prop::Y, kPlaces[n - 1][1]}},
                      {.onComplete = guarded([this] { hideLizard(); })});
}

void LizardAnswerGame::hideLizard() {
    const engine::ClipPtr& lizard = lizzardClip();
    ZelvoAndroidApp::playSound("CorrectSfx");
    auto burst = std::make_shared<objects::StarRevealParticles>();
    addChild(burst);
    burst->explode(1);
    burst->setPosition(lizard->x(), lizard->y());
    burst_ = burst;
    ZelvoAndroidApp::playSound("StarfishFoundSfx");
    engine::Tween::to(lizard, kVanishSeconds,
                      {{engine::Prop::ScaleX, 0}, {engine::Prop::ScaleY, 0}, {engine::Prop::Alpha, 0}},
                      {.delay = kVanishDelay});
}

void LizardAnswerGame::wrongOutcome(int n) {
    if (n < 1 || n > 3) return;
    ZelvoAndroidApp::playSound("FallingRock");
    bg()->gotoAndPlay(kWrongLabels[n - 1]);
    lizzardClip()->gotoAndPlay("sad");
    ZelvoAndroidApp::playSound("WrongAnswer");
}

}  // namespace Screens
