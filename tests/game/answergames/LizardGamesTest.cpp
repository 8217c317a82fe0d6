// The lizard family: where the outcome shows for each slot, the four games from Start to the
// score screen, and the level-8 pictures that follow their answers.
#include <algorithm>
#include <set>

#include "AnswerGameFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/objects/LevelTable.hpp"
#include "game/objects/StarRevealParticles.hpp"

using namespace gametest;
using Screens::LizardAnswerGame;

namespace {

const engine::Point kPlaces[3] = {{64, 330}, {160, 360}, {270, 350}};
const char* const kCorrect[3] = {"correctOne", "correctTwo", "correctThree"};
const char* const kWrong[3] = {"wrongOne", "wrongTwo", "wrongThree"};

// Builds lizard games with fresh deals until the right answer lies in `slot`.
LizardAnswerGame* enterWithRightIn(AnswerGameRun& r, int slot) {
    for (int tries = 0; tries < 200; ++tries) {
        auto* g = r.enter<Screens::LevelLizzardScreen>();
        if (g && r.rightSlot() == slot) return g;
    }
    return nullptr;
}

int playsSince(const GameHarness& h, size_t from, const std::string& id) {
    const auto p = h.sound().plays();
    return static_cast<int>(std::count(p.begin() + static_cast<long>(std::min(from, p.size())), p.end(), id));
}

}  // namespace

TEST(LizardGames, TheTappedSlotPicksThePlace) {
    for (int slot = 1; slot <= 3; ++slot) {
        for (bool right : {true, false}) {
            SCOPED_TRACE("slot " + std::to_string(slot) + (right ? " right" : " wrong"));
            AnswerGameRun r;
            auto* g = enterWithRightIn(r, right ? slot : (slot == 1 ? 2 : 1));
            ASSERT_NE(g, nullptr);
            r.start();
            r.runTo(60);
            const size_t before = r.h.sound().plays().size();
            r.tapSlot(slot);
            const int tap = r.sinceStart;
            const auto& cave = g->bg();
            const auto& lizard = g->lizzardClip();
            if (right) {
                // At the tap: the place lights, the lizard is happy and sets off, and nothing sounds.
                EXPECT_EQ(cave->currentLabel(), kCorrect[slot - 1]);
                EXPECT_FALSE(cave->isPlaying());
                EXPECT_EQ(lizard->currentLabel(), "happy");
                EXPECT_EQ(r.h.sound().plays().size(), before);
                r.runTo(tap + kFps - 2);
                EXPECT_EQ(playsSince(r.h, before, "CorrectSfx"), 0);
                EXPECT_EQ(g->burst(), nullptr);
                // 1 s after the tap it arrives: a chime and a star burst where it stands.
                r.runTo(tap + kFps - 1);
                EXPECT_NEAR(lizard->x(), kPlaces[slot - 1].x, 1e-9);
                EXPECT_NEAR(lizard->y(), kPlaces[slot - 1].y, 1e-9);
                EXPECT_EQ(playsSince(r.h, before, "CorrectSfx"), 1);
                EXPECT_EQ(playsSince(r.h, before, "StarfishFoundSfx"), 1);
                ASSERT_NE(g->burst(), nullptr);
                EXPECT_NEAR(g->burst()->x(), kPlaces[slot - 1].x, 1e-9);
                EXPECT_NEAR(g->burst()->y(), kPlaces[slot - 1].y, 1e-9);
                EXPECT_EQ(g->childIndex(g->burst().get()), static_cast<int>(g->numChildren()) - 1);
                EXPECT_NE(static_cast<objects::StarRevealParticles*>(g->burst().get())->particleSystem(), nullptr);
                // It shrinks away in the third second and is gone as the score screen comes.
                r.runTo(tap + 2 * kFps - 1);
                EXPECT_NEAR(lizard->alpha(), 1, 1e-9);
                r.runTo(tap + 3 * kFps - 2);
                EXPECT_EQ(r.scoreScreens(), 0);
                r.runTo(tap + 3 * kFps - 1);
                EXPECT_NEAR(lizard->scaleX(), 0, 1e-9);
                EXPECT_NEAR(lizard->alpha(), 0, 1e-9);
                ASSERT_EQ(r.scoreScreens(), 1);
                EXPECT_EQ(r.scoreScreen()->collectedStars(), 5);
                EXPECT_EQ(cave->currentLabel(), kCorrect[slot - 1]);
            } else {
                // At the tap, together: stones and the buzzer; the cave plays the fall there.
                EXPECT_EQ(playsSince(r.h, before, "FallingRock"), 1);
                EXPECT_EQ(playsSince(r.h, before, "WrongAnswer"), 1);
                EXPECT_EQ(cave->currentLabel(), kWrong[slot - 1]);
                EXPECT_TRUE(cave->isPlaying());
                EXPECT_EQ(lizard->currentLabel(), "sad");
                EXPECT_NEAR(lizard->x(), 160, 1e-9);
                EXPECT_NEAR(lizard->y(), 240, 1e-9);
                r.runTo(tap + 2 * kFps - 2);
                EXPECT_EQ(r.scoreScreens(), 0);
                r.runTo(tap + 2 * kFps - 1);
                ASSERT_EQ(r.scoreScreens(), 1);
                EXPECT_EQ(r.scoreScreen()->collectedStars(), 0);
                // The fall ends on its own segment, not in the next place's.
                r.runTo(tap + 4 * kFps);
                EXPECT_EQ(cave->currentLabel(), kWrong[slot - 1]);
                EXPECT_FALSE(cave->isPlaying());
                EXPECT_EQ(playsSince(r.h, before, "CorrectSfx"), 0);
            }
        }
    }
}

