// The level-20 matching game: its map board, the eight tries and their stars, time-up with and
// without tries, the race of time-up with the eighth try (frame by frame), and the road from its
// score screen to the final screen.
#include <ostream>

#include "../levelmap/ProgressFixture.hpp"
#include "MatchingFixture.hpp"
#include "game/Screens/LevelMatchingMap20.hpp"
#include "game/Screens/MapState.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/LevelTable.hpp"

using namespace gametest;
using Screens::LevelMatchingMap20;

namespace {

// Start is frame 1; the clock's 45th call, time-up, comes at frame 2700. A call made at a tap
// fires 60 x d - 1 frames after the tap's frame (the tap's frame already counts); one made by the
// clock's own call fires 60 x d frames after it.
constexpr int kTimeUp = 45 * kFps;

LevelMatchingMap20* enter20(MatchingRun& r) {
    auto game = std::dynamic_pointer_cast<LevelMatchingMap20>(objects::LevelTable::makeGame(20));
    return game ? r.enter(game) : nullptr;
}

// Of the keys 1..tries, the first `right` placed right and the others tried wrong, the wrong
// ones first (while the other spots are still open to take them).
void play(MatchingRun& r, int tries, int right) {
    for (int n = right + 1; n <= tries; ++n) r.wrong(n);
    for (int n = 1; n <= right; ++n) r.right(n);
}

TEST(LevelMatchingMap20, BuildsEightCirclesOverEightSpots) {
    MatchingRun r;
    objects::clearMissingAssets();
    auto* g = enter20(r);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(r.h.stateName(), "LevelMatchingMap20");
    EXPECT_TRUE(objects::missingAssets().empty()) << *objects::missingAssets().begin();
    const objects::MatchingBoard& b = g->board();
    ASSERT_EQ(b.circles().size(), 8u);
    ASSERT_EQ(b.slots().size(), 8u);
    EXPECT_EQ(b.remainingTrials, 8);
    const char* const order[8] = {"r7", "r5", "r6", "r8", "r3", "r1", "r2", "r4"};
    const double w = b.circles()[0]->width();
    std::set<std::pair<double, double>> places;
    for (int i = 0; i < 8; ++i) {
        const auto& c = b.circles()[static_cast<size_t>(i)];
        EXPECT_EQ(c->name(), order[i]);
        EXPECT_EQ(g->childIndex(c.get()), 9 + i);
        places.insert({c->x(), c->y()});
        const auto& s = b.slots()[static_cast<size_t>(i)];
        EXPECT_EQ(s->name(), "l" + std::to_string(i + 1));
        EXPECT_EQ(g->childIndex(s.get()), 1 + i);
        EXPECT_EQ(s->x(), LevelMatchingMap20::kSpots[i][0]);
        EXPECT_EQ(s->y(), LevelMatchingMap20::kSpots[i][1]);
        EXPECT_EQ(s->alpha(), 1);
        EXPECT_EQ(b.leftImagesArray[static_cast<size_t>(i)], s);
    }
    // Two rows of four, 22 apart, the first column 22 in from the right edge.
    std::set<std::pair<double, double>> want;
    for (double y : {30.0, 80.0})
        for (int c = 1; c <= 4; ++c) want.insert({320 - c * (w + 22), y});
    EXPECT_EQ(places, want);
    EXPECT_LE(w, 58);
    // The home reserve belongs on the lowest spot.
    EXPECT_EQ(b.circleNamed("r8")->getDummyUsedName(), "");
    EXPECT_EQ(LevelMatchingMap20::kReserves[7], std::string("zelvo"));
    EXPECT_EQ(g->clock().clockImg->x(), 0);
    EXPECT_EQ(g->clock().clockImg->y(), 130);
    EXPECT_EQ(g->clock().shownText(), "45");
    EXPECT_EQ(g->childIndex(g->clock().clockImg.get()), 17);
    EXPECT_EQ(g->opening()->label(), "ques20Tip");
    EXPECT_EQ(g->opening()->timing(), objects::TipBoardOpening::Timing::Early);
}

TEST(LevelMatchingMap20, ARightPairShrinksOntoItsSpotAndAWrongOneIsCrossed) {
    MatchingRun r;
    auto* g = enter20(r);
    ASSERT_NE(g, nullptr);
    r.start();
    objects::MatchingBoard& b = g->board();
    const auto c3 = r.circle(3), c5 = r.circle(5);
    const auto& spot3 = b.slots()[2];
    r.right(3);
    EXPECT_EQ(c3->scaleX(), 0.7);
    EXPECT_EQ(c3->scaleY(), 0.7);
    EXPECT_EQ(c3->x(), spot3->x());
    EXPECT_EQ(c3->y(), spot3->y());
    EXPECT_EQ(spot3->alpha(), 0);
    EXPECT_FALSE(spot3->enabled());
    EXPECT_TRUE(c3->enabled());
    ASSERT_EQ(b.bursts().size(), 1u);
    EXPECT_EQ(b.bursts()[0]->x(), spot3->x() + 10);
    EXPECT_EQ(b.bursts()[0]->y(), spot3->y() + 10);
    const size_t before = r.h.sound().plays().size();
    r.tapCircle(3);
    EXPECT_TRUE(r.playsSince(before).empty());

    const double x5 = c5->x(), y5 = c5->y();
    r.tapCircle(5);
    r.tapAt(*b.slots()[0]);  // spot l1 is r1's
    EXPECT_EQ(c5->x(), x5);
    EXPECT_EQ(c5->y(), y5);
    EXPECT_FALSE(c5->enabled());
    ASSERT_EQ(b.crosses().size(), 1u);
    EXPECT_EQ(b.crosses()[0]->scaleX(), 0.5);
    EXPECT_EQ(b.crosses()[0]->x(), x5 + 10);
    EXPECT_EQ(b.crosses()[0]->y(), y5 + 10);
    EXPECT_EQ(b.slots()[0]->alpha(), 1);
    EXPECT_TRUE(b.slots()[0]->enabled());
    r.right(1);
    EXPECT_EQ(b.correctAnswersCount, 2);
}

// 0 to 8 right pairs of eight tries: stars ceil(pairs / 2), base pairs x 100, 1 s after the
// eighth try, and the final-screen flag cleared.
class EightTries : public ::testing::TestWithParam<int> {};

TEST_P(EightTries, GiveTheirStars) {
    const int pairs = GetParam();
    MatchingRun r;
    auto* g = enter20(r);
    ASSERT_NE(g, nullptr);
    ZelvoAndroidApp::finalScoreReached = true;
    r.start();
    r.runTo(30);
    play(r, 8, pairs);
    EXPECT_EQ(g->board().remainingTrials, 0);
    const int last = r.sinceStart;
    EXPECT_FALSE(g->clock().running());
    for (const auto& s : g->board().slots()) EXPECT_FALSE(s->enabled());
    r.runTo(last + kFps - 2);
    EXPECT_EQ(r.scoreScreens(), 0);
    EXPECT_TRUE(ZelvoAndroidApp::finalScoreReached);
    r.runTo(last + kFps - 1);
    ASSERT_EQ(r.scoreScreens(), 1);
    const double stars[9] = {0, 1, 1, 2, 2, 3, 3, 4, 4};
    EXPECT_EQ(r.scoreScreen()->collectedStars(), stars[pairs]);
    EXPECT_EQ(r.scoreScreen()->levelNumber(), 20);
    EXPECT_EQ(r.scoreScreen()->score, pairs * 100.0);
    EXPECT_FALSE(ZelvoAndroidApp::finalScoreReached);
    EXPECT_EQ(LevelMatchingMap20::starsFor(pairs), stars[pairs]);
    // After the end no spot takes a tap, hidden or not.
    const size_t before = r.h.sound().plays().size();
    for (const auto& s : g->board().slots()) r.tapAt(*s);
    EXPECT_TRUE(r.playsSince(before).empty());
}

INSTANTIATE_TEST_SUITE_P(Pairs, EightTries, ::testing::Range(0, 9));

struct TimeUpCase {
    const char* name;
    int tries, right;
};
void PrintTo(const TimeUpCase& c, std::ostream* os) { *os << c.name; }

class TimeUp : public ::testing::TestWithParam<TimeUpCase> {};

TEST_P(TimeUp, HandsOver2sLaterWithThePairsMade) {
    const TimeUpCase& c = GetParam();
    MatchingRun r;
    auto* g = enter20(r);
    ASSERT_NE(g, nullptr);
    r.start();
    r.runTo(30);
    play(r, c.tries, c.right);
    r.runTo(kTimeUp - 1);
    EXPECT_EQ(g->clock().shownText(), "1");
    r.runTo(kTimeUp);
    EXPECT_EQ(g->clock().shownText(), "0");
    // The board stays live: the spots still take taps.
    EXPECT_TRUE(g->board().slots()[7]->enabled());
    r.runTo(kTimeUp + 2 * kFps - 1);
    EXPECT_EQ(r.scoreScreens(), 0);
    r.runTo(kTimeUp + 2 * kFps);
    ASSERT_EQ(r.scoreScreens(), 1);
    EXPECT_EQ(r.scoreScreen()->collectedStars(), LevelMatchingMap20::starsFor(c.right));
    EXPECT_EQ(r.scoreScreen()->score, c.right * 100.0);
    r.runTo(kTimeUp + 5 * kFps);
    EXPECT_EQ(r.scoreScreens(), 1);
    EXPECT_EQ(g->handOver().waiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeUp,
                         ::testing::Values(TimeUpCase{"no tries", 0, 0}, TimeUpCase{"five pairs of six tries", 6, 5},
                                           TimeUpCase{"seven right", 7, 7}));

// Seven tries, time-up, then the eighth try `after` frames later: one score screen, at the
// first hand-over due, counting the eighth try.
struct RaceCase {
    const char* name;
    int after;       // frames after time-up of the eighth try
    int handOverAt;  // frame of the one score screen
};
void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class Race : public ::testing::TestWithParam<RaceCase> {};

TEST_P(Race, TheFirstHandOverDueWinsFrameByFrame) {
    const RaceCase& c = GetParam();
    MatchingRun r;
    auto* g = enter20(r);
    ASSERT_NE(g, nullptr);
    r.start();
    r.runTo(30);
    play(r, 7, 6);  // r7 wrong, r1 to r6 right: the eighth, right, makes seven
    r.runTo(kTimeUp + c.after - 2);
    r.tapCircle(8);
    r.tapAt(*g->board().slots()[7]);
    ASSERT_EQ(r.sinceStart, kTimeUp + c.after);
    EXPECT_EQ(g->board().correctAnswersCount, 7);
    EXPECT_EQ(g->handOver().waiting(), 2);
    while (r.sinceStart < kTimeUp + 6 * kFps) {
        r.runTo(r.sinceStart + 1);
        const int want = r.sinceStart >= c.handOverAt ? 1 : 0;
        ASSERT_EQ(r.scoreScreens(), want) << "frame " << r.sinceStart;
        if (want) {
            EXPECT_EQ(g->handOver().waiting(), 0) << "frame " << r.sinceStart;
        }
    }
    EXPECT_EQ(g->handOversRun(), 1);
    EXPECT_EQ(r.scoreScreen()->collectedStars(), 4);
    EXPECT_EQ(r.scoreScreen()->score, 700);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Race,
    ::testing::Values(RaceCase{"eighth try 0.5 s after time-up: 1 s after that try", 30, kTimeUp + 30 + kFps - 1},
                      RaceCase{"eighth try 1.5 s after time-up: 2 s after time-up", 90, kTimeUp + 2 * kFps},
                      RaceCase{"both due in the same frame", kFps + 1, kTimeUp + 2 * kFps}));

// A won level 20: its score screen, Next, and 50 frames later the final screen; the flag is set
// by the map and cleared again by the next level-20 game.
TEST(LevelMatchingMap20, AWonGameLeadsThroughTheMapToTheFinalScreen) {
    Progress p;
    p.unlockedUpTo = 20;
    p.flag = 20;
    MatchingRun r(withProgress(p));
    auto* g = enter20(r);
    ASSERT_NE(g, nullptr);
    r.start();
    r.runTo(30);
    play(r, 8, 8);
    r.runTo(r.sinceStart + kFps + 2 * kFps + 800 / 5 + 10);  // hand-over, board drop, count-up
    ASSERT_EQ(r.scoreScreens(), 1);
    EXPECT_EQ(ZelvoAndroidApp::nextLevel, 21);
    ASSERT_TRUE(r.h.tapOn("nextButton"));
    ASSERT_TRUE(r.h.runUntilState("MapState", 5));
    EXPECT_TRUE(r.h.runUntilState("FinalScoreScreen", 60));
    EXPECT_TRUE(ZelvoAndroidApp::finalScoreReached);
    EXPECT_EQ(savedRecord(r.h)["score20"], 800);
    EXPECT_EQ(savedRecord(r.h)["starsCount20"], 4);
}

}  // namespace
