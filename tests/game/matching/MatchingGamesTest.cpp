// The five three-pair matching games as one table: what each builds, and the ways a game ends
// (all right at once, the last try on "1", time-up with pairs made, no pair, a try after time-up).
#include <cmath>
#include <ostream>

#include "MatchingFixture.hpp"
#include "game/Screens/LevelMatchingScreen.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/LevelTable.hpp"

using namespace gametest;

namespace {

struct GameCase {
    int level;
    const char* className;
    const char* tipLabel;
    bool offsetHalf;
};
void PrintTo(const GameCase& c, std::ostream* os) { *os << c.className; }

const GameCase kGames[] = {
    {4, "LevelMatchingScreen", "matchingPlace", false},
    {7, "LevelMatchingScreen2", "matchingFood", false},
    {14, "LevelMatchingScreen4", "matchingPlace", false},
    {16, "LevelMatchingScreen5", "matchingFood", false},
    {19, "LevelMatchingScreen6", "reservations", true},
};

class MatchingGames : public ::testing::TestWithParam<GameCase> {
protected:
    Screens::MatchingGame* enter(MatchingRun& r) {
        auto state = objects::LevelTable::makeGame(GetParam().level);
        auto game = std::dynamic_pointer_cast<Screens::MatchingGame>(state);
        if (!game) return nullptr;
        return r.enter(game);
    }
};

TEST_P(MatchingGames, BuildTheirBoardFromTheLevelTable) {
    const GameCase& c = GetParam();
    MatchingRun r;
    objects::clearMissingAssets();
    auto* g = enter(r);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(r.h.stateName(), c.className);
    EXPECT_EQ(g->levelNumber(), c.level);
    EXPECT_EQ(g->opening()->label(), c.tipLabel);
    EXPECT_EQ(g->opening()->timing(), objects::TipBoardOpening::Timing::Early);
    EXPECT_TRUE(objects::missingAssets().empty()) << *objects::missingAssets().begin();
    const objects::MatchingBoard& b = g->board();
    ASSERT_EQ(b.slots().size(), 3u);
    ASSERT_EQ(b.circles().size(), 3u);
    const double ws = b.slots()[0]->width();
    const double offset = c.offsetHalf ? b.labels()[0]->height() / 2 : 0;
    for (int k = 1; k <= 3; ++k) {
        const auto& s = b.slots()[static_cast<size_t>(k - 1)];
        EXPECT_EQ(s->name(), "dummy" + std::to_string(k));
        EXPECT_EQ(s->x(), 320 - 2 * ws - 20);
        EXPECT_EQ(b.leftImagesArray[static_cast<size_t>(k - 1)]->x(), 0);
        EXPECT_EQ(b.leftImagesArray[static_cast<size_t>(k - 1)]->y(), 120.0 * k + offset);
        EXPECT_EQ(b.circles()[static_cast<size_t>(k - 1)]->x(), 320 - b.circles()[0]->width());
    }
    // Bottom to top: background, slots, circles, pictures, clock, badge, dim layer, tip board.
    EXPECT_EQ(g->childIndex(g->bg().get()), 0);
    EXPECT_EQ(g->childIndex(b.slots()[0].get()), 1);
    EXPECT_EQ(g->childIndex(b.circles()[0].get()), 4);
    EXPECT_EQ(g->childIndex(b.labels()[0].get()), 7);
    EXPECT_EQ(g->childIndex(g->clock().clockImg.get()), 10);
    EXPECT_LT(g->childIndex(g->scoreBadge().scoreTxtField.get()), g->childIndex(g->opening()->blackBg().get()));
    // Every picture fits its row, beside its slot.
    for (const auto& l : b.labels()) {
        EXPECT_LE(l->width(), 320 - 2 * ws - 20);
        EXPECT_LE(l->height() + offset, 120);
    }
    // Armed at the landing, 1.4 s after the build, under the dim layer.
    r.h.runFrames(82);
    EXPECT_FALSE(b.armed());
    r.h.runFrames(2);
    EXPECT_TRUE(b.armed());
}

// How a game ends, and what its score screen gets.
struct Ending {
    const char* name;
    int tryAt;      // frames after Start of the first try
    int rightPairs; // of the three tries, the first ones right
    int tries;      // 3, or fewer: the time runs out
    int extraTryAt; // 0, or a frame after time-up at which the last try is made
    double stars;
    int handOverAt; // frame after Start
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

// Start at frame 1; time-up at 15 s (frame 901); ticks show 14 at frame 61, ... 1 at frame 841.
const Ending kEndings[] = {
    {"all right before the first tick", 10, 3, 3, 0, 5, 10 + 6 + 2 * kFps - 1},
    {"one right, last try on 1", 842, 1, 3, 0, 1, 842 + 6 + 2 * kFps - 1},
    {"no pair right", 10, 0, 3, 0, 0, 10 + 6 + 2 * kFps - 1},
    {"two right, then the time runs out", 10, 2, 2, 0, 0, 901 + 2 * kFps - 1},
    {"a last right try after time-up", 10, 2, 2, 960, 0, 901 + 2 * kFps - 1},
};

class MatchingEndings : public ::testing::TestWithParam<std::tuple<GameCase, Ending>> {};

TEST_P(MatchingEndings, HandOverOnceWithTheirStars) {
    const auto& [c, e] = GetParam();
    MatchingRun r;
    auto game = std::dynamic_pointer_cast<Screens::MatchingGame>(objects::LevelTable::makeGame(c.level));
    ASSERT_NE(game, nullptr);
    auto* g = r.enter(game);
    ASSERT_NE(g, nullptr);
    r.start();
    r.runTo(e.tryAt);
    for (int n = 1; n <= e.tries; ++n) {
        if (n <= e.rightPairs)
            r.right(n);
        else
            r.wrong(n);
    }
    if (e.extraTryAt) {
        r.runTo(e.extraTryAt);
        EXPECT_EQ(g->clock().shownText(), "0");
        r.right(3);
        EXPECT_EQ(g->board().correctAnswersCount, e.rightPairs + 1);
    }
    r.runTo(e.handOverAt - 1);
    EXPECT_EQ(r.scoreScreens(), 0);
    r.runTo(e.handOverAt);
    ASSERT_EQ(r.scoreScreens(), 1);
    EXPECT_EQ(r.scoreScreen()->collectedStars(), e.stars);
    EXPECT_EQ(r.scoreScreen()->levelNumber(), c.level);
    EXPECT_EQ(g->handOversRun(), 1);
    EXPECT_EQ(g->handOver().waiting(), 0);
    // After the third try no slot takes a tap.
    if (e.tries == 3 || e.extraTryAt) {
        for (const auto& s : g->board().slots()) EXPECT_FALSE(s->enabled());
    }
    r.runTo(e.handOverAt + 3 * kFps);
    EXPECT_EQ(r.scoreScreens(), 1);
}

INSTANTIATE_TEST_SUITE_P(Five, MatchingGames, ::testing::ValuesIn(kGames));
INSTANTIATE_TEST_SUITE_P(Five, MatchingEndings, ::testing::Combine(::testing::ValuesIn(kGames), ::testing::ValuesIn(kEndings)));

TEST(MatchingGameStars, FromTheShownSecondsWithAtLeastOnePair) {
    struct C {
        double shown;
        int pairs;
        double stars;
    };
    for (C c : {C{15, 1, 5}, C{13, 3, 5}, C{12, 2, 4}, C{10, 1, 4}, C{9, 1, 3}, C{7, 1, 3}, C{6, 1, 2}, C{4, 1, 2},
                C{3, 1, 1}, C{1, 1, 1}, C{0, 3, 0}, C{15, 0, 0}, C{1, 0, 0}})
        EXPECT_EQ(Screens::MatchingGame::starsFor(c.shown, c.pairs), c.stars) << c.shown << " " << c.pairs;
}

}  // namespace
