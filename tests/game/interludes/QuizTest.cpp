// The quizzes of levels 2, 4, 5, 7, 8, 10, 12, 14, 15, 16 and 19, opened from the map and played
// through (level 20, whose right answer is drawn, has its own scenarios in ThreeChoiceQuizTest).
#include "InterludeFixture.hpp"

#include "engine/timeline/Clip.hpp"
#include "game/objects/AnswerButton.hpp"

using namespace gametest;

namespace {

struct Row {
    int level;
    const char* className;
    const char* background;
    const char* held;  // the background's label, or null when it plays on
    engine::Point right, wrong;  // centres of the right and a wrong answer on the stage
    double boardY;
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.className; }
};

// Centres as a player finds them: levels 2, 4, 5 place their 140 x 60 buttons by the top-left
// corner; the others place the centres. Level 8's right button is the upper one, named "false";
// level 10's is the lower board, level 12's the upper. The three-choice boards stand at y 200
// (answer 2), 260 (answer 1) and 320 (answer 3): level 7's right answer is the middle one, 14's
// the bottom one (its boards at x 131), 15's the top one, 16's and 19's the middle one; level 14's
// background plays on.
const Row kRows[] = {
    {2, "TF1QuestionScreen", "tfBg1", nullptr, {241, 251}, {241, 323}, 50},
    {4, "TF2QuestionScreen", "tfBg2", "lizzard", {160, 241}, {160, 313}, 50},
    {5, "TF3QuestionScreen", "tfBg3", "kalh", {160, 241}, {160, 313}, 50},
    {7, "DevuvLevel7QuestionScreen", "tfBg1", nullptr, {211, 260}, {211, 320}, 50},
    {8, "DevuvLevel8QuestionScreen", "tfBg1", nullptr, {191, 223}, {191, 310}, 20},
    {10, "DevuvLevel10QuestionScreen", "tfBg1", nullptr, {191, 310}, {191, 223}, 20},
    {12, "DevuvLevel12QuestionScreen", "tfBg1", nullptr, {191, 223}, {191, 310}, 50},
    {14, "DevuvLevel14QuestionScreen", "tfBg3", nullptr, {131, 320}, {131, 200}, 50},
    {15, "DevuvLevel15QuestionScreen", "tfBg1", nullptr, {211, 200}, {211, 260}, 5},
    {16, "DevuvLevel16QuestionScreen", "tfBg1", nullptr, {211, 260}, {211, 200}, 50},
    {19, "DevuvLevel19QuestionScreen", "tfBg1", nullptr, {211, 260}, {211, 320}, 50},
};

class Quiz : public StubGames, public ::testing::WithParamInterface<Row> {};

// Opened from the map: it slides in from the right, shows its background, board and question,
// and its tip board drops onto the middle of the stage.
TEST_P(Quiz, OpensFromTheMapAndShowsItsBoard) {
    const Row& row = GetParam();
    QuizRun r(row.level);
    ASSERT_NE(r.quiz, nullptr) << "the level's button opens its quiz";
    Screens::QuizInterludeScreen& q = *r.quiz;
    EXPECT_EQ(q.className(), row.className);
    EXPECT_TRUE(q.built()) << "built inside the map's add";
    EXPECT_NEAR(q.x(), 320 * (59.0 / 60) * (59.0 / 60), 1e-9) << "sliding in from the right";

    ASSERT_NE(q.bg(), nullptr);
    EXPECT_EQ(q.bg()->assetId(), row.background);
    if (row.held) {
        EXPECT_EQ(q.bg()->currentLabel(), row.held);
        EXPECT_FALSE(q.bg()->isPlaying());
    } else {
        EXPECT_TRUE(q.bg()->isPlaying());
    }
    EXPECT_EQ(q.questionBg()->texture()->name, "quizQuestionBg");
    EXPECT_GT(q.questionBg()->width(), 0);
    EXPECT_FALSE(q.questionText()->text().empty());
    EXPECT_TRUE(objects::missingAssets().empty()) << *objects::missingAssets().begin();

    r.clock.runTo(1.0);
    EXPECT_EQ(q.x(), 0);
    // The board is centred at its row's height; the question sits on it, raised by 20.
    const double boardY = row.boardY;
    EXPECT_EQ(q.questionBg()->x(), (320 - q.questionBg()->width()) / 2);
    EXPECT_EQ(q.questionBg()->y(), boardY);
    EXPECT_NEAR(q.questionText()->y(), boardY + (q.questionBg()->height() - q.questionText()->height()) / 2 - 20,
                1e-9);
    // The words stay on the board: at most three lines fit its height.
    EXPECT_LE(q.questionText()->description()->currentLayout().lines.size(), 3u);
    EXPECT_GE(q.questionText()->y(), boardY - 6);
    EXPECT_LE(q.questionText()->y() + q.questionText()->height(), boardY + q.questionBg()->height());

    r.clock.runTo(2.4);
    const auto& tip = q.opening()->levelTip();
    EXPECT_EQ(tip->currentLabel(), "devuvTF");
    const engine::Rect onStage = tip->boundsIn(nullptr);
    EXPECT_NEAR(onStage.x, 20, 1e-9);
    EXPECT_NEAR(onStage.y, (480 - onStage.height) / 2, 1e-9);
    EXPECT_TRUE(q.opening()->landed());
}

