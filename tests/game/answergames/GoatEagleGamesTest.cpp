// The goat and eagle families, in one table over their ten games: what each game builds, where
// the outcome shows for each slot, the stars, time-up with a late answer, Replay; then the
// pictures of single games, and the one hand-over of every answer game of the level table.
#include <algorithm>
#include <cmath>
#include <set>

#include "AnswerGameFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/display/TextBlock.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/Screens/LevelEagleScreen.hpp"
#include "game/Screens/LevelGoatScreen.hpp"
#include "game/objects/LevelTable.hpp"
#include "game/objects/StarRevealParticles.hpp"

using namespace gametest;
using Screens::AnswerGame;
using Screens::EagleAnswerGame;
using Screens::GoatAnswerGame;

namespace {

enum class Family { Goat, Eagle };

struct Game {
    const char* name;
    int level;
    Family family;
    const char* picture = nullptr;  // the single picture's texture, if any
    const char* thumb1 = nullptr;   // the first answer picture's texture, if any
    double labelSize = 8;
    double rowA = 0, rowB = 0;      // expected rows (0 = the family's)
    bool badge = true;
};

const Game kGames[] = {
    {"LevelEagleScreen", 1, Family::Eagle, nullptr, nullptr, 8, 120, 170, false},
    {"LevelEagleScreen2", 5, Family::Eagle, nullptr, nullptr, 8, 120, 170},
    {"LevelEagleScreen3", 10, Family::Eagle, "lizzardThumb", nullptr, 8, 120, 170},
    {"LevelEagleScreen4", 15, Family::Eagle, "loztreeThumb", nullptr, 8, 140, 190},
    {"LevelGoatScreen", 3, Family::Goat, nullptr, nullptr, 8, 360, 400},
    {"LevelGoatScreen2", 6, Family::Goat, "neesThumb", nullptr, 8, 360, 400},
    {"LevelGoatScreen3", 9, Family::Goat, "washaqThumb", nullptr, 8, 360, 400},
    {"Level11GoatScreen6", 11, Family::Goat, nullptr, "naarThumb", 12, 360, 400},
    {"LevelGoatScreen4", 13, Family::Goat, nullptr, "hajalThumb", 8, 360, 400},
    {"LevelGoatScreen5", 18, Family::Goat, "qorvLogo", nullptr, 12, 360, 400},
};

std::string nameOf(const Game& g) { return std::string(g.name) + " (level " + std::to_string(g.level) + ")"; }

// Enters the game of a level through the level table (as Replay does), with a fresh deal.
AnswerGame* enterLevel(AnswerGameRun& r, int level) {
    r.h.app().setState(objects::LevelTable::makeGame(level));
    r.h.runFrames(1);
    return r.game();
}

// Enters with fresh deals until the right answer lies in `slot`.
AnswerGame* enterWithRightIn(AnswerGameRun& r, int level, int slot) {
    for (int tries = 0; tries < 200; ++tries) {
        auto* g = enterLevel(r, level);
        if (g && r.rightSlot() == slot) return g;
    }
    return nullptr;
}

int playsSince(const GameHarness& h, size_t from, const std::string& id) {
    const auto p = h.sound().plays();
    return static_cast<int>(std::count(p.begin() + static_cast<long>(std::min(from, p.size())), p.end(), id));
}

// The family's target n of a game.
const engine::ClipPtr& target(AnswerGame* g, Family f, int n) {
    return f == Family::Goat ? static_cast<GoatAnswerGame*>(g)->cave(n) : static_cast<EagleAnswerGame*>(g)->hole(n);
}
const std::shared_ptr<engine::DisplayObject>& burst(AnswerGame* g, Family f, int i) {
    return f == Family::Goat ? static_cast<GoatAnswerGame*>(g)->burst(i) : static_cast<EagleAnswerGame*>(g)->burst(i);
}

int indexOf(AnswerGame* g, const engine::DisplayObject* o) { return o ? g->childIndex(o) : -1; }

}  // namespace

