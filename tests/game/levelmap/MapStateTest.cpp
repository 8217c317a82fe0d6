/*
 * Enters the map from a booted title with a prepared record and next level, then checks its
 * layout, the flag's walk, the unlock with its save, the hand-over to the final screen and the
 * opening of interludes. A next level ahead of the saved flag makes the map wait 50 frames with
 * its buttons disabled, then walk the flag for 120 frames and unlock, or after level 20 go to the
 * final screen. Next level, final-score flag, level store and interlude table are shared statics,
 * so what one map leaves there decides how the next one opens. Fake interludes stand in for the
 * real ones where only the slide and the taps matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ProgressFixture.hpp"
#include "engine/assets/AssetManager.hpp"
#include "engine/display/Image.hpp"
#include "game/Screens/FinalScoreScreen.hpp"
#include "game/Screens/MapState.hpp"
#include "game/objects/LevelTable.hpp"

using namespace gametest;
using Screens::MapState;

namespace {

// Button centres on the stage; level n is at index n - 1. The flag and badge positions expected
// below are worked out from these.
const double kCentres[20][2] = {{235, 415}, {168, 385}, {102, 394}, {41, 397},  {99, 339},
                                {198, 354}, {259, 311}, {173, 295}, {109, 260}, {48, 258},
                                {111, 210}, {156, 254}, {198, 214}, {262, 187}, {192, 132},
                                {125, 147}, {45, 143},  {96, 87},   {192, 89},  {250, 66}};

// Bounds with no target space are in stage coordinates, which lets objects with different pivots
// and parents be compared.
engine::Rect onStage(const engine::DisplayObject* o) { return o->boundsIn(nullptr); }

// The flag's bottom-left corner on the stage.
engine::Point flagFoot(const MapState& m) {
    // y grows downwards, so the bottom edge is the top plus the height.
    engine::Rect r = onStage(m.playerFlag());
    return {r.x, r.y + r.height};
}

// A selected button is recognised by its up state being the texture otherwise used for pressed
// buttons. Selection is separate from enabled(): after a walk levels are enabled with none
// selected.
bool selectedLook(const MapState& m, int n) {
    return m.levelButton(n)->upState() == ZelvoAndroidApp::assetManager->getTexture("levelBtnDown");
}

std::vector<int> enabledLevels(const MapState& m) {
    std::vector<int> out;
    for (int n = 1; n <= 20; ++n)
        if (m.levelButton(n)->enabled()) out.push_back(n);
    return out;
}
std::vector<int> selectedLevels(const MapState& m) {
    std::vector<int> out;
    for (int n = 1; n <= 20; ++n)
        if (selectedLook(m, n)) out.push_back(n);
    return out;
}
// The levels 1 to last in ascending order, as enabledLevels returns them: upTo(3) is {1, 2, 3}.
std::vector<int> upTo(int last) {
    std::vector<int> v;
    for (int n = 1; n <= last; ++n) v.push_back(n);
    return v;
}

// The map, entered from a booted title with the given record and next level.
struct MapRun {
    // The harness lives as long as the run and keeps the game alive behind the raw map pointer,
    // which is only good while that map is the current state.
    GameHarness h;
    explicit MapRun(const Progress& p, double nextLevel = 1, int scale = 1) : h(withProgress(p, scale)) {
        EXPECT_TRUE(h.bootToMainMenu());
        ZelvoAndroidApp::nextLevel = nextLevel;
        map = enter(h, std::make_shared<MapState>());
    }
    MapState* map = nullptr;
};

// An interlude stand-in: covers the whole stage, so that it takes the taps over what it covers.
class FakeInterlude : public engine::Container {
public:
    // The cover is added on the added-to-stage event, not in the constructor, so builtOnStage can
    // show that the stage was already reachable then. The child count keeps a second add from
    // stacking another quad.
    FakeInterlude() {
        addEventListener(engine::events::kAddedToStage, [this](engine::Event&) {
            if (numChildren() == 0) addChild(std::make_shared<engine::Quad>(320, 480, 0x336699));
            builtOnStage = onStage();
        });
    }
    bool builtOnStage = false;
};

TEST(MapState, FirstStart) {
    for (int scale : {1, 2}) {
        MapRun r(Progress{}, 1, scale);
        ASSERT_NE(r.map, nullptr);
        const MapState& m = *r.map;
        EXPECT_EQ(enabledLevels(m), std::vector<int>{1}) << scale;
        EXPECT_EQ(selectedLevels(m), std::vector<int>{1});
        // The flag's foot stands 20 left of and 45 below its button's centre: level 1 at (235,
        // 415) gives (215, 460).
        engine::Point foot = flagFoot(m);
        EXPECT_NEAR(foot.x, 215, 1e-9);
        EXPECT_NEAR(foot.y, 460, 1e-9);
        EXPECT_EQ(m.background()->currentLabel(), "l1");
        EXPECT_FALSE(m.background()->isPlaying());
        for (int n = 1; n <= 20; ++n) EXPECT_EQ(m.starBadge(n)->currentFrame(), 1) << n;
        EXPECT_EQ(m.scoreText()->text(), "0");
        EXPECT_FALSE(m.waiting());
        EXPECT_EQ(r.h.sound().volume("bgm"), 0.7);
        EXPECT_TRUE(r.h.tools().visible());
        EXPECT_EQ(saves(r.h), 0);
        EXPECT_TRUE(objects::missingAssets().empty());
    }
}

TEST(MapState, LayoutBackToFrontAndPlaces) {
    Progress p;
    p.unlockedUpTo = 3;
    p.flag = 3;
    p.scores[0] = 300;
    MapRun r(p);
    const MapState& m = *r.map;
    // 45 children: the background at 0, badges at 1 to 20, buttons at 21 to 40, the flag at 41,
    // the particle at 42, the score board at 43 and its text at 44.
    ASSERT_EQ(m.numChildren(), 1u + 20 + 20 + 1 + 1 + 2);
    EXPECT_EQ(m.childAt(0).get(), m.background());
    for (int n = 1; n <= 20; ++n) {
        EXPECT_EQ(m.childAt(n).get(), m.starBadge(n));
        EXPECT_EQ(m.starBadge(n)->name(), "star" + std::to_string(n));
        EXPECT_EQ(m.childAt(20 + n).get(), m.levelButton(n));
        EXPECT_EQ(m.levelButton(n)->name(), "level" + std::to_string(n));
        EXPECT_EQ(m.levelButton(n)->text(), std::to_string(n));
        // Placed by its centre.
        engine::Rect b = onStage(m.levelButton(n));
        EXPECT_NEAR(b.x + b.width / 2, kCentres[n - 1][0], 1e-9) << n;
        EXPECT_NEAR(b.y + b.height / 2, kCentres[n - 1][1], 1e-9) << n;
        // Each badge centred over its button, its middle 20 above the button's centre.
        engine::Rect s = onStage(m.starBadge(n));
        EXPECT_NEAR(s.x + s.width / 2, kCentres[n - 1][0], 1e-9) << n;
        EXPECT_NEAR(s.y + s.height / 2, kCentres[n - 1][1] - 20, 1e-9) << n;
    }
    EXPECT_EQ(m.childAt(41).get(), m.playerFlag());
    EXPECT_EQ(m.childAt(42).get(), m.revealParticle());
    EXPECT_EQ(m.childAt(44).get(), m.scoreText());
    auto* board = dynamic_cast<engine::Image*>(m.childAt(43).get());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->texture()->name, "scoreMenu");
    EXPECT_EQ(board->x(), 0);
    EXPECT_EQ(board->y(), 0);
    EXPECT_EQ(m.scoreText()->x(), 25);
    EXPECT_EQ(m.scoreText()->y(), -10);
    EXPECT_EQ(m.scoreText()->boxWidth(), 60);
    EXPECT_EQ(m.scoreText()->boxHeight(), 50);
    EXPECT_EQ(m.scoreText()->fontSize(), 8);
    EXPECT_EQ(m.scoreText()->color(), 0xFFFFFFu);
    EXPECT_TRUE(m.scoreText()->bold());
    EXPECT_EQ(m.scoreText()->text(), "300");
    engine::Point foot = flagFoot(m);
    // Level 3 is centred at (102, 394), so the foot is at (82, 439).
    EXPECT_NEAR(foot.x, 102 - 20, 1e-9);
    EXPECT_NEAR(foot.y, 394 + 45, 1e-9);
    EXPECT_EQ(m.background()->currentLabel(), "l3");
    EXPECT_EQ(enabledLevels(m), upTo(3));
    EXPECT_EQ(selectedLevels(m), std::vector<int>{3});
}

TEST(MapState, BadgesHoldTheSavedStars) {
    struct Case {
        double stars;
        const char* label;  // null: first frame
    };
    // Only the whole numbers 1 to 5 have a label. Zero, too many, a fraction and a negative count
    // leave the badge on its first frame instead of picking a near one.
    const Case cases[] = {{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}, {5, "five"},
                          {0, nullptr}, {7, nullptr}, {2.5, nullptr}, {-1, nullptr}};
    Progress p;
    p.unlockedUpTo = 10;
    p.flag = 10;
    for (size_t i = 0; i < std::size(cases); ++i) p.stars[i] = cases[i].stars;
    MapRun r(p);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const engine::Clip* badge = r.map->starBadge(static_cast<int>(i) + 1);
        if (cases[i].label) {
            EXPECT_EQ(badge->currentLabel(), cases[i].label) << cases[i].stars;
            EXPECT_GT(badge->currentFrame(), 1);
        } else {
            EXPECT_EQ(badge->currentFrame(), 1) << cases[i].stars;
        }
    }
}

TEST(MapState, FlagWalksToTheWonLevelThenUnlocksAndSaves) {
    Progress p;
    p.unlockedUpTo = 3;
    p.flag = 3;
    // The flag is saved at 3 and the next level is 4, so this map opens waiting.
    MapRun r(p, 4);
    MapState& m = *r.map;
    const engine::Point start = flagFoot(m);
    // Drops what booting and entering logged, so the sound and save events compared below belong
    // to the wait and walk alone.
    r.h.clearTrace();
    for (int f = 1; f < 50; ++f) {
        r.h.runFrames(1);
        ASSERT_TRUE(enabledLevels(m).empty()) << "frame " << f;
        ASSERT_EQ(flagFoot(m).x, start.x);
        ASSERT_EQ(m.flagWalk(), nullptr);
    }
    r.h.runFrames(1);  // the 50th frame
    ASSERT_NE(m.flagWalk(), nullptr);
    // Waiting covers only the 50 frames before the walk; the buttons stay disabled through the
    // walk as well.
    EXPECT_FALSE(m.waiting());
    const engine::Point end{41 - 20, 397 + 45};
    // Ease-out at half time gives 1 - 0.5 * 0.5 = 0.75, so x goes from 82 towards 21 and stands at
    // 36.25.
    r.h.runFrames(60);  // half of the 2 s walk: quadratic ease-out is three quarters there
    EXPECT_NEAR(flagFoot(m).x, start.x + 0.75 * (end.x - start.x), 1e-9);
    EXPECT_NEAR(flagFoot(m).y, start.y + 0.75 * (end.y - start.y), 1e-9);
    EXPECT_TRUE(enabledLevels(m).empty());
    EXPECT_EQ(saves(r.h), 0);
    // 60 + 59 = 119 of the walk's 120 frames; the unlock must not come a frame early.
    r.h.runFrames(59);
    EXPECT_EQ(saves(r.h), 0) << "not before the end of the walk";
    r.h.runFrames(1);
    EXPECT_NEAR(flagFoot(m).x, end.x, 1e-9);
    EXPECT_NEAR(flagFoot(m).y, end.y, 1e-9);
    // One sound and one save, in that order, both on the walk's last frame.
    EXPECT_EQ(r.h.events({"sound", "save"}), (std::vector<std::string>{"sound StarfishFoundSfx", "save"}));
    EXPECT_DOUBLE_EQ(m.revealParticle()->x(), 41);
    EXPECT_DOUBLE_EQ(m.revealParticle()->y(), 397);
    ASSERT_NE(m.revealParticle()->particleSystem(), nullptr);
    EXPECT_TRUE(m.revealParticle()->particleSystem()->isEmitting());
    auto saved = savedRecord(r.h);
    EXPECT_EQ(saved["level_4_unlocked"], true);
    EXPECT_EQ(saved["level_5_unlocked"], false);
    EXPECT_EQ(saved["flag"], 4);
    EXPECT_EQ(m.background()->currentLabel(), "l4");
    EXPECT_EQ(enabledLevels(m), upTo(4));
    // The button of level 4 is enabled but keeps its plain look here; a map entered afterwards
    // shows it selected.
    EXPECT_TRUE(selectedLevels(m).empty()) << "no frontier after a walk";
    EXPECT_EQ(ZelvoAndroidApp::nextLevel, 4) << "the next level itself is not saved or reset";
    // The unlock belongs to the end of the walk and must not repeat while the map stays open.
    r.h.runFrames(200);
    EXPECT_EQ(saves(r.h), 1);
}

TEST(MapState, NoWalkWhenTheNextLevelIsAtOrBehindTheFlag) {
    // 1 is behind the flag and 3 is level with it; a walk needs a next level strictly ahead.
    for (double next : {1.0, 3.0}) {
        Progress p;
        p.unlockedUpTo = 3;
        p.flag = 3;
        MapRun r(p, next);
        EXPECT_FALSE(r.map->waiting());
        EXPECT_EQ(enabledLevels(*r.map), upTo(3)) << next;
        EXPECT_EQ(selectedLevels(*r.map), std::vector<int>{3});
        // 240 frames outlast a wait and a walk together (50 + 120), so a late start would be seen.
        r.h.runFrames(240);
        EXPECT_EQ(r.map->flagWalk(), nullptr);
        EXPECT_EQ(saves(r.h), 0);
    }
}

// The settings overlay's map button during the wait, and during the walk: the new map waits and
// walks again, and the level is unlocked (and saved) once.
TEST(MapState, MapButtonDuringTheWaitOrTheWalkStartsBothAgain) {
    for (int leaveAt : {20, 50 + 60}) {
        Progress p;
        p.unlockedUpTo = 3;
        p.flag = 3;
        MapRun r(p, 4);
        r.h.runFrames(leaveAt - 40);
        ASSERT_TRUE(r.h.tapOn("settingsBtn"));
        r.h.runFrames(39);  // the panel's buttons have grown in
        ASSERT_TRUE(r.h.tapOn("mapButton"));
        MapState* again = r.h.state<MapState>();
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again, r.map) << "a new map";
        EXPECT_EQ(saves(r.h), 0);
        // Nothing was saved, so the record still has the flag at 3 with the next level at 4, and
        // the new map finds the same reason to wait.
        EXPECT_TRUE(again->waiting()) << leaveAt;
        EXPECT_EQ(again->playerFlag()->x(), 102 - 20) << "the flag starts at level 3 again";
        EXPECT_TRUE(enabledLevels(*again).empty());
        // The full 50 frames are counted from the new map's entry; time spent on the old map does
        // not shorten them.
        r.h.runFrames(49);
        EXPECT_EQ(again->flagWalk(), nullptr);
        r.h.runFrames(1);
        EXPECT_NE(again->flagWalk(), nullptr);
        r.h.runFrames(120);
        // Exactly one save also shows that the map left behind did not finish its own walk and
        // save a second time.
        EXPECT_EQ(saves(r.h), 1) << leaveAt;
        EXPECT_EQ(savedRecord(r.h)["flag"], 4);
        EXPECT_EQ(enabledLevels(*again), upTo(4));

        // After the unlock the map button gives a ready map with the new frontier selected.
        ASSERT_TRUE(r.h.tapOn("settingsBtn"));
        r.h.runFrames(39);
        ASSERT_TRUE(r.h.tapOn("mapButton"));
        MapState* ready = r.h.state<MapState>();
        ASSERT_NE(ready, again);
        // The saved flag is now 4, equal to the next level, so there is nothing to wait for.
        EXPECT_FALSE(ready->waiting());
        EXPECT_EQ(selectedLevels(*ready), std::vector<int>{4});
        r.h.runFrames(200);
        EXPECT_EQ(saves(r.h), 1);
    }
}

TEST(MapState, LevelTwentyWonShowsTheFinalScreenOnce) {
    Progress p;
    p.unlockedUpTo = 20;
    p.flag = 20;
    MapRun r(p, 21);
    ASSERT_FALSE(ZelvoAndroidApp::finalScoreReached);
    r.h.runFrames(49);
    EXPECT_EQ(r.h.stateName(), "MapState");
    EXPECT_TRUE(enabledLevels(*r.map).empty());
    r.h.runFrames(1);
    // The flag is set on the 50th frame, and the state change shows one frame later.
    EXPECT_TRUE(ZelvoAndroidApp::finalScoreReached);
    r.h.runFrames(1);
    EXPECT_EQ(r.h.stateName(), "FinalScoreScreen");
    EXPECT_EQ(saves(r.h), 0);

    // The flag stays set: every later entry waits 50 frames with everything disabled, then stays.
    for (int entry = 0; entry < 2; ++entry) {
        // The next level is still 21, ahead of the flag at 20, so the wait starts again;
        // finalScoreReached is what stops the switch at its end.
        MapState* m = enter(r.h, std::make_shared<MapState>());
        ASSERT_NE(m, nullptr);
        r.h.runFrames(49);
        EXPECT_TRUE(enabledLevels(*m).empty()) << entry;
        EXPECT_TRUE(selectedLevels(*m).empty());
        r.h.runFrames(1);
        // The first visit changed state one frame after the wait, so five frames would reveal
        // another switch.
        r.h.runFrames(5);
        EXPECT_EQ(r.h.stateName(), "MapState");
        EXPECT_EQ(enabledLevels(*m), upTo(20));
        EXPECT_EQ(selectedLevels(*m), std::vector<int>{20});
        EXPECT_EQ(m->playerFlag()->x(), 250 - 20) << "nothing moves";
        EXPECT_EQ(saves(r.h), 0);
    }
}

TEST(MapState, ALevelNotBuiltYetOpensNothing) {
    // An empty factory is how the table marks a level with no interlude.
    objects::LevelTable::setInterludeFactory(1, {});
    MapRun r(Progress{});
    const size_t children = r.map->numChildren();
    r.h.clearTrace();
    const size_t logBefore = r.h.log().size();
    ASSERT_TRUE(r.h.tapOn("level1"));
    r.h.runFrames(70);
    EXPECT_EQ(r.map->numChildren(), children);
    EXPECT_TRUE(r.h.events({"sound"}).empty());
    // The tap leaves one log line and nothing else: no child, no sound, no change of state.
    ASSERT_EQ(r.h.log().size(), logBefore + 1);
    EXPECT_EQ(r.h.log().back(), "Level 1: MapPuzzleScreen not built yet");
    EXPECT_EQ(r.h.stateName(), "MapState");
    // The table is shared by all tests in the process, so the emptied entry has to be put back.
    objects::LevelTable::restoreDefaults();
}

// Gives each level a fake interlude, so a tap opens something with a known size and no behaviour
// of its own. The table is restored in TearDown, which also runs when a test stops at a failed
// ASSERT.
class MapOpening : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 1; n <= 20; ++n)
            objects::LevelTable::setInterludeFactory(n, [] { return std::make_shared<FakeInterlude>(); });
    }
    void TearDown() override { objects::LevelTable::restoreDefaults(); }
    // The newest interlude is the last child. With none open the last child is the score text, the
    // cast fails and the result is null.
    static FakeInterlude* top(MapState& m) {
        return dynamic_cast<FakeInterlude*>(m.childAt(m.numChildren() - 1).get());
    }
};

TEST_F(MapOpening, ATapSlidesTheLevelsInterludeIn) {
    Progress p;
    p.unlockedUpTo = 6;
    p.flag = 6;
    MapRun r(p);
    MapState& m = *r.map;
    r.h.clearTrace();
    ASSERT_TRUE(r.h.tapOn("level5"));
    FakeInterlude* in = top(m);
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->builtOnStage) << "built during the add";
    // From the stage's right edge: the tap's frame already ran the slide's first tick.
    EXPECT_NEAR(in->x(), 320 * (59.0 / 60) * (59.0 / 60), 1e-9);
    EXPECT_EQ(r.h.events({"sound"}), (std::vector<std::string>{"sound ButtonSfx", "sound SwooshSfx"}));
    EXPECT_TRUE(r.h.logged("level 5"));
    // With the tap's own frame this makes 30 of 60, so x is 320 * 0.5 * 0.5 = 80.
    r.h.runFrames(29);
    EXPECT_NEAR(in->x(), 80, 1e-9);
    r.h.runFrames(30);
    EXPECT_EQ(in->x(), 0);
    EXPECT_EQ(selectedLevels(m), (std::vector<int>{5, 6})) << "the tapped level and the frontier";
    EXPECT_TRUE(m.levelButton(5)->enabled());

    // The tapped button has no handler left: nothing opens from it again.
    const size_t n = m.numChildren();
    // An invisible object takes no taps, so hiding the interlude lets the next tap reach the
    // button beneath it.
    in->setVisible(false);
    ASSERT_TRUE(r.h.tapOn("level5"));
    r.h.runFrames(5);
    EXPECT_EQ(m.numChildren(), n);
}

TEST_F(MapOpening, LevelOnesButtonIsAlsoDisabled) {
    MapRun r(Progress{});
    ASSERT_TRUE(r.h.tapOn("level1"));
    // Level 5's button stays enabled after its tap and merely loses its handler; level 1's is
    // switched off too.
    EXPECT_FALSE(r.map->levelButton(1)->enabled());
    EXPECT_EQ(selectedLevels(*r.map), std::vector<int>{1});
    EXPECT_NE(top(*r.map), nullptr);
}

// While the first interlude slides in, buttons it does not cover yet still open theirs, above it.
TEST_F(MapOpening, UncoveredButtonsStillOpenDuringTheSlide) {
    Progress p;
    p.unlockedUpTo = 6;
    p.flag = 6;
    MapRun r(p);
    MapState& m = *r.map;
    ASSERT_TRUE(r.h.tapOn("level5"));
    FakeInterlude* first = top(m);
    // 1 + 14 = 15 frames of 60 leave 0.75 of the way, and 320 * 0.75 * 0.75 = 180.
    r.h.runFrames(14);  // a quarter second: the interlude's left edge is at 180
    ASSERT_NEAR(first->x(), 180, 1e-9);
    // Level 6 is centred at x 198, right of the edge at 180, so the interlude takes the tap. Level
    // 4 at x 41 is still clear.
    r.h.tap(kCentres[5][0], kCentres[5][1]);  // level 6, under the interlude
    EXPECT_EQ(top(m), first);
    r.h.tap(kCentres[3][0], kCentres[3][1]);  // level 4, still uncovered
    FakeInterlude* second = top(m);
    ASSERT_NE(second, first);
    // The first interlude stays on the map directly below the second, and each runs its own slide
    // from the right edge.
    EXPECT_EQ(m.childIndex(first), static_cast<int>(m.numChildren()) - 2);
    EXPECT_NEAR(second->x(), 320 * (59.0 / 60) * (59.0 / 60), 1e-9);
    EXPECT_EQ(selectedLevels(m), (std::vector<int>{4, 5, 6}));
    // Levels 5 and 4 each clicked; the covered tap on level 6 made no sound.
    EXPECT_EQ(r.h.sound().playCount("ButtonSfx"), 2);
}

// A button whose label is not a level number opens nothing, and the map carries on.
TEST_F(MapOpening, AButtonLabelThatIsNoNumberOpensNothing) {
    MapRun r(Progress{});
    // The level to open is read from the button's text, while tapOn still finds the button by its
    // name, which is unchanged.
    r.map->levelButton(1)->setText("one");
    EXPECT_NO_THROW(r.h.tapOn("level1"));
    EXPECT_EQ(top(*r.map), nullptr);
    // The label is rejected before the click sound, so the failed tap is silent too.
    EXPECT_EQ(r.h.sound().playCount("ButtonSfx"), 0);
    r.h.runFrames(2);
    EXPECT_EQ(r.h.stateName(), "MapState");
}

// The badge is read once, when the map is built.
TEST(MapState, BadgeKeepsTheTotalItWasBuiltWith) {
    Progress p;
    p.unlockedUpTo = 2;
    p.flag = 2;
    p.scores[0] = 300;
    MapRun r(p);
    EXPECT_EQ(r.map->scoreText()->text(), "300");
    auto& store = objects::LevelData::getInstance();
    // Raises the total in memory to 300 + 500 = 800 while the map is open; its text must not
    // follow.
    store.setLevelScore(2, 500, 5);
    store.setScore(0);
    r.h.runFrames(5);
    EXPECT_EQ(r.map->scoreText()->text(), "300");
    // A new map is needed to show the new total, which it takes from the store in memory, as the
    // test saves nothing.
    MapState* next = enter(r.h, std::make_shared<MapState>());
    EXPECT_EQ(next->scoreText()->text(), "800");
}

}  // namespace