// One tap decides: the right answer doubles the multiplier, a wrong one leaves it; either way the
// play button leads to the level's game.
TEST_P(Quiz, RightDoublesWrongLeavesAndBothLeadToTheGame) {
    const Row& row = GetParam();
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "wrong");
        QuizRun r(row.level, 3);
        ASSERT_NE(r.quiz, nullptr);
        r.tapStart();
        r.runToAfterStart(1.7);
        const engine::Point p = right ? row.right : row.wrong;
        r.h.sound().clearEvents();
        r.h.tap(p.x, p.y);
        ASSERT_TRUE(r.quiz->decided());
        const std::vector<std::string> expected =
            right ? std::vector<std::string>{"ButtonSfx", "ClapCorrect", "CorrectSfx", "SwooshSfx"}
                  : std::vector<std::string>{"ButtonSfx", "SwooshSfx", "WrongAnswer"};
        EXPECT_EQ(sorted(plays(r.h)), expected) << "the decision's frame";
        EXPECT_EQ(ZelvoAndroidApp::multiplier, right ? 2 : 3);
        const auto& clip = r.quiz->result()->resultClip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->assetId(), right ? "CorrectClip" : "WrongClip");
        if (right) {
            EXPECT_EQ(clip->currentLabel(), "double");
        } else {
            EXPECT_TRUE(clip->isPlaying());
        }

        r.clock.runTo(r.clock.seconds() + 1.3);
        r.h.tap(160, 240 + r.quiz->playBtn()->height());
        r.h.runFrames(1);
        auto* game = r.h.state<StubLevelGame>();
        ASSERT_NE(game, nullptr) << r.h.stateName();
        EXPECT_EQ(game->level, row.level);
    }
}

// Grown, no picture lies over an answer (where it would take that answer's taps), and every
// board's label fits its board.
TEST_P(Quiz, PicturesAndLabelsLeaveTheAnswersClear) {
    const Row& row = GetParam();
    QuizRun r(row.level);
    ASSERT_NE(r.quiz, nullptr);
    r.tapStart();
    r.runToAfterStart(2.5);
    for (const auto& p : r.quiz->row()->pictures) {
        const engine::Rect pic = r.quiz->picture(p.field)->boundsIn(nullptr);
        for (const auto& a : r.quiz->answers()) {
            const engine::Rect ans = a->boundsIn(nullptr);
            const bool apart = pic.right() <= ans.x || ans.right() <= pic.x || pic.bottom() <= ans.y || ans.bottom() <= pic.y;
            EXPECT_TRUE(apart) << p.field;
        }
    }
    for (const auto& a : r.quiz->answers()) {
        if (auto* board = dynamic_cast<objects::AnswerButton*>(a.get())) {
            EXPECT_LE(17 + board->label()->textHeight(), board->upState()->height() + 3) << board->arabicLabel();
        }
    }
    // A tap on either answer's centre lands on that answer.
    const auto& answers = r.quiz->answers();
    auto isAnswer = [&](engine::DisplayObject* o) {
        return std::any_of(answers.begin(), answers.end(), [o](const auto& a) { return a.get() == o; });
    };
    engine::DisplayObject* atRight = hitAt(r.h, row.right.x, row.right.y);
    engine::DisplayObject* atWrong = hitAt(r.h, row.wrong.x, row.wrong.y);
    EXPECT_TRUE(isAnswer(atRight));
    EXPECT_TRUE(isAnswer(atWrong));
    EXPECT_NE(atRight, atWrong);
}

INSTANTIATE_TEST_SUITE_P(Levels, Quiz, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.className); });