TEST(GoatAndEagleGames, EachGameBuildsItsFamilyAndItsOwnValues) {
    for (const Game& c : kGames) {
        SCOPED_TRACE(nameOf(c));
        const bool goat = c.family == Family::Goat;
        AnswerGameRun r;
        // A stage left at another size: the goat games set their own, the eagle games keep it.
        r.h.app().setStageSize(300, 400);
        const auto* row = objects::LevelTable::row(c.level);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->game, c.name);
        auto* g = enterLevel(r, c.level);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(r.h.stateName(), c.name);
        EXPECT_EQ(r.h.app().stageWidth(), goat ? 320 : 300);
        EXPECT_EQ(r.h.app().stageHeight(), goat ? 480 : 400);
        r.h.app().setStageSize(320, 480);
        EXPECT_EQ(g->levelNumber(), c.level);
        EXPECT_EQ(g->opening()->label(), goat ? "goat" : "eagle");
        EXPECT_TRUE(objects::missingAssets().empty()) << *objects::missingAssets().begin();

        // Background first, played with its nested clips; the animal in the middle.
        EXPECT_EQ(g->bg()->assetId(), goat ? "GoatBg" : "EagleBg");
        EXPECT_EQ(indexOf(g, g->bg().get()), 0);
        EXPECT_TRUE(g->bg()->isPlaying());
        EXPECT_TRUE(g->bg()->playsNested());
        const auto& animal = g->animalClip();
        EXPECT_EQ(animal->assetId(), goat ? "goatAnim" : "eagleAnim");
        EXPECT_TRUE(animal->isPlaying());
        EXPECT_EQ(animal->playsNested(), goat);
        engine::Rect ab = animal->boundsIn(nullptr);
        EXPECT_NEAR(ab.x + ab.width / 2, 160, 0.5);
        EXPECT_NEAR(ab.y + ab.height / 2, 240, 0.5);

        // The three targets, named, placed, between the background and the animal.
        const double w1 = target(g, c.family, 1)->width();
        const engine::Point places[3] = {
            goat ? engine::Point{39, 288} : engine::Point{10, 260},
            goat ? engine::Point{(320 - w1) / 2 + 20, 290} : engine::Point{(320 - w1) / 2, 270},
            goat ? engine::Point{304 - target(g, c.family, 3)->width(), 288}
                 : engine::Point{310 - target(g, c.family, 3)->width(), 260}};
        for (int n = 1; n <= 3; ++n) {
            const auto& t = target(g, c.family, n);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->assetId(), goat ? "goatCaveAnim" : "rabbitAnim");
            EXPECT_EQ(t->name(), (goat ? "cave" : "rabbHole") + std::to_string(n));
            EXPECT_EQ(g->getChildByName(t->name()), t);
            EXPECT_NEAR(t->x(), places[n - 1].x, 1e-9) << n;
            EXPECT_NEAR(t->y(), places[n - 1].y, 1e-9) << n;
            EXPECT_EQ(indexOf(g, t.get()), n);
            // Caves play from the start, with their nested clips; holes stand on frame 1.
            EXPECT_EQ(t->isPlaying(), goat) << n;
            if (goat) {
                EXPECT_TRUE(t->playsNested());
            }
        }
        EXPECT_GT(w1, 30);
        EXPECT_EQ(indexOf(g, animal.get()), 4);

        // The boards: textures, label colour and size, rows.
        auto& q = *g->question();
        EXPECT_EQ(q.upState()->name, goat ? "orangeQuestionBoard" : "greenQuestionBoard");
        EXPECT_EQ(q.label()->style().color, goat ? 0x000000u : 0xFFFFFFu);
        EXPECT_EQ(indexOf(g, &q), 5);
        for (int k = 1; k <= 3; ++k) {
            auto& b = *g->choice(k);
            const std::string d = std::to_string(k);
            EXPECT_EQ(b.upState()->name, (goat ? "orangeAns" : "greenAns") + d);
            EXPECT_EQ(b.downState()->name, (goat ? "greenAns" : "orangeAns") + d);
            EXPECT_EQ(b.label()->style().color, goat ? 0x000000u : 0xFFFFFFu);
            EXPECT_EQ(b.label()->style().size, c.labelSize);
        }
        r.h.runFrames(2 * kFps);  // the boards have slid in
        EXPECT_NEAR(g->choice(1)->y(), c.rowA, 1e-9);
        EXPECT_NEAR(g->choice(2)->y(), c.rowB, 1e-9);
        EXPECT_NEAR(g->choice(3)->y(), c.rowB, 1e-9);
        EXPECT_NEAR(g->choice(2)->x(), 10, 1e-9);
        EXPECT_NEAR(g->choice(3)->x() + g->choice(3)->width(), 310, 1e-9);

        // The order of the rest: the clock under the answers, except on level 15.
        const int clock = indexOf(g, g->clock().clockImg.get());
        const int first = indexOf(g, g->choice(1).get());
        EXPECT_EQ(indexOf(g, g->clock().gameTimerTxtField.get()), clock + 1);
        EXPECT_EQ(indexOf(g, g->choice(2).get()), first + 1);
        EXPECT_EQ(indexOf(g, g->choice(3).get()), first + 2);
        if (c.level == 15)
            EXPECT_GT(clock, first + 2);
        else
            EXPECT_LT(clock, first);
        EXPECT_EQ(g->scoreBadge().scoreImg != nullptr, c.badge);
        if (c.badge) {
            EXPECT_GT(indexOf(g, g->scoreBadge().scoreImg.get()), std::max(clock + 1, first + 2));
        }
        EXPECT_EQ(g->picture() != nullptr, c.picture != nullptr);
        if (c.picture) {
            EXPECT_EQ(g->picture()->texture()->name, c.picture);
        }
        EXPECT_EQ(g->thumb(1) != nullptr, c.thumb1 != nullptr);
        if (c.thumb1) {
            EXPECT_EQ(g->thumb(1)->texture()->name, c.thumb1);
        }
    }
}

