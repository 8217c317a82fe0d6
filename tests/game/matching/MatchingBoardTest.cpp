// The matching board on the level-4 game: try sequences, what each try leaves on the screen, and
// the end action that runs once.
#include <optional>
#include <sstream>

#include "MatchingFixture.hpp"
#include "engine/display/Stage.hpp"
#include "game/Screens/LevelMatchingScreen.hpp"

using namespace gametest;

namespace {

struct TryCase {
    const char* name;
    // "cN" taps circle rN; "sN" taps the slot of the row where label lN stands.
    std::vector<std::string> taps;
    int right, left, crosses;
    std::optional<std::string> selected;
    std::vector<std::string> sounds;
    bool ended;
};

void PrintTo(const TryCase& c, std::ostream* os) { *os << c.name; }

const char* const B = "ButtonSfx";
const char* const C = "CorrectSfx";
const char* const X = "WrongAnswer";

const TryCase kCases[] = {
    {"all right", {"c1", "s1", "c2", "s2", "c3", "s3"}, 3, 0, 0, std::nullopt, {B, B, C, B, B, C, B, B, C}, true},
    {"one wrong, its slot still open", {"c1", "s2", "c2", "s2", "c3", "s3"}, 2, 0, 1, std::nullopt,
     {B, B, X, B, B, C, B, B, C}, true},
    {"all wrong", {"c1", "s2", "c2", "s3", "c3", "s1"}, 0, 0, 3, std::nullopt, {B, B, X, B, B, X, B, B, X}, true},
    {"re-tap deselects, then a slot costs nothing", {"c1", "c1", "s1"}, 0, 3, 0, std::nullopt, {B, B, B}, false},
    {"slot with nothing selected", {"s2", "s3"}, 0, 3, 0, std::nullopt, {B, B}, false},
    {"another circle takes the selection", {"c1", "c2", "s2"}, 1, 2, 0, std::nullopt, {B, B, B, C}, false},
    {"selection kept", {"c3"}, 0, 3, 0, "r3", {B}, false},
    {"taps after the end reach nothing", {"c1", "s1", "c2", "s3", "c3", "s1", "s2", "s3", "c2", "c1"}, 1, 0, 2,
     std::nullopt, {B, B, C, B, B, X, B, B, X}, true},
};

class BoardTries : public ::testing::TestWithParam<TryCase> {};

TEST_P(BoardTries, LeaveTheBoardAsThePlayerSeesIt) {
    const TryCase& c = GetParam();
    MatchingRun r;
    auto* g = r.enter(std::make_shared<Screens::LevelMatchingScreen>());
    ASSERT_NE(g, nullptr);
    r.start();
    const size_t before = r.h.sound().plays().size();
    for (const std::string& t : c.taps) {
        const int n = t[1] - '0';
        if (t[0] == 'c')
            r.tapCircle(n);
        else
            r.tapSlotOf(n);
    }
    objects::MatchingBoard& b = g->board();
    EXPECT_EQ(b.correctAnswersCount, c.right);
    EXPECT_EQ(b.remainingTrials, c.left);
    EXPECT_EQ(static_cast<int>(b.crosses().size()), c.crosses);
    EXPECT_EQ(static_cast<int>(b.bursts().size()), c.right);
    EXPECT_EQ(b.selectedCircleName, c.selected);
    EXPECT_EQ(r.playsSince(before), c.sounds);
    EXPECT_EQ(b.ended(), c.ended);
    // Only the selected circle shows its selected look.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(r.circle(n)->isSelected(), c.selected == "r" + std::to_string(n)) << n;
    // The end stops the clock and schedules one hand-over, 2 s on.
    EXPECT_EQ(g->handOver().waiting(), c.ended ? 1 : 0);
    EXPECT_EQ(g->clock().running(), !c.ended);
}

INSTANTIATE_TEST_SUITE_P(Sequences, BoardTries, ::testing::ValuesIn(kCases));

TEST(MatchingBoard, ARightTryPutsTheCircleOnItsSlotAndAWrongOneCrossesIt) {
    MatchingRun r;
    auto* g = r.enter(std::make_shared<Screens::LevelMatchingScreen>());
    ASSERT_NE(g, nullptr);
    r.start();
    objects::MatchingBoard& b = g->board();
    const auto c1 = r.circle(1), c2 = r.circle(2);
    const double c2x = c2->x(), c2y = c2->y();
    r.right(1);
    const auto& s1 = b.slots()[static_cast<size_t>(r.slotOf(1) - 1)];
    EXPECT_EQ(c1->x(), s1->x());
    EXPECT_EQ(c1->y(), s1->y());
    EXPECT_TRUE(c1->isMoved());
    EXPECT_EQ(c1->getDummyUsedName(), s1->name());
    EXPECT_FALSE(c1->isSelected());
    EXPECT_TRUE(c1->enabled());
    EXPECT_FALSE(b.circleLive(0));
    EXPECT_FALSE(s1->enabled());
    ASSERT_EQ(b.bursts().size(), 1u);
    EXPECT_EQ(b.bursts()[0]->x(), c1->x() + 40);
    EXPECT_EQ(b.bursts()[0]->y(), c1->y() + 40);
    EXPECT_EQ(g->childIndex(b.bursts()[0].get()), static_cast<int>(g->numChildren()) - 1);
    // A tap on the placed circle does nothing.
    const size_t before = r.h.sound().plays().size();
    r.tapCircle(1);
    EXPECT_EQ(r.playsSince(before), std::vector<std::string>{});
    EXPECT_FALSE(b.selectedCircleName);

    r.wrong(2);  // onto the slot of l3
    EXPECT_EQ(c2->x(), c2x);
    EXPECT_EQ(c2->y(), c2y);
    EXPECT_FALSE(c2->enabled());
    EXPECT_FALSE(c2->isMoved());
    ASSERT_EQ(b.crosses().size(), 1u);
    EXPECT_EQ(b.crosses()[0]->x(), c2x + 10);
    EXPECT_EQ(b.crosses()[0]->y(), c2y + 10);
    EXPECT_TRUE(b.slots()[static_cast<size_t>(r.slotOf(3) - 1)]->enabled());
    // The slot a wrong try left open still takes its own circle.
    r.right(3);
    EXPECT_EQ(b.correctAnswersCount, 2);
}

TEST(MatchingBoard, TheEndActionRunsOnceWhenTheEndTestIsReachedAgain) {
    MatchingRun r;
    auto* g = r.enter(std::make_shared<Screens::LevelMatchingScreen>());
    ASSERT_NE(g, nullptr);
    r.start();
    for (int n = 1; n <= 3; ++n) r.right(n);
    EXPECT_EQ(g->handOver().waiting(), 1);
    // A slot tap that still got through would reach the end test with no tries left.
    g->board().onDummyButtonClicked(1);
    g->board().onDummyButtonClicked(2);
    EXPECT_EQ(g->handOver().waiting(), 1);
    r.runTo(r.sinceStart + 3 * kFps);
    EXPECT_EQ(r.scoreScreens(), 1);
    EXPECT_EQ(g->handOversRun(), 1);
}

TEST(MatchingBoard, NoTapReachesItBeforeStart) {
    MatchingRun r;
    auto* g = r.enter(std::make_shared<Screens::LevelMatchingScreen>());
    ASSERT_NE(g, nullptr);
    r.h.runFrames(kFramesToStart);  // landed: armed under the dim layer
    EXPECT_TRUE(g->board().armed());
    const size_t before = r.h.sound().plays().size();
    r.tapCircle(1);
    r.tapSlotOf(1);
    EXPECT_EQ(r.playsSince(before), std::vector<std::string>{});
    EXPECT_FALSE(g->board().selectedCircleName);
}

// Any deal, the unchanged order included, puts each circle's right slot in its label's row.
TEST(MatchingBoard, EveryDealKeepsThePairsByRow) {
    std::set<std::string> deals;
    MatchingRun r;
    for (int round = 0; round < 40; ++round) {
        auto* g = r.enter(std::make_shared<Screens::LevelMatchingScreen>());
        ASSERT_NE(g, nullptr);
        std::string deal;
        for (int row = 1; row <= 3; ++row) {
            for (const auto& c : g->board().circles())
                if (c->y() == 120.0 * row) deal += c->name();
            for (const auto& l : g->board().leftImagesArray)
                if (l->y() == 120.0 * row) deal += l->name();
            EXPECT_EQ(g->board().slots()[static_cast<size_t>(row - 1)]->y(), 120.0 * row);
        }
        ASSERT_EQ(deal.size(), 12u) << deal;
        deals.insert(deal);
    }
    // Two independent draws of three rows: many deals come up.
    EXPECT_GT(deals.size(), 10u);
}

}  // namespace