using Quizzes = StubGames;

// Before Start nothing but the dim layer (or the board above it) takes a tap: also while the dim
// layer is still transparent, and after the landing, when the answers already have handlers.
TEST_F(Quizzes, TapsBeforeStartReachNothing) {
    QuizRun r(2);
    Screens::QuizInterludeScreen& q = *r.quiz;
    const auto& opening = *q.opening();
    const engine::Point points[] = {{241, 251}, {241, 323}, {160, 305}, {60, 100}, {300, 450}};
    for (double t : {1.05, 1.15, 2.0, 2.4, 2.45}) {
        r.clock.runTo(t);
        SCOPED_TRACE("at " + std::to_string(t) + " s");
        EXPECT_EQ(opening.blackBg()->alpha(), t < 1.2 ? 0 : 1) << "no fade: transparent, then full";
        // Start may grow in from the landing on: its place is left out from then.
        const bool startLive = t >= 2.4;
        for (const engine::Point& p : points) {
            if (!(startLive && p.x == 160 && p.y == 305)) {
                EXPECT_EQ(hitAt(r.h, p.x, p.y), opening.blackBg().get()) << p.x << "," << p.y;
            }
        }
        for (const engine::Point& p : points)
            if (!(startLive && p.x == 160 && p.y == 305)) r.h.tap(p.x, p.y);
    }
    EXPECT_TRUE(opening.landed());
    EXPECT_FALSE(opening.started());
    EXPECT_FALSE(q.decided());
    EXPECT_EQ(plays(r.h), std::vector<std::string>{"SwooshSfx"}) << "only the board's drop";
    EXPECT_EQ(ZelvoAndroidApp::multiplier, 3);
}

// Start is live from the landing, while it still grows; the answers then grow in, the second
// 0.4 s after the first, and a tap where an answer has not yet grown finds nothing.
TEST_F(Quizzes, StartFromTheLandingThenAnswersGrowInTurn) {
    QuizRun r(2);
    Screens::QuizInterludeScreen& q = *r.quiz;
    r.clock.runTo(2.4);
    r.h.tap(160, 305);  // landing frame: Start is at scale 0 and has no area
    EXPECT_FALSE(q.opening()->started());
    r.clock.runTo(2.45);
    ASSERT_LT(q.opening()->startBtn()->scaleX(), 1) << "still growing";
    const double s = r.clock.seconds();
    r.h.tap(160, 305);
    EXPECT_TRUE(q.opening()->started());
    EXPECT_EQ(q.opening()->blackBg()->parent(), nullptr);
    EXPECT_EQ(q.opening()->startBtn()->parent(), nullptr);
    EXPECT_EQ(plays(r.h), std::vector<std::string>{"SwooshSfx"}) << "the drop's; Start makes no sound";

    r.clock.runTo(s + 0.2);
    EXPECT_GT(q.answers()[0]->scaleX(), 0);
    EXPECT_EQ(q.answers()[1]->scaleX(), 0);
    r.h.tap(241, 323);  // the second answer, still in its delay
    EXPECT_FALSE(q.decided());
    r.clock.runTo(s + 0.5);
    r.h.tap(241, 323);
    EXPECT_TRUE(q.decided());
}

// Only the first answer counts: its tap removes every answer's handler and the result's dim
// layer takes every later tap.
TEST_F(Quizzes, OnlyTheFirstAnswerCounts) {
    QuizRun r(10, 1);
    Screens::QuizInterludeScreen& q = *r.quiz;
    r.tapStart();
    r.runToAfterStart(1.7);
    r.h.sound().clearEvents();
    r.h.tap(191, 223);  // wrong
    r.h.tap(191, 310);  // the right one, the next frame
    r.runToAfterStart(2.5);
    r.h.tap(191, 310);
    EXPECT_EQ(r.h.sound().playCount("ButtonSfx"), 1);
    EXPECT_EQ(r.h.sound().playCount("CorrectSfx"), 0);
    EXPECT_EQ(ZelvoAndroidApp::multiplier, 1);
    EXPECT_EQ(q.result()->resultClip()->assetId(), "WrongClip");
    int clips = 0;
    for (const auto& c : q.children())
        if (auto* clip = dynamic_cast<engine::Clip*>(c.get()); clip && clip->assetId() == "WrongClip") ++clips;
    EXPECT_EQ(clips, 1);
    EXPECT_EQ(hitAt(r.h, 191, 310), q.result()->dimLayer().get());
    for (const auto& b : q.answers()) EXPECT_FALSE(b->hasEventListener(engine::events::kTriggered));
}

