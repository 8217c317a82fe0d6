// Level 1's province question, opened from the map of a first start (no saved record) and played
// through.
#include "InterludeFixture.hpp"

#include <map>
#include <set>

#include "engine/core/Random.hpp"
#include "engine/timeline/Clip.hpp"
#include "game/Screens/MapPuzzleScreen.hpp"

using namespace gametest;

namespace {

using Screens::MapPuzzleScreen;

// The map of a first start, level 1 opened by a tap on its button, the circles dealt by `seed`.
struct PuzzleRun {
    GameHarness h;
    MapPuzzleScreen* puzzle = nullptr;
    Clock clock;
    double startedAt = -1;

    explicit PuzzleRun(unsigned seed, double multiplier = 3, int scale = 1) : h(options(scale)) {
        EXPECT_TRUE(h.bootToMainMenu());
        auto* map = enter(h, std::make_shared<Screens::MapState>());
        ZelvoAndroidApp::multiplier = multiplier;
        engine::Random::shared().seed(seed);
        EXPECT_TRUE(h.tapOn("level1"));
        clock = {&h, h.frame()};
        if (map && map->numChildren())
            puzzle = dynamic_cast<MapPuzzleScreen*>(map->childAt(map->numChildren() - 1).get());
        h.sound().clearEvents();
    }
    static GameHarness::Options options(int scale) {
        GameHarness::Options o;
        o.scale = scale;
        return o;
    }
    void tapStart() {
        clock.runTo(2.5);
        startedAt = clock.seconds();
        h.tap(160, 305);
    }
    void runToAfterStart(double s) { clock.runTo(startedAt + s); }
    // Where circle k stands (its centre on the stage once the slide is over).
    engine::Point centre(int k) const { return {puzzle->circle(k)->x(), puzzle->circle(k)->y()}; }
};

// A seed for each place the right circle can be dealt to (left 50, middle 160, right 270).
std::map<double, unsigned> seedsByRightPlace() {
    std::map<double, unsigned> seeds;
    for (unsigned seed = 1; seed < 200 && seeds.size() < 3; ++seed) {
        engine::Random::shared().seed(seed);
        std::vector<double> xs = {50, 160, 270};
        MapPuzzleScreen::shuffleArrayPositions(xs);
        seeds.emplace(xs[0], seed);
    }
    return seeds;
}

using MapPuzzle = StubGames;

// Built inside the map's add: the country's map first, the three province circles on the bottom
// edge at scale 0 (left edge, centre, right edge, in a dealt order), the question right-aligned to
// x 230, then the opening above everything.
TEST_F(MapPuzzle, BuildsTheMapTheCirclesAndTheQuestion) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        PuzzleRun r(7, 3, scale);
        ASSERT_NE(r.puzzle, nullptr) << "level 1's button opens the province question";
        MapPuzzleScreen& p = *r.puzzle;
        EXPECT_TRUE(p.built());
        EXPECT_EQ(p.bg()->assetId(), "countryMapBg");
        EXPECT_TRUE(p.bg()->isPlaying());
        EXPECT_EQ(p.childIndex(p.bg().get()), 0);
        EXPECT_TRUE(objects::missingAssets().empty()) << *objects::missingAssets().begin();

        std::set<double> xs;
        const char* names[] = {"tilal", "rimal", "sahil"};
        for (int k = 1; k <= 3; ++k) {
            const auto& c = p.circle(k);
            EXPECT_EQ(c->name(), names[k - 1]);
            EXPECT_EQ(p.childIndex(c.get()), k);
            EXPECT_EQ(c->upState()->name, "puzzleChoice");
            EXPECT_EQ(c->downState()->name, "puzzleChoice");
            ASSERT_NE(c->thumb(), nullptr);
            EXPECT_EQ(c->thumb()->texture()->name, names[k - 1]) << "the picture bears the circle's name";
            EXPECT_FALSE(c->thumb()->touchable());
            EXPECT_EQ(c->scaleX(), 0);
            EXPECT_DOUBLE_EQ(c->y(), 480 - c->upState()->height() / 2);
            xs.insert(c->x());
        }
        const double w = p.circle(1)->upState()->width();
        EXPECT_EQ(xs, (std::set<double>{w / 2, 160, 320 - w / 2}));

