/*
 * Runs the score overlay on a fake level game inside the headless harness and checks what it
 * shows, plays, saves and hands on to the next state. A ScoreRun seeds the progress, boots the
 * game and adds the overlay; frames are then stepped one by one, so the expectations rest on exact
 * frame counts from that moment: 120 for the board's drop, one per 5 points, one more for the end.
 * The multiplier, the next level, the level table and the level data are shared beyond a single
 * overlay. That is why ScoreRun sets the first two again and the tests that install a game factory
 * restore the defaults last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../levelmap/ProgressFixture.hpp"
#include "engine/assets/AssetManager.hpp"
#include "engine/display/Image.hpp"
#include "engine/runtime/Headless.hpp"
#include "engine/text/TextLayout.hpp"
#include "game/Screens/MapState.hpp"
#include "game/Screens/ScoreScreen.hpp"
#include "game/objects/LevelTable.hpp"
#include "game/objects/StarRevealParticles.hpp"

using namespace gametest;
using Screens::ScoreScreen;

namespace {

// Stands in for a level game: what Replay starts.
class FakeLevelGame : public engine::State {};

// The board's 2 s drop at 60 frames a second. After 119 frames there is no count label yet; frame
// 120 creates it and takes the first step.
constexpr int kDropFrames = 120;

// One result and everything it must lead to. The first block is the input: the overlay's
// constructor values, the multiplier in force and the best already stored for that level.
struct Row {
    const char* what;
    int level;
    double base, stars, multiplier;
    double storedScore, storedStars;
    // expected
    double score;
    const char* badge;  // multiplier badge texture, or null
    int saves;
    double savedScore, savedStars;
    // Doubles as the star check: one burst per star from left to right, and five at the most, so 7
    // stars give the same list as 5.
    std::vector<double> burstXs;
    const char* boardLabel;  // null: first frame
    bool nextEnabled;
    const char* endSound;
    double nextLevel;
    // Back to 1 when the result has stars, otherwise the value the run started with.
    double multiplierAfter;
    const char* label;
};

// Owns the harness for one run and keeps the frame at which the overlay was added, so that trace
// lines can be timed relative to it.
class ScoreRun {
public:
    // The stored progress goes in with the harness options, before the boot. The multiplier and
    // level variables are set after it, as an earlier run may have left other values there. The
    // trace is cleared last, so that saves, volumes and sounds found in it belong to the overlay
    // under test.
    ScoreRun(int level, double storedScore, double storedStars, double multiplier, int scale = 1)
        : h(withProgress(progressFor(level, storedScore, storedStars), scale)) {
        EXPECT_TRUE(h.bootToMainMenu());
        h.runFrames(30);
        game = enter(h, std::make_shared<FakeLevelGame>());
        ZelvoAndroidApp::multiplier = multiplier;
        ZelvoAndroidApp::nextLevel = 1;
        ZelvoAndroidApp::currentLevel = 1;
        h.clearTrace();
    }
    static Progress progressFor(int level, double storedScore, double storedStars) {
        Progress p;
        p.unlockedUpTo = 20;
        p.flag = 20;
        // Levels count from 1 and the arrays from 0. A level outside 1 to 20 has no slot, so its
        // stored values are dropped instead of being written past the arrays.
        if (level >= 1 && level <= 20) {
            p.scores[level - 1] = storedScore;
            p.stars[level - 1] = storedStars;
        }
        p.scores[9] = level == 10 ? p.scores[9] : 200;  // another level's best, in the total
        return p;
    }
    // Set the multiplier before calling this: the score already includes it when the overlay is
    // returned. The frame is noted before the child is added, which makes the next frame number 1
    // for framesOf.
    std::shared_ptr<ScoreScreen> add(double base, double level, double stars) {
        auto s = std::make_shared<ScoreScreen>(base, level, stars);
        addedAt = h.frame();
        game->addChild(s);
        return s;
    }
    // Frames until the count-up of that score has ended (the end runs on the frame after the
    // last step).
    void runToEnd(double score) { h.runFrames(kDropFrames + static_cast<int>(score / 5)); }
    // Returned in child order, which is the order the expected x positions are listed in. The
    // pointers are borrowed from the screen and last only as long as its children do.
    std::vector<objects::StarRevealParticles*> bursts(ScoreScreen& s) {
        std::vector<objects::StarRevealParticles*> out;
        for (auto& c : s.children())
            if (auto* b = dynamic_cast<objects::StarRevealParticles*>(c.get())) out.push_back(b);
        return out;
    }
    // Frames (after the add) of the trace lines equal to "KIND DETAIL".
    std::vector<int> framesOf(const std::string& line) {
        // A trace line starts with its frame number, so the text after the first space is compared
        // and the number before it converted. With the overlay added at frame 500, "560 volume bgm
        // 0.5" yields 60.
        std::vector<int> out;
        for (const std::string& l : h.trace()) {
            auto sp = l.find(' ');
            if (l.substr(sp + 1) == line) out.push_back(std::stoi(l.substr(0, sp)) - static_cast<int>(addedAt));
        }
        return out;
    }

    GameHarness h;
    // Borrowed from the running application. Once Next or Replay has switched the state, the tests
    // only compare this address and do not follow it.
    FakeLevelGame* game = nullptr;
    // Holds the latest add, so with two overlays in one run it refers to the second.
    std::uint64_t addedAt = 0;
};

// Follows each row through the drop, the count-up, the end and the buttons' fade. The rows differ
// in what decides the outcome: stars decide the win, the sound, the next level and the multiplier,
// while points alone decide whether a new best is saved.
TEST(ScoreScreen, OutcomeTable) {
    const Row rows[] = {
        {"nothing", 3, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, {}, nullptr, false, "GameOverSfx", 1, 1, "0"},
        {"nothing, x2 kept", 3, 0, 0, 2, 0, 0, 0, "multiplierX2", 0, 0, 0, {}, nullptr, false, "GameOverSfx", 1, 2, "0"},
        {"three stars", 3, 300, 3, 1, 0, 0, 300, nullptr, 1, 300, 3, {97, 124, 150}, "three", true,
         "StarfishFoundSfx", 4, 1, "300"},
        {"five stars x3", 3, 500, 5, 3, 0, 0, 1500, "multiplierX3", 1, 1500, 5, {97, 124, 150, 177, 205}, "five",
         true, "StarfishFoundSfx", 4, 1, "1500"},
        {"five stars x1", 3, 500, 5, 1, 0, 0, 500, nullptr, 1, 500, 5, {97, 124, 150, 177, 205}, "five", true,
         "StarfishFoundSfx", 4, 1, "500"},
        {"five stars x2", 3, 500, 5, 2, 0, 0, 1000, "multiplierX2", 1, 1000, 5, {97, 124, 150, 177, 205}, "five",
         true, "StarfishFoundSfx", 4, 1, "1000"},
        {"nothing, x3 kept", 3, 0, 0, 3, 0, 0, 0, "multiplierX3", 0, 0, 0, {}, nullptr, false, "GameOverSfx", 1, 3,
         "0"},
        {"lower", 3, 200, 2, 1, 300, 3, 200, nullptr, 0, 300, 3, {97, 124}, "two", true, "StarfishFoundSfx", 4, 1,
         "200"},
        {"equal with more stars", 3, 300, 4, 1, 300, 1, 300, nullptr, 0, 300, 1, {97, 124, 150, 177}, "four", true,
         "StarfishFoundSfx", 4, 1, "300"},
        {"better with fewer stars", 3, 400, 1, 1, 300, 3, 400, nullptr, 1, 400, 1, {97}, "one", true,
         "StarfishFoundSfx", 4, 1, "400"},
        {"odd star count", 3, 100, 7, 1, 0, 0, 100, nullptr, 1, 100, 7, {97, 124, 150, 177, 205}, "five", true,
         "StarfishFoundSfx", 4, 1, "100"},
        {"level twenty", 20, 800, 4, 1, 0, 0, 800, nullptr, 1, 800, 4, {97, 124, 150, 177}, "four", true,
         "StarfishFoundSfx", 21, 1, "800"},
        {"points without stars", 20, 100, 0, 2, 0, 0, 200, "multiplierX2", 1, 200, 0, {}, nullptr, false,
         "GameOverSfx", 1, 2, "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new harness for each row, so no saved best, sound count or multiplier carries over
        // from the row before.
        ScoreRun run(r.level, r.storedScore, r.storedStars, r.multiplier);
        auto s = run.add(r.base, r.level, r.stars);
        // Base times multiplier, known before the first frame: 500 at x3 is 1500.
        EXPECT_EQ(s->score, r.score);
        run.h.runFrames(kDropFrames - 1);
        EXPECT_EQ(s->countLabel(), nullptr) << "still dropping";
        run.h.runFrames(1);
        ASSERT_NE(s->countLabel(), nullptr) << "landed";
        if (r.badge) {
            ASSERT_NE(s->multiplierBadge(), nullptr);
            EXPECT_EQ(s->multiplierBadge()->texture()->name, r.badge);
            EXPECT_EQ(s->multiplierBadge()->scaleX(), 0.5);
        } else {
            EXPECT_EQ(s->multiplierBadge(), nullptr);
        }
        // One step of 5 a frame from the landing frame on; the end on the frame after the last.
        const int steps = static_cast<int>(r.score / 5);
        // For 300 points there are 60 steps: "5" on frame 120, "300" on frame 179 and the end on
        // frame 180. A score of 0 has no steps and ends on the landing frame itself, so no more
        // frames are run for it.
        if (steps > 0) {
            EXPECT_EQ(s->countLabel()->text(), "5");
            run.h.runFrames(steps - 1);
            EXPECT_FALSE(s->countUpDone());
            EXPECT_EQ(s->countLabel()->text(), engine::formatNumber(r.score));
            run.h.runFrames(1);
        }
        ASSERT_TRUE(s->countUpDone());
        EXPECT_EQ(run.h.sound().playCount("CountingSfx"), static_cast<int>(r.score / 5));
        EXPECT_EQ(s->countLabel()->text(), r.label);
        // Only a strictly higher score is saved. An equal score with more stars changes nothing,
        // while a higher one with fewer stars replaces both values: 300 with 3 stars becomes 400
        // with 1.
        EXPECT_EQ(saves(run.h), r.saves);
        auto saved = savedRecord(run.h);
        // The level data in memory is checked for each row, the saved record only where a save is
        // expected.
        auto& store = objects::LevelData::getInstance();
        EXPECT_EQ(store.getLevelScore(r.level), r.savedScore);
        EXPECT_EQ(store.getLevelStars(r.level), r.savedStars);
        if (r.saves) {
            EXPECT_EQ(saved["score" + std::to_string(r.level)], r.savedScore);
            EXPECT_EQ(saved["starsCount" + std::to_string(r.level)], r.savedStars);
            // The total is this level's best plus the 200 that progressFor gave level 10. It would
            // not hold for a row about level 10 itself, where that 200 is left out.
            EXPECT_EQ(saved["score"], r.savedScore + 200);
            EXPECT_EQ(saved.size(), 62u) << "the next level and the multiplier are not saved";
            EXPECT_TRUE(run.h.logged("Score till Now is " + engine::formatNumber(r.savedScore + 200)));
        }
        std::vector<double> xs;
        for (auto* b : run.bursts(*s)) {
            xs.push_back(b->x());
            EXPECT_EQ(b->y(), 240);
            ASSERT_NE(b->particleSystem(), nullptr);
            EXPECT_TRUE(b->particleSystem()->isEmitting());
        }
        EXPECT_EQ(xs, r.burstXs);
        if (r.boardLabel) EXPECT_EQ(s->board()->currentLabel(), r.boardLabel);
        else EXPECT_EQ(s->board()->currentFrame(), 1);
        // Follows the stars, not the points: "points without stars" saves its 200 and still leaves
        // Next disabled.
        EXPECT_EQ(s->nextButton()->enabled(), r.nextEnabled);
        EXPECT_EQ(run.h.sound().playCount(r.endSound), 1);
        EXPECT_EQ(ZelvoAndroidApp::nextLevel, r.nextLevel);
        // An expected next level of 1 marks a row without a win, since winning level 1 would
        // already give 2. Without a win the current level stays at the 1 set by ScoreRun.
        EXPECT_EQ(ZelvoAndroidApp::currentLevel, r.nextLevel == 1 ? 1 : r.level);
        EXPECT_EQ(ZelvoAndroidApp::multiplier, r.multiplierAfter);
        // The buttons fade in over a second, whatever the result.
        run.h.runFrames(60);
        EXPECT_EQ(s->nextButton()->alpha(), 1);
        EXPECT_EQ(s->replayButton()->alpha(), 1);
        EXPECT_EQ(s->nextButton()->y(), 300);
        EXPECT_EQ(saves(run.h), r.saves) << "the end runs once";
    }
}

// Pins the child order, which decides what is drawn on top, and the positions before and after the
// drop.
TEST(ScoreScreen, BuildAndOrder) {
    ScoreRun run(5, 0, 0, 2);
    auto s = run.add(300, 5, 3);
    ASSERT_TRUE(s->built());
    ASSERT_EQ(s->numChildren(), 4u);
    auto* dim = dynamic_cast<engine::Image*>(s->childAt(0).get());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->texture()->name, "blacktransparentBg");
    EXPECT_EQ(dim->alpha(), 1);
    EXPECT_EQ(s->childAt(1).get(), s->nextButton());
    EXPECT_EQ(s->childAt(2).get(), s->replayButton());
    EXPECT_EQ(s->childAt(3).get(), s->board());
    for (auto* b : {s->nextButton(), s->replayButton()}) {
        EXPECT_EQ(b->alpha(), 0);
        EXPECT_EQ(b->scaleX(), 0.8);
        EXPECT_EQ(b->y(), 260);
    }
    EXPECT_EQ(s->nextButton()->x(), 70);
    // Mirrors Next about the stage: Next starts 70 from the left, and Replay, 100 wide at scale
    // 0.8, ends 70 from the right. That puts its x at 170.
    EXPECT_EQ(s->replayButton()->x(), 320 - 0.8 * 100 - 70);
    engine::Rect board = s->board()->boundsIn(nullptr);
    EXPECT_NEAR(board.y + board.height, 0, 1e-9) << "hangs above the stage";
    EXPECT_NEAR(board.x + board.width / 2, 160, 1e-9);
    run.h.runFrames(kDropFrames);
    // Measured again because the first rectangle is a copy from before the drop; the badge's x
    // below is derived from the landed position.
    board = s->board()->boundsIn(nullptr);
    EXPECT_NEAR(board.y + board.height / 2, 240, 1e-9) << "centred after its 2 s drop";
    // label and badge over the board, bursts on top
    ASSERT_EQ(s->numChildren(), 6u);
    EXPECT_EQ(s->childAt(4).get(), s->countLabel());
    EXPECT_EQ(s->childAt(5).get(), s->multiplierBadge());
    EXPECT_EQ(s->countLabel()->y(), 240);
    EXPECT_EQ(s->countLabel()->boxHeight(), 50);
    EXPECT_EQ(s->countLabel()->fontSize(), 22);
    EXPECT_EQ(s->countLabel()->color(), 0xFFF000u);
    EXPECT_TRUE(s->countLabel()->bold());
    EXPECT_EQ(s->multiplierBadge()->x(), board.x + board.width - 80);
    EXPECT_EQ(s->multiplierBadge()->y(), 240);
    // 300 points at x2 make 120 steps, so the end comes on frame 240 and these 200 frames run well
    // past it. The three stars then add three bursts on top of the six children.
    run.h.runFrames(200);
    ASSERT_TRUE(s->countUpDone());
    EXPECT_EQ(s->numChildren(), 6u + 3);
}

// The count's glyphs are rendered when the overlay is built, at the scale it is drawn at: drawn
// every frame, the count-up renders none of its own (1500 counts through the kerned ones too).
TEST(ScoreScreen, TheCountUpRendersNoGlyphAnew) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        ScoreRun run(3, 0, 0, 3, scale);
        SDL_Renderer* r = run.h.headless().target().renderer();
        // Draws after every single frame, so each text the label takes on is really rendered and
        // not just the last one.
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                run.h.runFrames(1);
                run.h.app().render(r);
            }
        };
        auto s = run.add(500, 3, 5);
        frames(kDropFrames - 1);
        ASSERT_EQ(s->countLabel(), nullptr);
        // Read on the last frame before the label exists, when the rest of the overlay has been
        // drawn 119 times. A glyph rendered during the count would therefore show up as a
        // difference.
        const auto before = engine::text::detail::glyphsRendered();
        // One landing frame and 300 steps of 5 bring the run to frame 420, where the count-up to
        // 1500 is done.
        frames(1 + static_cast<int>(s->score / 5));
        ASSERT_TRUE(s->countUpDone());
        EXPECT_EQ(s->countLabel()->text(), "1500");
        // Rules out a pass for the wrong reason: a label drawn some other way would leave the
        // glyph counter unchanged too.
        EXPECT_TRUE(s->countLabel()->drawsGlyphs());
        EXPECT_EQ(engine::text::detail::glyphsRendered(), before);
    }
}

// The fade: 0.5, 0.3, 0.1 and 0 at 1..4 s, "Time Is Up" at 5 s, whatever happens to the overlay.
TEST(ScoreScreen, MusicFadeRunsOnAfterNextOrReplay) {
    struct Case {
        const char* tap;  // null: stay
        int at;           // frame of the tap
        // The extra 0.7 comes from leaving the overlay. Its place follows from the tap's frame: at
        // 150 it falls between the 0.3 of frame 120 and the 0.1 of frame 180, at 30 it comes
        // before them all.
        std::vector<std::string> volumes;
    };
    const Case cases[] = {
        {nullptr, 0, {"volume bgm 0.5", "volume bgm 0.3", "volume bgm 0.1", "volume bgm 0"}},
        {"nextButton", 150, {"volume bgm 0.5", "volume bgm 0.3", "volume bgm 0.7", "volume bgm 0.1", "volume bgm 0"}},
        {"replayButton", 30, {"volume bgm 0.7", "volume bgm 0.5", "volume bgm 0.3", "volume bgm 0.1", "volume bgm 0"}},
    };
    // Gives Replay a state to start for level 5. The table outlives the harness, hence
    // restoreDefaults after the loop.
    objects::LevelTable::setGameFactory(5, [] { return std::make_shared<FakeLevelGame>(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tap ? c.tap : "stay");
        ScoreRun run(5, 0, 0, 1);
        run.add(100, 5, 1);
        if (c.tap) {
            // One frame short, because the tap itself takes a frame.
            run.h.runFrames(c.at - 1);
            ASSERT_TRUE(run.h.tapOn(c.tap));
        }
        // Tops the run up to 400 frames after the add, however many the tap case has used: after a
        // tap at 150, 250 are left. That passes the last fade event at 300.
        run.h.runFrames(400 - run.h.frame() + run.addedAt);
        EXPECT_EQ(run.h.events({"volume"}), c.volumes);
        for (int k = 0; k < 4; ++k) {
            std::ostringstream v;
            v << "volume bgm " << engine::formatNumber(ScoreScreen::kFadeVolumes[k]);
            EXPECT_EQ(run.framesOf(v.str()), std::vector<int>{60 * (k + 1)}) << v.str();
        }
        EXPECT_EQ(run.framesOf("log Time Is Up"), std::vector<int>{300});
        EXPECT_EQ(run.h.sound().volume("bgm"), 0);
    }
    objects::LevelTable::restoreDefaults();
}

// Early taps leave at once: nothing saved, no next level, the multiplier kept.
TEST(ScoreScreen, EarlyReplayOrNextLeavesWithoutTheResult) {
    objects::LevelTable::setGameFactory(5, [] { return std::make_shared<FakeLevelGame>(); });
    struct Case {
        const char* tap;
        int at;
        const char* state;
    };
    // Two taps during the drop and one during the count-up. 500 at x2 makes 200 steps, which would
    // end on frame 320, so a tap at 220 still comes before the result is settled.
    for (Case c : {Case{"replayButton", 30, "FakeLevelGame"}, Case{"nextButton", 60, "MapState"},
                   Case{"nextButton", kDropFrames + 100, "MapState"}}) {
        SCOPED_TRACE(std::string(c.tap) + " at " + std::to_string(c.at));
        ScoreRun run(5, 0, 0, 2);
        auto s = run.add(500, 5, 5);
        run.h.runFrames(c.at - 1);
        // Before the landing the buttons are fully transparent and yet must react to the tap that
        // follows.
        ASSERT_EQ(s->nextButton()->alpha(), c.at < kDropFrames ? 0 : s->nextButton()->alpha());
        ASSERT_TRUE(run.h.tapOn(c.tap));
        EXPECT_FALSE(s->countUpDone());
        run.h.runFrames(1);
        EXPECT_EQ(run.h.stateName(), c.state);
        EXPECT_NE(run.h.app().state(), run.game);
        // Runs far beyond frame 320, where the count-up would have ended, so a result still
        // arriving after the overlay was left would be caught by the checks below.
        run.h.runFrames(600);
        EXPECT_EQ(saves(run.h), 0);
        EXPECT_EQ(ZelvoAndroidApp::nextLevel, 1);
        EXPECT_EQ(ZelvoAndroidApp::multiplier, 2);
        EXPECT_EQ(objects::LevelData::getInstance().getLevelScore(5), 0);
        if (auto* map = run.h.state<Screens::MapState>()) {
            EXPECT_FALSE(map->waiting()) << "no walk";
            EXPECT_EQ(map->flagWalk(), nullptr);
        }
    }
    objects::LevelTable::restoreDefaults();
}

// Next and Replay stay reachable over the board and the count label once the count-up is done.
TEST(ScoreScreen, ButtonsAreTappableAtTheEnd) {
    objects::LevelTable::setGameFactory(7, [] { return std::make_shared<FakeLevelGame>(); });
    for (const char* which : {"nextButton", "replayButton"}) {
        ScoreRun run(7, 0, 0, 1);
        auto s = run.add(300, 7, 3);
        run.runToEnd(300);
        run.h.runFrames(60);
        ASSERT_TRUE(s->countUpDone());
        // The flag stands at the level just won, so the next map walks on.
        objects::LevelData::getInstance().unlockLevel(7);
        engine::Button* b = std::string(which) == "nextButton" ? s->nextButton() : s->replayButton();
        engine::Rect r = b->boundsIn(nullptr);
        // Taps a point on the stage, so the button has to win the hit test although the board and
        // the label come later in the child order.
        run.h.tap(r.x + r.width / 2, r.y + r.height / 2);
        run.h.runFrames(1);
        if (std::string(which) == "nextButton") {
            auto* map = run.h.state<Screens::MapState>();
            ASSERT_NE(map, nullptr);
            EXPECT_TRUE(map->waiting()) << "the flag walks on from level 7";
            EXPECT_EQ(ZelvoAndroidApp::nextLevel, 8);
        } else {
            EXPECT_EQ(run.h.stateName(), "FakeLevelGame");
            EXPECT_EQ(run.h.sound().volume("bgm"), 0.7);
            EXPECT_EQ(objects::LevelData::getInstance().getLevelScore(7), 300) << "the best stays";
            EXPECT_EQ(ZelvoAndroidApp::multiplier, 1) << "what the replay gets";
        }
        EXPECT_TRUE(run.h.events({"sound"}).back() != "sound ButtonSfx") << "no sound of its own";
    }
    objects::LevelTable::restoreDefaults();
}

TEST(ScoreScreen, NextIsDisabledWithoutStars) {
    ScoreRun run(3, 0, 0, 1);
    auto s = run.add(0, 3, 0);
    run.runToEnd(0);
    run.h.runFrames(60);
    ASSERT_FALSE(s->nextButton()->enabled());
    engine::Rect r = s->nextButton()->boundsIn(nullptr);
    // By now the button has faded in completely, so it is the disabled state that stops the tap
    // and not its transparency.
    run.h.tap(r.x + r.width / 2, r.y + r.height / 2);
    run.h.runFrames(2);
    EXPECT_EQ(run.h.app().state(), run.game);
}

// A level that is not a game's, or not built yet: nothing saved, no next level, Replay stays.
TEST(ScoreScreen, LevelsOffTheMapSaveNothing) {
    objects::LevelTable::setGameFactory(4, {});  // level 4's game not built
    // Below the range, above it, between two levels, and one real level whose game cannot be
    // started.
    for (double level : {0.0, 21.0, 2.5, 4.0}) {
        SCOPED_TRACE(level);
        ScoreRun run(4, 0, 0, 1);
        auto s = run.add(300, level, 3);
        run.runToEnd(300);
        ASSERT_TRUE(s->countUpDone());
        // Level 4 is a valid level even with an empty factory: its score is saved and level 5
        // comes next. Only Replay has nothing to start.
        const bool onMap = level == 4.0;
        EXPECT_EQ(saves(run.h), onMap ? 1 : 0);
        EXPECT_EQ(ZelvoAndroidApp::nextLevel, onMap ? 5 : 1);
        ASSERT_TRUE(run.h.tapOn("replayButton"));
        run.h.runFrames(2);
        EXPECT_EQ(run.h.app().state(), run.game) << "no game to replay";
        // Replay puts the music volume back even when no new game begins.
        EXPECT_EQ(run.h.sound().volume("bgm"), 0.7);
    }
    objects::LevelTable::restoreDefaults();
}

// One result per level game: a second overlay added over the first leaves, the first one counts.
TEST(ScoreScreen, ASecondResultOverTheFirstIsIgnored) {
    ScoreRun run(6, 0, 0, 1);
    auto first = run.add(300, 6, 3);
    run.h.runFrames(30);
    auto second = run.add(500, 6, 5);
    // The second overlay takes itself out as it is added. The test's own shared pointer keeps it
    // alive for the checks.
    EXPECT_FALSE(second->built());
    EXPECT_EQ(second->parent(), nullptr);
    // Reaches frame 430 of the first overlay. The second would have finished its 100 steps by
    // frame 250, so its sounds, save and fade would be visible in the counts below.
    run.h.runFrames(400);
    EXPECT_TRUE(first->countUpDone());
    EXPECT_FALSE(second->countUpDone());
    EXPECT_EQ(run.h.sound().playCount("CountingSfx"), 60);
    EXPECT_EQ(run.h.sound().playCount("StarfishFoundSfx"), 1);
    EXPECT_EQ(saves(run.h), 1);
    EXPECT_EQ(objects::LevelData::getInstance().getLevelScore(6), 300);
    EXPECT_EQ(run.h.events({"volume"}).size(), 4u) << "one fade";
    EXPECT_EQ(run.bursts(*first).size(), 3u);
}

// The next level lives in memory only: a win whose flag walk has not run is lost at a restart.
TEST(ScoreScreen, TheNextLevelIsNotSaved) {
    // Declared outside the block so that the directory outlives both harnesses. The first one is
    // destroyed at the end of the block, before the second opens the same save data.
    TempDir dir("zelvo-restart");
    {
        GameHarness::Options o;
        o.saveDir = dir.path();
        Progress p;
        p.unlockedUpTo = 3;
        p.flag = 3;
        o.savedDataJson = p.json();
        GameHarness h(o);
        ASSERT_TRUE(h.bootToMainMenu());
        auto* game = enter(h, std::make_shared<FakeLevelGame>());
        game->addChild(std::make_shared<ScoreScreen>(300, 3, 3));
        // 300 points end on frame 180, and this stops one frame later with the win saved and the
        // next level set.
        h.runFrames(kDropFrames + 61);
        ASSERT_EQ(ZelvoAndroidApp::nextLevel, 4);
        ASSERT_EQ(saves(h), 1);
        ASSERT_TRUE(h.tapOn("nextButton"));
        h.runFrames(30);  // the application ends during the map's wait
        ASSERT_EQ(h.stateName(), "MapState");
    }
    // No progress is passed in this time, so the boot has only what the first run left in the
    // directory.
    GameHarness::Options o;
    o.saveDir = dir.path();
    GameHarness h(o);
    ASSERT_TRUE(h.bootToMainMenu());
    EXPECT_EQ(ZelvoAndroidApp::nextLevel, 1);
    auto* map = enter(h, std::make_shared<Screens::MapState>());
    EXPECT_FALSE(map->waiting());
    EXPECT_FALSE(map->levelButton(4)->enabled()) << "still locked";
    EXPECT_TRUE(map->levelButton(3)->enabled());
    EXPECT_EQ(map->levelButton(3)->upState()->name, "levelBtnDown");
    EXPECT_EQ(objects::LevelData::getInstance().getLevelScore(3), 300) << "the best score was kept";
}

}  // namespace