TEST(LizardGames, EachGameFromStartToItsScoreScreen) {
    struct Case {
        std::function<std::shared_ptr<engine::State>()> make;
        const char* name;
        int level;
    };
    const Case cases[] = {
        {[] { return std::make_shared<Screens::LevelLizzardScreen>(); }, "LevelLizzardScreen", 2},
        {[] { return std::make_shared<Screens::LevelLizzardScreen2>(); }, "LevelLizzardScreen2", 8},
        {[] { return std::make_shared<Screens::LevelLizzardScreen3>(); }, "LevelLizzardScreen3", 12},
        {[] { return std::make_shared<Screens::LevelLizzardScreen4>(); }, "LevelLizzardScreen4", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerGameRun r;
        // The level table knows the game by its level (the interlude's play button and Replay).
        const auto* row = objects::LevelTable::row(c.level);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->game, c.name);
        r.h.app().setState(objects::LevelTable::makeGame(c.level));
        r.h.runFrames(1);
        ASSERT_EQ(r.h.stateName(), c.name);
        auto* g = r.game();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->levelNumber(), c.level);
        EXPECT_EQ(g->opening()->label(), "lizard");
        EXPECT_TRUE(objects::missingAssets().empty()) << *objects::missingAssets().begin();
        // Three answers, one right, the question on its board.
        int right = 0;
        std::set<std::string> labels;
        for (int k = 1; k <= 3; ++k) {
            right += g->choice(k)->isCorrect();
            labels.insert(g->choice(k)->arabicLabel());
            EXPECT_EQ(g->choice(k)->name(), "ans" + std::to_string(k));
        }
        EXPECT_EQ(right, 1);
        EXPECT_EQ(labels.size(), 3u);
        EXPECT_EQ(g->question()->arabicLabel(), g->screen().question);
        EXPECT_EQ(g->choice(r.rightSlot())->arabicLabel(), g->screen().answers[g->screen().right - 1]);
        r.start();
        r.runTo(2 * kFps + 30);  // "13": still 5 stars
        r.tapSlot(r.rightSlot());
        r.runTo(r.sinceStart + 3 * kFps);
        ASSERT_EQ(r.scoreScreens(), 1);
        EXPECT_EQ(r.scoreScreen()->levelNumber(), c.level);
        EXPECT_EQ(r.scoreScreen()->score, 500);
        // Replay: the same game again, freshly built, without its interlude.
        r.h.runFrames(3 * kFps);
        engine::Button* replay = r.scoreScreen()->replayButton();
        ASSERT_NE(replay, nullptr);
        engine::Rect b = replay->boundsIn(nullptr);
        auto* before = r.h.app().state();
        r.h.tap(b.x + b.width / 2, b.y + b.height / 2);
        r.h.runFrames(1);
        ASSERT_EQ(r.h.stateName(), c.name);
        EXPECT_NE(r.h.app().state(), before);
        auto* again = r.game();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->clock().shownText(), "15");
        EXPECT_EQ(again->answeredSlot(), 0);
        EXPECT_EQ(r.scoreScreens(), 0);
        EXPECT_NEAR(again->animalClip()->x(), 160, 1e-9);
        EXPECT_NEAR(again->animalClip()->y(), 240, 1e-9);
    }
}