        const auto& q = *p.questionText();
        EXPECT_EQ(p.childIndex(&q), 4);
        EXPECT_EQ(q.x(), 0);
        EXPECT_EQ(q.y(), 40);
        EXPECT_EQ(q.textSize(), 16);
        EXPECT_EQ(q.description()->style().color, 0u);
        const auto& layout = q.description()->currentLayout();
        ASSERT_FALSE(layout.lines.empty());
        for (const auto& line : layout.lines) EXPECT_NEAR(line.x + line.width, 230, 0.5) << "right-aligned to x 230";
        EXPECT_NE(q.text().find("وادي\u00a0الزَّيْتون"), std::string::npos) << "names the reserve";
        EXPECT_EQ(q.text().substr(q.text().size() - 2), "؟");

        EXPECT_EQ(p.childIndex(p.opening()->blackBg().get()), 5);
        EXPECT_EQ(p.childIndex(p.opening()->levelTip().get()), 6);
        EXPECT_EQ(p.opening()->levelTip()->currentLabel(), "devuvTF");
        EXPECT_EQ(p.playBtn()->parent(), nullptr) << "made, not added";
    }
}

// The right province is circle 1's wherever it is dealt: a tap on it selects it, doubles the
// multiplier with the right outcome, and the play button starts level 1's game.
TEST_F(MapPuzzle, CircleOneIsRightWhereverItStands) {
    const auto seeds = seedsByRightPlace();
    ASSERT_EQ(seeds.size(), 3u) << "the shuffle deals circle 1 to every place";
    for (const auto& [place, seed] : seeds) {
        SCOPED_TRACE("circle 1 at x " + std::to_string(place));
        PuzzleRun r(seed, 3);
        ASSERT_NE(r.puzzle, nullptr);
        r.tapStart();
        r.runToAfterStart(1.2);
        ASSERT_DOUBLE_EQ(r.centre(1).x, place == 50 ? r.puzzle->circle(1)->upState()->width() / 2
                                           : place == 270 ? 320 - r.puzzle->circle(1)->upState()->width() / 2
                                                          : 160);
        r.h.sound().clearEvents();
        r.h.tap(r.centre(1).x, r.centre(1).y);
        EXPECT_TRUE(r.puzzle->decided());
        EXPECT_EQ(sorted(plays(r.h)), (std::vector<std::string>{"ButtonSfx", "ClapCorrect", "CorrectSfx", "SwooshSfx"}));
        EXPECT_EQ(ZelvoAndroidApp::multiplier, 2);
        EXPECT_TRUE(r.puzzle->circle(1)->isSelected());
        EXPECT_EQ(r.puzzle->circle(1)->upState()->name, "puzzleChoiceSelected");
        const auto& clip = r.puzzle->result()->resultClip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->assetId(), "CorrectClip");
        EXPECT_EQ(clip->currentLabel(), "double");

        r.clock.runTo(r.clock.seconds() + 1.3);
        r.h.tap(160, 240 + r.puzzle->playBtn()->height());
        r.h.runFrames(1);
        auto* game = r.h.state<StubLevelGame>();
        ASSERT_NE(game, nullptr) << r.h.stateName();
        EXPECT_EQ(game->level, 1);
    }
}

// Either other province is wrong: the wrong outcome, the multiplier as it was, the tapped circle
// selected under the result; the play button leads to the same game.
TEST_F(MapPuzzle, OtherProvincesAreWrongAndLeaveTheMultiplier) {
    for (int k : {2, 3}) {
        for (double before : {1.0, 3.0}) {
            SCOPED_TRACE("circle " + std::to_string(k) + ", multiplier " + std::to_string(before));
            PuzzleRun r(11, before);
            ASSERT_NE(r.puzzle, nullptr);
            r.tapStart();
            r.runToAfterStart(1.9);
            r.h.sound().clearEvents();
            r.h.tap(r.centre(k).x, r.centre(k).y);
            EXPECT_EQ(sorted(plays(r.h)), (std::vector<std::string>{"ButtonSfx", "SwooshSfx", "WrongAnswer"}));
            EXPECT_EQ(ZelvoAndroidApp::multiplier, before);
            EXPECT_EQ(r.puzzle->result()->resultClip()->assetId(), "WrongClip");
            EXPECT_TRUE(r.puzzle->circle(k)->isSelected());
            EXPECT_FALSE(r.puzzle->circle(1)->isSelected());
            for (int other = 1; other <= 3; ++other)
                EXPECT_EQ(hitAt(r.h, r.centre(other).x, r.centre(other).y), r.puzzle->result()->dimLayer().get())
                    << "the result's dim layer covers circle " << other;

            r.clock.runTo(r.clock.seconds() + 1.3);
            r.h.tap(160, 240 + r.puzzle->playBtn()->height());
            r.h.runFrames(1);
            ASSERT_NE(r.h.state<StubLevelGame>(), nullptr);
            EXPECT_EQ(r.h.state<StubLevelGame>()->level, 1);
        }
    }
}

