// What the three-choice quizzes of levels 7, 14, 15, 16, 19 and 20 add to the quiz design: three
// green boards growing in turn, their pictures and when they come up, level 20's drawn footprint.
// Opening, right and wrong of levels 7 to 19 are in QuizTest's table.
#include "InterludeFixture.hpp"

#include <map>
#include <set>

#include "engine/core/Random.hpp"
#include "engine/timeline/Clip.hpp"
#include "game/objects/AnswerButton.hpp"

using namespace gametest;

namespace {

objects::AnswerButton* board(Screens::QuizInterludeScreen& q, size_t i) {
    return dynamic_cast<objects::AnswerButton*>(q.answers().at(i).get());
}

struct Boards {
    int level;
    double x;          // the boards' centre x
    int right;         // 1..3, or 0 where the flags play no part (level 20)
    double labelSize;
    const char* names[3];
    friend void PrintTo(const Boards& b, std::ostream* os) { *os << "level " << b.level; }
};

const Boards kBoards[] = {
    {7, 211, 1, 11, {"ans1", "ans1", "ans1"}},
    {14, 131, 3, 12, {"ans1", "ans1", "ans1"}},
    {15, 211, 2, 11, {"ans1", "ans1", "ans1"}},
    {16, 211, 1, 11, {"ans1", "ans1", "ans1"}},
    {19, 211, 1, 20, {"ans1", "ans1", "ans1"}},
    {20, 211, 0, 15, {"washaq", "badan", "nesr"}},
};

class ThreeBoards : public StubGames, public ::testing::WithParamInterface<Boards> {};

// Three green boards (brown while pressed), answer 2 on top, answer 1 in the middle, answer 3 at
// the bottom, 60 apart; their names and flags; black labels at the quiz's size.
TEST_P(ThreeBoards, StandWhereTheirQuizSaysWithTheirNamesAndFlags) {
    const Boards& row = GetParam();
    QuizRun r(row.level);
    ASSERT_NE(r.quiz, nullptr);
    Screens::QuizInterludeScreen& q = *r.quiz;
    ASSERT_EQ(q.answers().size(), 3u);
    const double ys[] = {260, 200, 320};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("answer " + std::to_string(i + 1));
        objects::AnswerButton* b = board(q, i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name(), row.names[i]);
        EXPECT_EQ(b->isCorrect(), static_cast<int>(i) + 1 == row.right);
        EXPECT_EQ(b->upState()->name, "greenMultQuestionBoard");
        EXPECT_EQ(b->downState()->name, "brownMultQuestionBoard");
        EXPECT_EQ(b->x(), row.x);
        EXPECT_EQ(b->y(), ys[i]);
        EXPECT_EQ(b->scaleX(), 0);
        EXPECT_EQ(b->label()->style().size, row.labelSize);
        EXPECT_EQ(b->label()->style().color, 0u);
        EXPECT_LT(q.childIndex(b), q.childIndex(q.questionText().get()));
        EXPECT_GT(q.childIndex(b), q.childIndex(q.questionBg().get()));
    }
}

