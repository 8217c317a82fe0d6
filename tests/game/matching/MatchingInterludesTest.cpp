// The matching interludes of levels 13 and 18, opened from the map: their boards, no clock, the
// graded result of 3, 2, 1 or 0 right pairs, and the play button into the level's game.
#include <ostream>

#include "../interludes/InterludeFixture.hpp"
#include "MatchingFixture.hpp"
#include "game/Screens/MatchingInterludeScreen.hpp"
#include "game/objects/AssetLookup.hpp"

using namespace gametest;
using Screens::MatchingInterludeScreen;

namespace {

struct InterludeCase {
    int level;
    const char* className;
    const char* tipLabel;
    const char* game;  // as the level table names it
    bool centred;
};
void PrintTo(const InterludeCase& c, std::ostream* os) { *os << c.className; }

const InterludeCase kInterludes[] = {
    {13, "DevuvLevel13QuestionScreen", "matchTree", "LevelGoatScreen4", false},
    {18, "DevuvLevel18QuestionScreen", "yearEstablish", "LevelGoatScreen5", true},
};

// A map with levels 1..18 open, the interlude opened by a tap on its button, and Start tapped
// once its board has landed (1.4 s) and the slide (1 s) has ended.
struct InterludeRun : MatchingRun {
    Screens::MapState* map = nullptr;
    MatchingInterludeScreen* screen = nullptr;