// Before Start every tap lands on the dim layer, also over a circle that already has its handler;
// after Start a circle takes taps only once it has begun to grow (circle 2 after 0.4 s, circle 3
// after 0.8 s); only the first tap decides.
TEST_F(MapPuzzle, TapsUnderTheDimLayerAndBeforeGrowthReachNothing) {
    PuzzleRun r(5, 3);
    ASSERT_NE(r.puzzle, nullptr);
    MapPuzzleScreen& p = *r.puzzle;
    for (double t : {1.1, 1.3, 2.42}) {
        r.clock.runTo(t);
        for (int k = 1; k <= 3; ++k) {
            const engine::Point c = r.centre(k);
            EXPECT_EQ(hitAt(r.h, c.x, c.y), p.opening()->blackBg().get()) << "circle " << k << " at " << t;
            r.h.tap(c.x, c.y);
        }
        r.h.tap(160, 60);
    }
    EXPECT_FALSE(p.decided());
    EXPECT_EQ(plays(r.h), std::vector<std::string>{"SwooshSfx"}) << "only the board's drop";

    r.tapStart();
    const struct {
        double after;
        int circle;
        bool found;
    } growth[] = {{0.05, 1, true}, {0.05, 2, false}, {0.38, 2, false}, {0.38, 3, false},
                  {0.45, 2, true}, {0.78, 3, false}};
    for (const auto& g : growth) {
        r.runToAfterStart(g.after);
        const engine::Point c = r.centre(g.circle);
        engine::DisplayObject* hit = hitAt(r.h, c.x, c.y);
        EXPECT_EQ(hit == p.circle(g.circle).get(), g.found) << "circle " << g.circle << " " << g.after << " s after Start";
        if (!g.found) r.h.tap(c.x, c.y);
    }
    EXPECT_FALSE(p.decided()) << "taps where a circle had not yet grown found nothing";

    r.runToAfterStart(0.85);
    r.h.sound().clearEvents();
    r.h.tap(r.centre(3).x, r.centre(3).y);  // wrong, as soon as it grows
    r.h.tap(r.centre(1).x, r.centre(1).y);  // then the right one
    r.runToAfterStart(3);
    r.h.tap(r.centre(1).x, r.centre(1).y);
    EXPECT_EQ(r.h.sound().playCount("ButtonSfx"), 1);
    EXPECT_EQ(r.h.sound().playCount("CorrectSfx"), 0);
    EXPECT_EQ(ZelvoAndroidApp::multiplier, 3);
    EXPECT_FALSE(p.circle(1)->isSelected());
    int clips = 0;
    for (const auto& c : p.children())
        if (auto* clip = dynamic_cast<engine::Clip*>(c.get()); clip && clip->assetId() == "WrongClip") ++clips;
    EXPECT_EQ(clips, 1) << "one result";
}

// The right circle's place is uniform over the three places: the first entry of the shared shuffle
// of three is each of them a third of the time.
TEST_F(MapPuzzle, TheRightCircleStandsAtEachPlaceAThirdOfTheTime) {
    engine::Random::shared().seed(2027);
    std::map<double, int> firsts;
    const int draws = 9000;
    for (int i = 0; i < draws; ++i) {
        std::vector<double> xs = {50, 160, 270};
        MapPuzzleScreen::shuffleArrayPositions(xs);
        ++firsts[xs[0]];
        EXPECT_EQ(std::set<double>(xs.begin(), xs.end()), (std::set<double>{50, 160, 270}));
    }
    ASSERT_EQ(firsts.size(), 3u);
    for (const auto& [x, n] : firsts) EXPECT_NEAR(n, draws / 3, 200) << "x " << x;
}

}  // namespace
