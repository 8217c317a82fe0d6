#include "game/Screens/GoatAnswerGame.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/StarRevealParticles.hpp"

namespace Screens {

const AnswerFamily GoatAnswerGame::kFamily{
    .setsStageSize = true,
    .background = "GoatBg",
    .animal = "goatAnim",
    .animalNested = true,
    .questionBoard = "orangeQuestionBoard",
    .questionBlack = true,
    .answerUp = {"orangeAns1", "orangeAns2", "orangeAns3"},
    .answerDown = {"greenAns1", "greenAns2", "greenAns3"},
    .answerSelected = {"greenAns1", "greenAns2", "greenAns3"},
    .answerBlack = true,
    .rowA = 360,
    .rowB = 400,
    .tipLabel = "goat",
    .rightDelay = 4,
    .wrongDelay = 3,
};

// The questions of the six games, answers in their own order (the game deals them at random).
// Every answer keeps to one line of its board; a second line would run off the board's foot.
// Level 18's logo lies over the question board's foot: its question keeps to two lines.
// What they teach, for a reader who checks:
// - level 3: wild gazelles grow fewer above all where they are hunted without limits; rain and
//   grass feed them;
// - level 6: the hedgehog's back is covered with spines (stiff hollow hairs); feathers belong to
//   birds, scales to fish and reptiles;
// - level 9: the caracal's mark is the long black tuft on each ear; its sandy coat has no stripes
//   and its tail is short;
// - level 11: crows caw and do not sing, while the nightingale and the bulbul are known for
//   their songs (the pictures: nightingale, crow, bulbul);
// - level 13: partridge chicks leave the nest on the day they hatch and walk after their mother;
//   vulture and starling chicks stay in the nest for weeks and are fed there;
// - level 18: Ghusn Studio, who made this game, was founded in 2009, as its logo says.
const std::array<AnswerScreen, 6> GoatAnswerGame::kScreens = {{
    {.level = 3,
     .question = "ما أَهَمُّ سَبَبٍ لِتَناقُصِ أَعْدادِ الغِزْلانِ البَرِّيَّةِ؟",
     .answers = {"كَثْرَةُ الأَمْطارِ", "كَثْرَةُ العُشْبِ", "الصَّيْدُ (بِلا حُدودٍ)"},
     .right = 3},
    {.level = 6,
     .question = "ماذا يُغَطّي جِسْمَ القُنْفُذِ الَّذي في الصّورَةِ؟",
     .answers = {"الأَشْواكُ", "الرّيشُ", "الحَراشِفُ"},
     .right = 1,
     .picture = {.texture = "neesThumb", .field = "neesImage", .x = 0, .y = H / 4}},
    {.level = 9,
     .question = "عَلامَةٌ تُمَيِّزُ الوَشَقَ الَّذي في الصّورَةِ",
     .answers = {"خُصَلٌ عَلى أُذُنَيْهِ", "ظَهْرٌ مُخَطَّطٌ", "ذَيْلٌ طَويلٌ كَثيفٌ"},
     .right = 1,
     .picture = {.texture = "washaqThumb", .field = "washaqImage", .x = 0, .y = H / 4}},
    {.level = 11,
     .question = "أَيُّ هٰذِهِ الطُّيورِ أَقَلُّها تَغْريدًا؟",
     .answers = {"العَنْدَليبُ", "الغُرابُ", "البُلْبُلُ"},
     .right = 2,
     .thumbs = {"naarThumb", "qubraThumb", "bolbolThumb"},
     .answerLabelSize = 12},
    {.level = 13,
     .question = "الطّائِرُ الَّذي تَقودُ الأُمُّ فِراخَهُ مُنْذُ يَوْمِها الأَوَّلِ",
     .answers = {"الحَجَلُ", "النَّسْرُ الأَسْمَرُ", "الزُّرْزورُ الأَسْوَدُ"},
     .right = 1,
     .thumbs = {"hajalThumb", "nesrBeniThumb", "zarzorAswadThumb"}},
    {.level = 18,
     .question = "في أَيِّ عامٍ تَأَسَّسَ اسْتوديو غُصْن",
     .answers = {"2009", "2015", "2021"},
     .right = 1,
     .answerLabelSize = 12,
     .picture = {.texture = "qorvLogo", .field = "qorvLogo", .x = 70, .y = 95, .afterAnswers = true}},
}};

const AnswerScreen& GoatAnswerGame::screenOfLevel(int level) {
    for (const AnswerScreen& s : kScreens)
        if (s.level == level) return s;
    engine::log("No goat game for level " + std::to_string(level));
    return kScreens[0];
}

GoatAnswerGame::GoatAnswerGame(int level) : AnswerGame(kFamily, screenOfLevel(level)) {}

void GoatAnswerGame::buildTargets() {
    for (int n = 0; n < 3; ++n) {
        caves_[n] = objects::clipNamed("goatCaveAnim");
        caves_[n]->setName("cave" + std::to_string(n + 1));
    }
    const double w1 = caves_[0]->width();
    caves_[0]->setPosition(kCave1X, kCave1Y);
    caves_[1]->setPosition((W - w1) / 2 + kCave2Shift, kCave2Y);
    caves_[2]->setPosition(W - caves_[2]->width() - kCave3Margin, kCave3Y);
    for (auto& c : caves_) {
        addChild(c);
        c->play(true);
    }
}

void GoatAnswerGame::rightOutcome(int n) {
    auto cave = std::dynamic_pointer_cast<engine::Clip>(getChildByName("cave" + std::to_string(n)));
    if (!cave) return;
    cave->gotoAndPlay("glow");
    cave->play(true);
    ZelvoAndroidApp::playSound("CorrectSfx");
    const engine::ClipPtr& goat = goatClip();
    goat->gotoAndPlay("happy");
    auto middle = std::make_shared<objects::StarRevealParticles>();
    addChild(middle);
    middle->explode(1);
    middle->setPosition(W / 2, H / 2);
    bursts_[0] = middle;
    ZelvoAndroidApp::playSound("StarfishFoundSfx");
    auto atCave = std::make_shared<objects::StarRevealParticles>();
    addChild(atCave);
    atCave->setPosition(cave->x() + kBurstDX, kBurstY);
    atCave->explode(1);
    bursts_[1] = atCave;
    // The rise starts 1 s after the tap; the hand-over is scheduled by the game right after.
    engine::Tween::to(goat, kRiseSeconds, {{engine::Prop::Y, goat->y() - kRise}}, {.delay = kRiseDelay});
}

void GoatAnswerGame::wrongOutcome(int n) {
    auto cave = std::dynamic_pointer_cast<engine::Clip>(getChildByName("cave" + std::to_string(n)));
    if (!cave) return;
    cave->gotoAndPlay("eyes");
    goatClip()->gotoAndPlay("sad");
    ZelvoAndroidApp::playSound("GoatLose");  // the only sound of a wrong answer here
}

}  // namespace Screens