// For every game, a right and a wrong answer in each slot: the outcome shows at target n only,
// with the family's sounds, bursts and delay.
TEST(GoatAndEagleGames, TheTappedSlotDrivesItsTarget) {
    for (const Game& c : kGames) {
        const bool goat = c.family == Family::Goat;
        for (int slot = 1; slot <= 3; ++slot) {
            for (bool right : {true, false}) {
                SCOPED_TRACE(nameOf(c) + ", slot " + std::to_string(slot) + (right ? " right" : " wrong"));
                AnswerGameRun r;
                auto* g = enterWithRightIn(r, c.level, right ? slot : (slot == 1 ? 2 : 1));
                ASSERT_NE(g, nullptr);
                r.start();
                r.runTo(40);
                const size_t before = r.h.sound().plays().size();
                r.tapSlot(slot);
                const int tap = r.sinceStart;
                const auto& t = target(g, c.family, slot);
                const auto& animal = g->animalClip();
                // The tapped board shows its selected look.
                EXPECT_EQ(g->choice(slot)->upState()->name, (goat ? "greenAns" : "orangeAns") + std::to_string(slot));
                for (int n = 1; n <= 3; ++n) {
                    if (n == slot) continue;
                    const auto& other = target(g, c.family, n);
                    if (goat)
                        EXPECT_EQ(other->currentLabel(), "") << n;  // still in its idle loop
                    else
                        EXPECT_EQ(other->currentFrame(), 1) << n;
                }
                if (right) {
                    EXPECT_EQ(g->gameScore, 5);
                    if (goat) {
                        EXPECT_EQ(t->currentLabel(), "glow");
                        EXPECT_TRUE(t->playsNested());
                    } else {
                        EXPECT_EQ(t->currentFrame(), 2);
                    }
                    EXPECT_TRUE(t->isPlaying());
                    EXPECT_EQ(animal->currentLabel(), "happy");
                    EXPECT_EQ(playsSince(r.h, before, "CorrectSfx"), 1);
                    EXPECT_EQ(playsSince(r.h, before, "StarfishFoundSfx"), 1);
                    EXPECT_EQ(playsSince(r.h, before, "WrongAnswer"), 0);
                    ASSERT_NE(burst(g, c.family, 1), nullptr);
                    ASSERT_NE(burst(g, c.family, 2), nullptr);
                    EXPECT_NEAR(burst(g, c.family, 1)->x(), 160, 1e-9);
                    EXPECT_NEAR(burst(g, c.family, 1)->y(), 240, 1e-9);
                    EXPECT_NEAR(burst(g, c.family, 2)->x(), t->x() + 30, 1e-9);
                    EXPECT_NEAR(burst(g, c.family, 2)->y(), goat ? 330 : 380, 1e-9);
                    EXPECT_EQ(indexOf(g, burst(g, c.family, 2).get()), static_cast<int>(g->numChildren()) - 1);
                    EXPECT_EQ(indexOf(g, burst(g, c.family, 1).get()), static_cast<int>(g->numChildren()) - 2);
                    if (slot == 1) {
                        EXPECT_NEAR(burst(g, c.family, 2)->x(), goat ? 69 : 40, 1e-9);
                    }
                } else {
                    EXPECT_EQ(g->gameScore, 0);
                    EXPECT_EQ(t->currentLabel(), goat ? "eyes" : "cloud");
                    EXPECT_TRUE(t->isPlaying());
                    EXPECT_EQ(animal->currentLabel(), "sad");
                    EXPECT_EQ(burst(g, c.family, 1), nullptr);
                    EXPECT_EQ(playsSince(r.h, before, "CorrectSfx"), 0);
                    // The goat's bleat is its only sound; the eagle's is the buzzer.
                    EXPECT_EQ(playsSince(r.h, before, "GoatLose"), goat ? 1 : 0);
                    EXPECT_EQ(playsSince(r.h, before, "WrongAnswer"), goat ? 0 : 1);
                    EXPECT_EQ(r.h.sound().plays().size() - before, 1u);
                }
                if (goat && right) {
                    // The goat rises by 120 from 1 s to 3 s after the tap.
                    r.runTo(tap + kFps - 1);
                    EXPECT_NEAR(animal->y(), 240, 1e-9);
                    r.runTo(tap + kFps + 30);
                    EXPECT_LT(animal->y(), 240);
                    EXPECT_GT(animal->y(), 120);
                    r.runTo(tap + 3 * kFps);
                    EXPECT_NEAR(animal->y(), 120, 1e-9);
                    EXPECT_NEAR(animal->x(), 160, 1e-9);
                } else {
                    r.runTo(tap + kFps);
                    EXPECT_NEAR(animal->y(), 240, 1e-9);
                }
                const int delay = !goat ? 2 : right ? 4 : 3;
                r.runTo(tap + delay * kFps - 2);
                EXPECT_EQ(r.scoreScreens(), 0);
                r.runTo(tap + delay * kFps - 1);
                ASSERT_EQ(r.scoreScreens(), 1);
                EXPECT_EQ(r.scoreScreen()->levelNumber(), c.level);
                EXPECT_EQ(r.scoreScreen()->collectedStars(), right ? 5 : 0);
                EXPECT_EQ(r.scoreScreen()->score, right ? 500 : 0);
                EXPECT_EQ(r.shown(), "15");
            }
        }
    }
}