    InterludeRun(int level, double multiplier) : MatchingRun(options()) {
        map = gametest::enter(h, std::make_shared<Screens::MapState>());
        ZelvoAndroidApp::multiplier = multiplier;
        objects::clearMissingAssets();
        EXPECT_TRUE(h.tapOn("level" + std::to_string(level)));
        if (map && map->numChildren())
            screen = dynamic_cast<MatchingInterludeScreen*>(map->childAt(map->numChildren() - 1).get());
        if (screen) {
            board = &screen->board();
            host = screen;
        }
    }
    static GameHarness::Options options() {
        Progress p;
        p.unlockedUpTo = 18;
        p.flag = 18;
        return withProgress(p);
    }
};

class MatchingInterludes : public StubGames, public ::testing::WithParamInterface<InterludeCase> {};

TEST_P(MatchingInterludes, OpenFromTheMapWithTheirBoard) {
    const InterludeCase& c = GetParam();
    InterludeRun r(c.level, 1);
    ASSERT_NE(r.screen, nullptr);
    EXPECT_EQ(r.screen->name(), c.className);
    EXPECT_EQ(objects::LevelTable::row(c.level)->game, std::string(c.game));
    EXPECT_TRUE(objects::missingAssets().empty()) << *objects::missingAssets().begin();
    EXPECT_EQ(r.screen->opening()->label(), c.tipLabel);
    EXPECT_EQ(r.screen->opening()->timing(), objects::TipBoardOpening::Timing::Early);
    const objects::MatchingBoard& b = r.screen->board();
    const double ws = b.slots()[0]->width();
    const double offset = c.centred ? b.labels()[0]->height() / 2 : 0;
    for (int k = 1; k <= 3; ++k) {
        const auto& s = b.slots()[static_cast<size_t>(k - 1)];
        EXPECT_EQ(s->x(), c.centred ? 160 - ws / 2 : 320 - 2 * ws - 80);
        EXPECT_EQ(s->y(), 120.0 * k);
        EXPECT_EQ(b.leftImagesArray[static_cast<size_t>(k - 1)]->y(), 120.0 * k + offset);
        // Each label fits between the stage's left edge and the slots.
        EXPECT_LE(b.labels()[static_cast<size_t>(k - 1)]->width(), s->x());
    }
    // Landed at 1.4 s, while the slide still runs: the board is armed under the dim layer.
    r.h.runFrames(kFramesToStart);
    EXPECT_TRUE(b.armed());
    EXPECT_EQ(hitAt(r.h, 280, 160), r.screen->opening()->blackBg().get());
    r.h.tap(kStartX, kStartY);
    EXPECT_TRUE(r.screen->opening()->started());
    // No clock: nothing happens by itself, however long the player takes.
    r.h.runFrames(90 * kFps);
    EXPECT_EQ(b.remainingTrials, 3);
    EXPECT_FALSE(r.screen->result()->outcome());
    r.right(1);
    r.right(2);
    EXPECT_FALSE(r.screen->result()->outcome());
}

struct Graded {
    int right;
    const char* clip;
    const char* label;  // null: plays on
    double multiplier;  // from 3
    std::vector<std::string> sounds;
};
void PrintTo(const Graded& g, std::ostream* os) { *os << g.right << " right"; }

const Graded kGraded[] = {
    {3, "CorrectClip", "triple", 3, {"ButtonSfx", "ButtonSfx", "ClapCorrect", "CorrectSfx", "SwooshSfx"}},
    {2, "CorrectClip", "double", 2, {"ButtonSfx", "ButtonSfx", "ClapCorrect", "CorrectSfx", "SwooshSfx"}},
    {1, "CorrectClip", "none", 1, {"ButtonSfx", "ButtonSfx", "ClapCorrect", "CorrectSfx", "SwooshSfx"}},
    {0, "WrongClip", nullptr, 3, {"ButtonSfx", "ButtonSfx", "SwooshSfx", "WrongAnswer"}},
};

class MatchingInterludeResults : public StubGames,
                                 public ::testing::WithParamInterface<std::tuple<InterludeCase, Graded>> {};

TEST_P(MatchingInterludeResults, GradeTheThirdTryAndLeadToTheGame) {
    const auto& [c, g] = GetParam();
    InterludeRun r(c.level, 3);
    ASSERT_NE(r.screen, nullptr);
    r.h.runFrames(kFramesToStart);
    r.h.tap(kStartX, kStartY);
    // The wrong tries first, while every slot is open; the third try is the last right one or
    // the last wrong one.
    for (int n = g.right + 1; n <= 3; ++n) {
        if (n == 3 && g.right == 0) break;
        r.wrong(n);
    }
    for (int n = 1; n < g.right; ++n) r.right(n);
    r.h.sound().clearEvents();
    if (g.right == 0)
        r.wrong(3);
    else
        r.right(g.right);
    // The third try (its circle, its slot) and the result, which starts in the slot's frame.
    EXPECT_EQ(sorted(plays(r.h)), g.sounds);
    const auto& result = r.screen->result();
    ASSERT_TRUE(result->outcome());
    EXPECT_EQ(*result->outcome(), objects::InterludeResult::gradedOutcome(g.right));
    EXPECT_EQ(result->resultClip()->assetId(), g.clip);
    if (g.label) {
        EXPECT_EQ(result->resultClip()->currentLabel(), g.label);
    }
    EXPECT_EQ(ZelvoAndroidApp::multiplier, g.multiplier);
    // From now on the result's dim layer takes every tap meant for the board.
    for (const auto& s : r.screen->board().slots()) {
        const engine::Rect b = s->boundsIn(nullptr);
        EXPECT_EQ(hitAt(r.h, b.x + b.width / 2, b.y + b.height / 2), result->dimLayer().get());
    }
    // The play button, once the clip has grown, starts the level's game whatever the result.
    r.h.runFrames(80);
    r.h.tap(160, 240 + r.screen->playBtn()->height());
    r.h.runFrames(1);
    auto* game = r.h.state<StubLevelGame>();
    ASSERT_NE(game, nullptr) << r.h.stateName();
    EXPECT_EQ(game->level, c.level);
}

INSTANTIATE_TEST_SUITE_P(Two, MatchingInterludes, ::testing::ValuesIn(kInterludes));
INSTANTIATE_TEST_SUITE_P(Two, MatchingInterludeResults,
                         ::testing::Combine(::testing::ValuesIn(kInterludes), ::testing::ValuesIn(kGraded)));

}  // namespace

namespace {

// With the level table as it is: the play button starts the real goat game of the level.
class MatchingInterludeGames : public ::testing::TestWithParam<InterludeCase> {};

TEST_P(MatchingInterludeGames, ThePlayButtonStartsTheLevelsGoatGame) {
    const InterludeCase& c = GetParam();
    InterludeRun r(c.level, 1);
    ASSERT_NE(r.screen, nullptr);
    r.h.runFrames(kFramesToStart);
    r.h.tap(kStartX, kStartY);
    r.right(1);
    r.wrong(2);
    r.wrong(3);
    EXPECT_EQ(ZelvoAndroidApp::multiplier, 1);
    r.h.runFrames(80);
    r.h.tap(160, 240 + r.screen->playBtn()->height());
    EXPECT_TRUE(r.h.runUntilState(c.game, 2)) << r.h.stateName();
}

INSTANTIATE_TEST_SUITE_P(Two, MatchingInterludeGames, ::testing::ValuesIn(kInterludes));

}  // namespace