// After Start the boards grow to 0.8, answer 2 0.4 s and answer 3 0.6 s after answer 1; a tap
// where a board has not begun to grow finds nothing.
TEST_P(ThreeBoards, GrowInTurnAfterStart) {
    const Boards& row = GetParam();
    QuizRun r(row.level);
    ASSERT_NE(r.quiz, nullptr);
    Screens::QuizInterludeScreen& q = *r.quiz;
    r.tapStart();
    const struct {
        double after;
        bool grown[3];
    } table[] = {{0.05, {true, false, false}}, {0.38, {true, false, false}}, {0.45, {true, true, false}},
                 {0.58, {true, true, false}}, {0.65, {true, true, true}}};
    for (const auto& t : table) {
        r.runToAfterStart(t.after);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(q.answers()[i]->scaleX() > 0, t.grown[i]) << "answer " << i + 1 << " at " << t.after;
            if (!t.grown[i]) {
                const engine::Point c = q.answerCentre(i);
                EXPECT_NE(hitAt(r.h, c.x, c.y), q.answers()[i].get());
                r.h.tap(c.x, c.y);
            }
        }
    }
    EXPECT_FALSE(q.decided());
    r.runToAfterStart(1.7);
    for (const auto& a : q.answers()) EXPECT_NEAR(a->scaleX(), 0.8, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Levels, ThreeBoards, ::testing::ValuesIn(kBoards),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

using ThreeChoice = StubGames;

// Levels 7 and 20: the three pictures stand 100 left of their boards and come up while the tip
// board has landed, 0, 0.4 and 0.7 s after it, under the dim layer.
TEST_F(ThreeChoice, PicturesBesideTheBoardsComeUpAtTheLanding) {
    const std::map<int, std::vector<std::string>> fields = {
        {7, {"houseTopThumb", "hatabThumb", "foodThumb"}},
        {20, {"washaqL20Thumb", "badanThumb", "nesrBeniThumb"}}};
    for (const auto& [level, names] : fields) {
        SCOPED_TRACE("level " + std::to_string(level));
        QuizRun r(level);
        ASSERT_NE(r.quiz, nullptr);
        Screens::QuizInterludeScreen& q = *r.quiz;
        std::vector<std::shared_ptr<engine::Image>> pics;
        for (size_t i = 0; i < 3; ++i) {
            auto p = q.picture(names[i]);
            ASSERT_NE(p, nullptr) << names[i];
            EXPECT_EQ(p->texture()->name, names[i]);
            EXPECT_DOUBLE_EQ(p->x(), q.answerCentre(i).x - 100);
            EXPECT_DOUBLE_EQ(p->y(), q.answerCentre(i).y);
            EXPECT_DOUBLE_EQ(p->pivotX(), p->width() / 2) << "pivot at its centre";
            EXPECT_GT(q.childIndex(p.get()), q.childIndex(q.answers()[2].get()));
            EXPECT_LT(q.childIndex(p.get()), q.childIndex(q.questionText().get()));
            pics.push_back(p);
        }
        const struct {
            double t;
            bool shown[3];
        } table[] = {{2.3, {false, false, false}}, {2.6, {true, false, false}}, {2.75, {true, false, false}},
                     {2.85, {true, true, false}}, {3.05, {true, true, false}}, {3.15, {true, true, true}}};
        for (const auto& row : table) {
            r.clock.runTo(row.t);
            for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pics[i]->alpha() > 0, row.shown[i]) << names[i] << " at " << row.t;
        }
        r.clock.runTo(3.7);
        for (const auto& p : pics) EXPECT_EQ(p->alpha(), 1);
        EXPECT_FALSE(q.opening()->started()) << "all of it before Start";
        EXPECT_EQ(hitAt(r.h, pics[0]->x(), pics[0]->y()), q.opening()->blackBg().get());
    }
}