// The stars by the shown seconds at the boundaries, once per family.
TEST(GoatAndEagleGames, StarsAtTheBoundaries) {
    struct Case {
        int shown;
        double stars;
    };
    const Case cases[] = {{13, 5}, {12, 4}, {4, 2}, {3, 1}, {1, 1}};
    for (int level : {3, 5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("level " + std::to_string(level) + ", shown " + std::to_string(c.shown));
            AnswerGameRun r;
            ASSERT_NE(enterLevel(r, level), nullptr);
            r.start();
            r.runTo((15 - c.shown) * kFps + 30);
            ASSERT_EQ(r.shown(), std::to_string(c.shown));
            r.tapSlot(r.rightSlot());
            r.runTo(r.sinceStart + 4 * kFps);
            ASSERT_EQ(r.scoreScreens(), 1);
            EXPECT_EQ(r.scoreScreen()->collectedStars(), c.stars);
            EXPECT_EQ(r.scoreScreen()->score, c.stars * 100);
            EXPECT_EQ(r.shown(), std::to_string(c.shown));
        }
    }
}

// Time-up: the animal turns sad, no target moves; a right answer in the 2 s after it still
// celebrates in full, and the one score screen comes 2 s after time-up with 0 stars.
TEST(GoatAndEagleGames, TimeUpAndALateRightAnswer) {
    constexpr int kTimeUp = 15 * kFps;
    for (const Game& c : kGames) {
        SCOPED_TRACE(nameOf(c));
        const bool goat = c.family == Family::Goat;
        AnswerGameRun r;
        auto* g = enterLevel(r, c.level);
        ASSERT_NE(g, nullptr);
        r.start();
        r.runTo(kTimeUp);
        ASSERT_EQ(r.shown(), "0");
        EXPECT_EQ(g->animalClip()->currentLabel(), "sad");
        EXPECT_EQ(r.h.sound().playCount("WrongAnswer"), 1);
        EXPECT_EQ(r.h.sound().playCount("GoatLose"), 0);
        for (int n = 1; n <= 3; ++n) {
            if (goat)
                EXPECT_EQ(target(g, c.family, n)->currentLabel(), "") << n;
            else
                EXPECT_EQ(target(g, c.family, n)->currentFrame(), 1) << n;
        }
        r.runTo(kTimeUp + kFps);
        const int slot = r.rightSlot();
        r.tapSlot(slot);
        EXPECT_EQ(g->gameScore, 0);
        EXPECT_EQ(g->animalClip()->currentLabel(), "happy");
        EXPECT_EQ(r.h.sound().playCount("CorrectSfx"), 1);
        EXPECT_EQ(r.h.sound().playCount("StarfishFoundSfx"), 1);
        EXPECT_NE(burst(g, c.family, 2), nullptr);
        if (goat)
            EXPECT_EQ(target(g, c.family, slot)->currentLabel(), "glow");
        else
            EXPECT_EQ(target(g, c.family, slot)->currentFrame(), 2);
        r.runTo(kTimeUp + 2 * kFps - 1);
        EXPECT_EQ(r.scoreScreens(), 0);
        r.runTo(kTimeUp + 2 * kFps);
        ASSERT_EQ(r.scoreScreens(), 1);
        EXPECT_EQ(r.scoreScreen()->collectedStars(), 0);
        EXPECT_EQ(r.scoreScreen()->score, 0);
        r.runTo(kTimeUp + 8 * kFps);
        EXPECT_EQ(r.scoreScreens(), 1);
        EXPECT_EQ(g->handOversRun(), 1);
        // The goat's rise went on under the score screen.
        if (goat) {
            EXPECT_NEAR(g->animalClip()->y(), 120, 1e-9);
        }
    }
}

