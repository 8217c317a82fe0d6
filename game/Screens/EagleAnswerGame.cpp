#include "game/Screens/EagleAnswerGame.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/StarRevealParticles.hpp"

namespace Screens {

const AnswerFamily EagleAnswerGame::kFamily{
    .setsStageSize = false,  // the stage stays as start-up set it
    .background = "EagleBg",
    .animal = "eagleAnim",
    .animalNested = false,
    .questionBoard = "greenQuestionBoard",
    .questionBlack = false,
    .answerUp = {"greenAns1", "greenAns2", "greenAns3"},
    .answerDown = {"orangeAns1", "orangeAns2", "orangeAns3"},
    .answerSelected = {"orangeAns1", "orangeAns2", "orangeAns3"},
    .answerBlack = false,
    .rowA = 120,
    .rowB = 170,
    .tipLabel = "eagle",
    .rightDelay = 2,
    .wrongDelay = 2,
};

// The questions of the four games, answers in their own order (the game deals them at random).
// Every answer keeps to one line of its board; a second line would run off the board's foot, so
// even level 10's answers are three words, not four. The pictures of levels 10 and 15 lie over
// the question board's foot: those questions keep to one line (10) or two (15) above them.
// What they teach, for a reader who checks:
// - level 1: a nature reserve is a place set aside to protect nature, its wild plants and animals
//   (the word comes from "to protect"); it is neither a playground nor a market;
// - level 5: eagles see far better than people and spot prey from high up; a flat bill and
//   webbed feet belong to ducks;
// - level 10: reptiles have dry skin covered with scales; feathers are birds'; the lizard in the
//   picture lives on land, in the sun, not in water;
// - level 15: the almond tree flowers at the end of winter, before its leaves come out.
const std::array<AnswerScreen, 4> EagleAnswerGame::kScreens = {{
    {.level = 1,
     .question = "مَحْمِيَّةُ وادي\u00a0الزَّيْتونِ مَحْمِيَّةٌ طَبيعِيَّةٌ.\nما مَعْنى ذٰلِكَ؟",
     .answers = {"حِمايَةُ الطَّبيعَةِ", "حَديقَةُ أَلْعابٍ", "سوقٌ لِلطُّيورِ"},
     .right = 1,
     .scoreBadge = false},
    {.level = 5,
     .question = "بِماذا يَتَمَيَّزُ العُقابُ في مَحْمِيَّةِ وادي\u00a0الزَّيْتون؟",
     .answers = {"مِنْقارٌ مُسَطَّحٌ", "بَصَرٌ حادٌّ جِدًّا", "أَقْدامٌ لِلسِّباحَةِ"},
     .right = 2},
    {.level = 10,
     .question = "بِمَ تَتَمَيَّزُ السِّحْلِيَّةُ؟",
     .answers = {"جِلْدٌ بِهِ قُشورٌ", "لَها ريشٌ مُلَوَّنٌ", "تَعيشُ في الماءِ"},
     .right = 1,
     .picture = {.texture = "lizzardThumb", .field = "lizzardThumb", .scale = 0.7, .y = 60, .centred = true}},
    {.level = 15,
     .question = "مَتى يُزْهِرُ لَوْزُ مَحْمِيَّةِ وادي\u00a0الزَّيْتون؟",
     .answers = {"في آخِرِ الشِّتاءِ", "في الصَّيْفِ", "في الخَريفِ"},
     .right = 1,
     .picture = {.texture = "loztreeThumb",
                 .field = "loozThumb",
                 .scale = 0.8,
                 .y = 80,
                 .centred = true,
                 .afterAnswers = true},
     .rowA = 140,
     .rowB = 190,
     .clockAboveAnswers = true},
}};

const AnswerScreen& EagleAnswerGame::screenOfLevel(int level) {
    for (const AnswerScreen& s : kScreens)
        if (s.level == level) return s;
    engine::log("No eagle game for level " + std::to_string(level));
    return kScreens[0];
}

EagleAnswerGame::EagleAnswerGame(int level) : AnswerGame(kFamily, screenOfLevel(level)) {}

void EagleAnswerGame::buildTargets() {
    for (int n = 0; n < 3; ++n) {
        // Never started: each hole stands on its first frame until an answer moves it.
        holes_[n] = objects::clipNamed("rabbitAnim");
        holes_[n]->setName("rabbHole" + std::to_string(n + 1));
        addChild(holes_[n]);
    }
    const double w1 = holes_[0]->width();
    holes_[0]->setPosition(kHole1X, kHole1Y);
    holes_[1]->setPosition((W - w1) / 2, kHole2Y);
    holes_[2]->setPosition(W - holes_[2]->width() - kHole3Margin, kHole3Y);
}

void EagleAnswerGame::rightOutcome(int n) {
    auto hole = std::dynamic_pointer_cast<engine::Clip>(getChildByName("rabbHole" + std::to_string(n)));
    if (!hole) return;
    hole->gotoAndPlay(2);
    ZelvoAndroidApp::playSound("CorrectSfx");
    eagleClip()->gotoAndPlay("happy");
    auto middle = std::make_shared<objects::StarRevealParticles>();
    addChild(middle);
    middle->explode(1);
    middle->setPosition(W / 2, H / 2);
    bursts_[0] = middle;
    ZelvoAndroidApp::playSound("StarfishFoundSfx");
    auto atHole = std::make_shared<objects::StarRevealParticles>();
    addChild(atHole);
    atHole->setPosition(hole->x() + kBurstDX, kBurstY);
    atHole->explode(1);
    bursts_[1] = atHole;
}

void EagleAnswerGame::wrongOutcome(int n) {
    auto hole = std::dynamic_pointer_cast<engine::Clip>(getChildByName("rabbHole" + std::to_string(n)));
    if (!hole) return;
    hole->gotoAndPlay("cloud");
    eagleClip()->gotoAndPlay("sad");
    ZelvoAndroidApp::playSound("WrongAnswer");
}

}  // namespace Screens