// Level 14's birds stand with their left edge at x 20 beside their boards, above the question,
// come up only after Start (0.8, 1.0 and 1.2 s after it) and let taps through.
TEST_F(ThreeChoice, Level14BirdsComeUpAfterStartAndLetTapsThrough) {
    QuizRun r(14);
    ASSERT_NE(r.quiz, nullptr);
    Screens::QuizInterludeScreen& q = *r.quiz;
    const char* fields[] = {"thumb1", "thumb2", "thumb3"};
    const char* textures[] = {"hudhudThumb", "bolbolThumb", "shonnarThumb"};
    std::vector<std::shared_ptr<engine::Image>> pics;
    for (size_t i = 0; i < 3; ++i) {
        auto p = q.picture(fields[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->texture()->name, textures[i]);
        EXPECT_EQ(p->x(), 20);
        EXPECT_DOUBLE_EQ(p->y() + p->height() / 2, q.answerCentre(i).y);
        EXPECT_GT(q.childIndex(p.get()), q.childIndex(q.questionText().get()));
        EXPECT_FALSE(p->touchable());
        pics.push_back(p);
    }
    EXPECT_TRUE(q.bg()->isPlaying()) << "tfBg3 plays on, held on no label";
    r.tapStart();
    const struct {
        double after;
        bool shown[3];
    } table[] = {{0.75, {false, false, false}}, {0.85, {true, false, false}}, {1.05, {true, true, false}},
                 {1.15, {true, true, false}}, {1.25, {true, true, true}}};
    for (const auto& row : table) {
        r.runToAfterStart(row.after);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pics[i]->alpha() > 0, row.shown[i]) << fields[i] << " at " << row.after;
    }
    r.runToAfterStart(2.3);
    for (const auto& p : pics) {
        EXPECT_EQ(p->alpha(), 1);
        const engine::Point c{p->x() + p->width() / 2, p->y() + p->height() / 2};
        EXPECT_NE(hitAt(r.h, c.x, c.y), p.get()) << "the tap reaches what lies under the bird";
        EXPECT_TRUE(q.contains(hitAt(r.h, c.x, c.y))) << "the quiz's background";
    }
}

// Levels 15 and 16 show their plant from the build; a tap on any picture of levels 7, 15, 16 or
// 20 lands on the picture and does nothing.
TEST_F(ThreeChoice, PlantPicturesAndTapsOnPicturesThatDoNothing) {
    {
        QuizRun r(15);
        auto saro = r.quiz->picture("saroThumb");
        ASSERT_NE(saro, nullptr);
        EXPECT_EQ(saro->alpha(), 1);
        EXPECT_DOUBLE_EQ(saro->x(), 160 - saro->width() / 2);
        EXPECT_DOUBLE_EQ(saro->y(), r.quiz->questionText()->y() + 60);
        EXPECT_GT(r.quiz->childIndex(saro.get()), r.quiz->childIndex(r.quiz->questionText().get()));
    }
    {
        QuizRun r(16);
        auto zaatar = r.quiz->picture("zatarImg");
        ASSERT_NE(zaatar, nullptr);
        EXPECT_EQ(zaatar->texture()->name, "zaatar");
        EXPECT_EQ(zaatar->alpha(), 1);
        EXPECT_EQ(zaatar->x(), 220);
        EXPECT_EQ(zaatar->y(), 50);
        EXPECT_GT(r.quiz->childIndex(zaatar.get()), r.quiz->childIndex(r.quiz->questionText().get()));
    }
    const std::map<int, std::vector<std::string>> taken = {
        {7, {"houseTopThumb", "hatabThumb", "foodThumb"}},
        {15, {"saroThumb"}},
        {16, {"zatarImg"}},
        {20, {"washaqL20Thumb", "badanThumb", "nesrBeniThumb"}}};
    for (const auto& [level, fields] : taken) {
        SCOPED_TRACE("level " + std::to_string(level));
        QuizRun r(level, 3);
        ASSERT_NE(r.quiz, nullptr);
        r.tapStart();
        r.runToAfterStart(1.7);
        std::vector<engine::DisplayObject*> pics;
        for (const auto& f : fields) pics.push_back(r.quiz->picture(f).get());
        if (r.quiz->randomImage()) pics.push_back(r.quiz->randomImage().get());
        r.h.sound().clearEvents();
        for (engine::DisplayObject* p : pics) {
            ASSERT_NE(p, nullptr);
            const engine::Rect b = p->boundsIn(nullptr);
            const engine::Point c{b.x + b.width / 2, b.y + b.height / 2};
            EXPECT_EQ(hitAt(r.h, c.x, c.y), p) << p->name() << " takes the tap";
            r.h.tap(c.x, c.y);
        }
        EXPECT_FALSE(r.quiz->decided());
        EXPECT_TRUE(plays(r.h).empty());
        EXPECT_EQ(ZelvoAndroidApp::multiplier, 3);
        EXPECT_EQ(r.quiz->result()->resultClip(), nullptr);
    }
}