// Replay builds the same game afresh: the clock back at "15", targets on their first frame, the
// animal back in the middle.
TEST(GoatAndEagleGames, ReplayBuildsAFreshGame) {
    for (const Game& c : kGames) {
        SCOPED_TRACE(nameOf(c));
        AnswerGameRun r;
        auto* g = enterLevel(r, c.level);
        ASSERT_NE(g, nullptr);
        r.start();
        r.runTo(30);
        r.tapSlot(r.rightSlot());
        r.runTo(r.sinceStart + 8 * kFps);
        ASSERT_EQ(r.scoreScreens(), 1);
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
        for (int n = 1; n <= 3; ++n) EXPECT_LE(target(again, c.family, n)->currentFrame(), 2) << n;
    }
}

// Levels 11 and 13: each bird's picture lies on the board that shows its name, in all six deals,
// fades in by its answer's number and lets a tap through.
TEST(GoatAndEagleGames, AnswerPicturesFollowTheirAnswers) {
    struct Case {
        int level;
        const char* pictures[3];
    };
    const Case cases[] = {{11, {"naarThumb", "qubraThumb", "bolbolThumb"}},
                          {13, {"hajalThumb", "nesrBeniThumb", "zarzorAswadThumb"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        AnswerGameRun r;
        std::set<std::vector<int>> deals;
        for (std::uint64_t seed = 1; seed < 400 && deals.size() < 6; ++seed) {
            engine::Random::shared().seed(seed);
            auto* g = enterLevel(r, c.level);
            ASSERT_NE(g, nullptr);
            std::vector<int> deal;
            for (int k = 1; k <= 3; ++k) deal.push_back(static_cast<int>(g->choice(k)->answerNumber));
            if (!deals.insert(deal).second) continue;
            // Transparent until its own delay (0.9, 1.0, 1.1 s), then there.
            r.h.runFrames(52);
            for (int n = 1; n <= 3; ++n) EXPECT_EQ(g->thumb(n)->alpha(), 0) << n;
            r.h.runFrames(2 * kFps);
            for (int n = 1; n <= 3; ++n) {
                auto pic = g->thumb(n);
                EXPECT_EQ(pic->texture()->name, c.pictures[n - 1]);
                EXPECT_FALSE(pic->touchable());
                EXPECT_NEAR(pic->alpha(), 1, 1e-9);
                int slot = 0;
                for (int k = 1; k <= 3; ++k)
                    if (g->choice(k)->answerNumber == n) slot = k;
                ASSERT_NE(slot, 0);
                auto& board = *g->choice(slot);
                EXPECT_EQ(board.arabicLabel(), g->screen().answers[n - 1]);
                EXPECT_NEAR(pic->x(), board.x() + board.width() / 2, 1e-9);
                EXPECT_NEAR(pic->y(), slot == 1 ? 415 : 455, 1e-9);
                EXPECT_GT(g->childIndex(pic.get()), g->childIndex(g->choice(3).get()));
                EXPECT_LT(g->childIndex(pic.get()), g->childIndex(g->scoreBadge().scoreImg.get()));
            }
        }
        EXPECT_EQ(deals.size(), 6u);
        auto* g = r.game();
        r.start();
        r.runTo(30);
        const int slot = r.rightSlot();
        auto& board = *g->choice(slot);
        auto pic = g->thumb(static_cast<int>(board.answerNumber));
        // Where the picture covers its board (its top part; the rest hangs below the board).
        const engine::Rect pb = pic->boundsIn(nullptr), bb = board.boundsIn(nullptr);
        ASSERT_LT(pb.y, bb.bottom());
        r.h.tap(pic->x(), (std::max(pb.y, bb.y) + std::min(pb.bottom(), bb.bottom())) / 2);
        EXPECT_EQ(g->answeredSlot(), slot);
        EXPECT_TRUE(g->answeredRight());
    }
}

// The single pictures: where they stand from the first frame, at what size, in what order; they
// take taps, so none may hide the middle of an answer board, where a child taps, nor cover a
// line of the question.
TEST(GoatAndEagleGames, SinglePicturesStandClearOfTheBoardsMiddles) {
    struct Case {
        int level;
        const char* field;
        double scale;
        double x, y;  // x < 0: centred on the stage
        bool afterAnswers;
    };
    const Case cases[] = {{6, "neesImage", 1, 0, 120, false},  {9, "washaqImage", 1, 0, 120, false},
                          {10, "lizzardThumb", 0.7, -1, 60, false}, {15, "loozThumb", 0.8, -1, 80, true},
                          {18, "qorvLogo", 1, 70, 95, true}};
    for (int scale : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("level " + std::to_string(c.level) + ", scale " + std::to_string(scale));
            GameHarness::Options o;
            o.scale = scale;
            AnswerGameRun r(o);
            auto* g = enterLevel(r, c.level);
            ASSERT_NE(g, nullptr);
            auto pic = g->picture();
            ASSERT_NE(pic, nullptr);
            EXPECT_EQ(pic->name(), c.field);
            EXPECT_EQ(pic->alpha(), 1);
            EXPECT_TRUE(pic->touchable());
            EXPECT_NEAR(pic->scaleX(), c.scale, 1e-9);
            EXPECT_NEAR(pic->scaleY(), c.scale, 1e-9);
            const double w = pic->texture()->width() * c.scale;
            EXPECT_NEAR(pic->x(), c.x < 0 ? 160 - w / 2 : c.x, 1e-9);
            EXPECT_NEAR(pic->y(), c.y, 1e-9);
            const int at = g->childIndex(pic.get());
            EXPECT_EQ(at, c.afterAnswers ? g->childIndex(g->choice(3).get()) + 1 : g->childIndex(g->question().get()) + 1);
            r.h.runFrames(2 * kFps);
            EXPECT_FALSE(engine::TweenManager::main().isTweening(pic.get()));
            const engine::Rect p = pic->boundsIn(nullptr);
            const auto hidesMiddle = [&](const engine::DisplayObject& board) {
                const engine::Rect b = board.boundsIn(nullptr);
                const double mx = b.x + b.width / 2, my = b.y + b.height / 2;
                return mx > p.x && mx < p.right() && my > p.y && my < p.bottom();
            };
            for (int k = 1; k <= 3; ++k) EXPECT_FALSE(hidesMiddle(*g->choice(k))) << "slot " << k;
            // Nor does it cover a line of the question (more than a third of a line's height).
            const engine::TextBlock& q = *g->question()->label();
            const engine::text::Layout& l = q.currentLayout();
            const engine::Matrix toStage = q.transformTo(nullptr);
            for (size_t i = 0; i < l.lines.size(); ++i) {
                const engine::Point a = toStage.apply(l.lines[i].x, l.lines[i].y);
                const engine::Point b = toStage.apply(l.lines[i].x + l.lines[i].width, l.lines[i].y + l.lineHeight);
                const double over = std::min(b.y, p.bottom()) - std::max(a.y, p.y);
                const bool across = std::min(b.x, p.right()) > std::max(a.x, p.x);
                EXPECT_FALSE(across && over > (b.y - a.y) / 3) << "question line " << i + 1 << " of " << l.lines.size();
            }
        }
    }
}

// Every answer game of the level table, lizard, goat and eagle: a right answer in the last
// frame before the time-up hand-over makes a later hand-over of its own; the one due first runs,
// once, and takes the other off the clock.
TEST(GoatAndEagleGames, EveryAnswerGameHandsOverOnceFirstDueFirst) {
    constexpr int kTimeUp = 15 * kFps;
    int games = 0;
    for (int level = 1; level <= objects::LevelTable::kLevels; ++level) {
        AnswerGameRun r;
        auto* g = dynamic_cast<AnswerGame*>(enterLevel(r, level));
        if (!g) continue;
        ++games;
        SCOPED_TRACE(g->className());
        r.start();
        r.runTo(kTimeUp + 2 * kFps - 2);
        r.tapSlot(r.rightSlot());
        EXPECT_NE(g->answeredSlot(), 0);
        EXPECT_EQ(g->handOver().waiting(), 2);
        EXPECT_EQ(r.scoreScreens(), 0);
        r.runTo(kTimeUp + 2 * kFps);
        ASSERT_EQ(r.scoreScreens(), 1);
        EXPECT_EQ(g->handOver().waiting(), 0);
        EXPECT_EQ(r.scoreScreen()->collectedStars(), 0);
        r.runTo(r.sinceStart + 6 * kFps);
        EXPECT_EQ(r.scoreScreens(), 1);
        EXPECT_EQ(g->handOversRun(), 1);
    }
    EXPECT_EQ(games, 14);
}