// Level 8: each bird's picture lies on the board that shows its name, wherever the deal put it,
// and lets a tap through to that board.
TEST(LizardGames, Level8PicturesFollowTheirAnswers) {
    AnswerGameRun r;
    const char* const pictures[3] = {"bomehThumb", "hudhudThumb", "nesrBeniThumb"};
    std::set<std::vector<int>> deals;
    for (std::uint64_t seed = 1; seed < 400 && deals.size() < 6; ++seed) {
        engine::Random::shared().seed(seed);
        auto* g = r.enter<Screens::LevelLizzardScreen2>();
        ASSERT_NE(g, nullptr);
        std::vector<int> deal;
        for (int k = 1; k <= 3; ++k) deal.push_back(static_cast<int>(g->choice(k)->answerNumber));
        if (!deals.insert(deal).second) continue;
        SCOPED_TRACE("deal " + std::to_string(deal[0]) + std::to_string(deal[1]) + std::to_string(deal[2]));
        r.h.runFrames(2 * kFps);  // the boards have slid in, the pictures faded in
        for (int n = 1; n <= 3; ++n) {
            auto pic = g->thumb(n);
            ASSERT_NE(pic, nullptr);
            EXPECT_EQ(pic->texture()->name, pictures[n - 1]);
            EXPECT_FALSE(pic->touchable());
            EXPECT_NEAR(pic->alpha(), 1, 1e-9);
            int slot = 0;
            for (int k = 1; k <= 3; ++k)
                if (g->choice(k)->answerNumber == n) slot = k;
            ASSERT_NE(slot, 0);
            auto& board = *g->choice(slot);
            EXPECT_EQ(board.arabicLabel(), g->screen().answers[n - 1]);
            EXPECT_NEAR(pic->x(), board.x() + board.width() / 2, 1e-9);
            EXPECT_NEAR(pic->y(), board.y() + 55, 1e-9);
            // Above the boards, below the badge.
            EXPECT_GT(g->childIndex(pic.get()), g->childIndex(g->choice(3).get()));
            EXPECT_LT(g->childIndex(pic.get()), g->childIndex(g->scoreBadge().scoreImg.get()));
        }
        // Placed once, from the boards' final places: nothing moves them afterwards.
        for (int n = 1; n <= 3; ++n)
            EXPECT_FALSE(engine::TweenManager::main().isTweening(g->thumb(n).get()));
    }
    EXPECT_EQ(deals.size(), 6u);

    // A tap where a picture covers its board reaches the board.
    auto* g = r.game();
    r.start();
    r.runTo(30);
    const int slot = r.rightSlot();
    auto& board = *g->choice(slot);
    auto pic = g->thumb(static_cast<int>(board.answerNumber));
    engine::Rect pb = pic->boundsIn(nullptr), bb = board.boundsIn(nullptr);
    const double y = (std::max(pb.y, bb.y) + std::min(pb.y + pb.height, bb.y + bb.height)) / 2;
    ASSERT_LT(pb.y, bb.y + bb.height);
    r.h.tap(pic->x(), y);
    EXPECT_EQ(g->answeredSlot(), slot);
    EXPECT_TRUE(g->answeredRight());
}