// Level 20 shows one footprint, element 0 of its shuffled three, with its top-left corner at
// (160, 90) above the question; the right answer is the board named like it (washaq the middle
// board, badan the top one, nesr the bottom one), whatever the flags say.
TEST_F(ThreeChoice, Level20RightAnswerIsTheBoardNamedLikeTheFootprint) {
    std::map<std::string, unsigned> seedOf;
    for (unsigned seed = 1; seed < 100 && seedOf.size() < 3; ++seed) {
        engine::Random::shared().seed(seed);
        std::vector<std::shared_ptr<engine::Image>> v = {std::make_shared<engine::Image>(nullptr),
                                                         std::make_shared<engine::Image>(nullptr),
                                                         std::make_shared<engine::Image>(nullptr)};
        v[0]->setName("washaq");
        v[1]->setName("badan");
        v[2]->setName("nesr");
        Screens::QuizInterludeScreen::shuffleArrayImages(v);
        seedOf.emplace(v[0]->name(), seed);
    }
    ASSERT_EQ(seedOf.size(), 3u);
    const std::map<std::string, std::pair<const char*, engine::Point>> footprints = {
        {"washaq", {"washaqFoot", {211, 260}}}, {"badan", {"badanFoot", {211, 200}}}, {"nesr", {"nesrBeniFoot", {211, 320}}}};
    for (const auto& [name, seed] : seedOf) {
        const auto& [texture, right] = footprints.at(name);
        for (const engine::Point tap : {engine::Point{211, 200}, engine::Point{211, 260}, engine::Point{211, 320}}) {
            const bool isRight = tap.y == right.y;
            SCOPED_TRACE(name + (isRight ? ", right board" : ", another board"));
            QuizRun r(20, 3, 1, seed);
            ASSERT_NE(r.quiz, nullptr);
            Screens::QuizInterludeScreen& q = *r.quiz;
            const auto& shown = q.randomImage();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->name(), name);
            EXPECT_EQ(shown->texture()->name, texture);
            EXPECT_EQ(shown, q.imagesArray().front());
            EXPECT_EQ(shown->x(), 160);
            EXPECT_EQ(shown->y(), 90);
            EXPECT_GT(q.childIndex(shown.get()), q.childIndex(q.questionText().get()));
            for (const auto& other : q.imagesArray()) {
                if (other != shown) {
                    EXPECT_EQ(other->parent(), nullptr) << "the other two are never shown";
                }
            }
            for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(board(q, i)->isCorrect());

            r.tapStart();
            r.runToAfterStart(1.7);
            r.h.tap(tap.x, tap.y);
            ASSERT_TRUE(q.decided());
            EXPECT_EQ(ZelvoAndroidApp::multiplier, isRight ? 2 : 3);
            EXPECT_EQ(q.result()->resultClip()->assetId(), isRight ? "CorrectClip" : "WrongClip");
        }
    }
}

// Over many builds each footprint is on show a third of the time.
TEST_F(ThreeChoice, Level20FootprintsComeUpAThirdOfTheTimeEach) {
    engine::Random::shared().seed(20);
    std::map<std::string, int> shown;
    const int draws = 9000;
    for (int i = 0; i < draws; ++i) {
        std::vector<std::shared_ptr<engine::Image>> v;
        for (const char* n : {"washaq", "badan", "nesr"}) {
            v.push_back(std::make_shared<engine::Image>(nullptr));
            v.back()->setName(n);
        }
        Screens::QuizInterludeScreen::shuffleArrayImages(v);
        ++shown[v[0]->name()];
    }
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& [name, n] : shown) EXPECT_NEAR(n, draws / 3, 200) << name;
}

}  // namespace