// The play button is invisible and dead for the 1.2 s the result clip grows, and live from then
// on, also while still nearly transparent.
TEST_F(Quizzes, PlayButtonDeadForItsFirstSecondsThenLive) {
    QuizRun r(4);
    Screens::QuizInterludeScreen& q = *r.quiz;
    r.tapStart();
    r.runToAfterStart(1.7);
    const double d = r.clock.seconds();
    r.h.tap(160, 241);
    ASSERT_TRUE(q.decided());
    const engine::Point play{160, 240 + q.playBtn()->height()};
    r.h.sound().clearEvents();
    for (double t : {0.1, 0.6, 1.15}) {
        r.clock.runTo(d + t);
        EXPECT_EQ(q.playBtn()->alpha(), 0);
        r.h.tap(play.x, play.y);
    }
    r.h.runFrames(1);
    EXPECT_EQ(r.h.stateName(), "MapState");
    EXPECT_EQ(r.h.sound().playCount("ButtonSfx"), 0);

    r.clock.runTo(d + 1.25);
    EXPECT_GT(q.playBtn()->alpha(), 0);
    EXPECT_LT(q.playBtn()->alpha(), 0.5) << "still nearly transparent";
    EXPECT_EQ(q.playBtn()->x(), 160);
    r.h.tap(play.x, play.y);
    EXPECT_EQ(r.h.sound().playCount("ButtonSfx"), 1);
    r.h.runFrames(1);
    ASSERT_NE(r.h.state<StubLevelGame>(), nullptr);
    EXPECT_EQ(r.h.state<StubLevelGame>()->level, 4);
}

// The quiz's background covers the stage: after Start a tap beside the controls stays in the
// quiz and never reaches the map's level buttons under it.
TEST_F(Quizzes, TheBackgroundKeepsTheMapOutOfReach) {
    QuizRun r(2);
    Screens::QuizInterludeScreen& q = *r.quiz;
    r.tapStart();
    r.runToAfterStart(1.5);
    const size_t children = r.map->numChildren();
    for (const engine::Point p : {engine::Point{102, 394}, engine::Point{41, 397}, engine::Point{99, 339}}) {
        engine::DisplayObject* hit = hitAt(r.h, p.x, p.y);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(q.contains(hit)) << p.x << "," << p.y;
        r.h.tap(p.x, p.y);
    }
    EXPECT_EQ(r.map->numChildren(), children) << "no second interlude";
    EXPECT_FALSE(q.decided());
}

// Level 12's birds come up after Start, 0.6 s and 0.9 s after it, each beside its name; level
// 10's hyena is there from the build.
TEST_F(Quizzes, PicturesComeUpAsTheirQuizSays) {
    {
        QuizRun r(10);
        auto hyena = r.quiz->picture("dabeaThumb");
        ASSERT_NE(hyena, nullptr);
        EXPECT_EQ(hyena->alpha(), 1);
        EXPECT_EQ(hyena->y(), 100);
        EXPECT_DOUBLE_EQ(hyena->x(), 160 - hyena->width() / 2);
        EXPECT_LT(r.quiz->childIndex(hyena.get()), r.quiz->childIndex(r.quiz->questionText().get()));
    }
    QuizRun r(12);
    auto shonnar = r.quiz->picture("shonarThumb");
    auto nesr = r.quiz->picture("nesrBeniThumb");
    ASSERT_NE(shonnar, nullptr);
    ASSERT_NE(nesr, nullptr);
    EXPECT_EQ(shonnar->texture()->name, "shonnarThumb");
    EXPECT_EQ(shonnar->x(), 250);
    EXPECT_DOUBLE_EQ(shonnar->y() + shonnar->height() / 2, 310);
    EXPECT_DOUBLE_EQ(nesr->y() + nesr->height() / 2, 223);
    r.tapStart();
    const std::pair<double, std::pair<double, double>> table[] = {
        {0.55, {0, 0}}, {0.58, {0, 0}}, {0.63, {1, 0}}, {0.88, {1, 0}}, {0.93, {1, 1}}};
    for (const auto& [t, shown] : table) {
        r.runToAfterStart(t);
        EXPECT_EQ(shonnar->alpha() > 0, shown.first > 0) << t;
        EXPECT_EQ(nesr->alpha() > 0, shown.second > 0) << t;
    }
}

}  // namespace