// Level 8, every deal: every point of each picture's rectangle (its visible area and its clear
// corners) hit-tests to the board that shows its bird's name, never to the background or to
// another board, at both scales.
TEST(LizardGames, Level8EveryPointOfAPictureAnswersItsBoard) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        GameHarness::Options o;
        o.scale = scale;
        AnswerGameRun r(o);
        std::set<std::vector<int>> deals;
        for (std::uint64_t seed = 1; seed < 400 && deals.size() < 6; ++seed) {
            engine::Random::shared().seed(seed);
            auto* g = r.enter<Screens::LevelLizzardScreen2>();
            ASSERT_NE(g, nullptr);
            std::vector<int> deal;
            for (int k = 1; k <= 3; ++k) deal.push_back(static_cast<int>(g->choice(k)->answerNumber));
            if (!deals.insert(deal).second) continue;
            SCOPED_TRACE("deal " + std::to_string(deal[0]) + std::to_string(deal[1]) + std::to_string(deal[2]));
            r.start();     // the tip board and its dim layer are gone
            r.runTo(30);   // the boards have slid in, the pictures faded in
            for (int k = 1; k <= 3; ++k) {
                auto& board = *g->choice(k);
                const engine::Rect pic = g->thumb(static_cast<int>(board.answerNumber))->boundsIn(nullptr);
                ASSERT_GT(pic.width, 20);
                int wrong = 0, points = 0;
                for (double y = pic.y + 0.25; y < pic.bottom(); y += 1)
                    for (double x = pic.x + 0.25; x < pic.right(); x += 1, ++points)
                        wrong += r.h.app().stage().hitTest({x, y}) != &board;
                EXPECT_EQ(wrong, 0) << "of " << points << " points of the picture on slot " << k;
            }
        }
        EXPECT_EQ(deals.size(), 6u);
    }
}

// The pictures wait transparent until their own delay, without a sound of their own.
TEST(LizardGames, Level8PicturesFadeInByAnswer) {
    AnswerGameRun r;
    auto* g = r.enter<Screens::LevelLizzardScreen2>();
    ASSERT_NE(g, nullptr);
    // Frame 1 of the game has run; the n-th picture starts after 0.9, 1.0, 1.1 s.
    const int starts[3] = {54, 60, 66};
    int t = 1;
    for (int n = 1; n <= 3; ++n) {
        r.h.runFrames(starts[n - 1] - t);
        t = starts[n - 1];
        EXPECT_EQ(g->thumb(n)->alpha(), 0) << n;
        r.h.runFrames(2);
        t += 2;
        EXPECT_GT(g->thumb(n)->alpha(), 0) << n;
    }
}

// The clip comes halved at asset scale 2; either way the lizard's middle is the stage's.
TEST(LizardGames, TheLizardStandsInTheMiddleAtBothScales) {
    for (int scale : {1, 2}) {
        GameHarness::Options o;
        o.scale = scale;
        AnswerGameRun r(o);
        auto* g = r.enter<Screens::LevelLizzardScreen>();
        ASSERT_NE(g, nullptr);
        engine::Rect b = g->lizzardClip()->boundsIn(nullptr);
        EXPECT_GT(b.width, 10) << scale;
        EXPECT_NEAR(b.x + b.width / 2, 160, 0.5) << scale;
        EXPECT_NEAR(b.y + b.height / 2, 240, 0.5) << scale;
        EXPECT_NEAR(g->lizzardClip()->scaleX(), scale == 2 ? 0.5 : 1, 1e-9);
        // The cave fills the stage.
        engine::Rect c = g->bg()->boundsIn(nullptr);
        EXPECT_NEAR(c.width, 320, 0.5) << scale;
        EXPECT_NEAR(c.height, 480, 0.5) << scale;
    }
}
