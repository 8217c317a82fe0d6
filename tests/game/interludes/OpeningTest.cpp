// The tip-board opening in both timings and the interlude result in all its forms, on a plain
// host screen over the real baked assets.
#include "InterludeFixture.hpp"

#include "engine/timeline/Clip.hpp"
#include "engine/tween/Tween.hpp"
#include "game/objects/InterludeResult.hpp"
#include "game/objects/TipBoardOpening.hpp"

using namespace gametest;
using objects::InterludeResult;
using objects::TipBoardOpening;

namespace {

class BlankState : public engine::State {};

// A booted game showing a blank state with an empty host container on it.
struct HostRun {
    GameHarness h;
    std::shared_ptr<engine::Container> host = std::make_shared<engine::Container>();
    Clock clock;
    explicit HostRun(int scale = 1) : h(options(scale)) {
        EXPECT_TRUE(h.bootToMainMenu());
        auto* s = enter(h, std::make_shared<BlankState>());
        if (s) s->addChild(host);
        h.sound().clearEvents();
    }
    static GameHarness::Options options(int scale) {
        GameHarness::Options o;
        o.scale = scale;
        return o;
    }
    // Builds `make` in an input step, as every screen is built (in a tap's or a state's frame).
    template <class F>
    void buildNow(F make) {
        make();
        clock = {&h, h.frame() + 1};
        h.runFrames(1);
    }
};

struct TimingRow {
    TipBoardOpening::Timing timing;
    const char* label;
    double dim, drop, landing;
    engine::Point start;
    friend void PrintTo(const TimingRow& r, std::ostream* os) { *os << r.label; }
};

class OpeningTimings : public ::testing::TestWithParam<TimingRow> {};

TEST_P(OpeningTimings, DimDropLandStart) {
    const TimingRow& row = GetParam();
    HostRun r;
    int landings = 0, starts = 0;
    std::shared_ptr<TipBoardOpening> o;
    r.buildNow([&] {
        o = TipBoardOpening::begin(*r.host, row.label, row.timing, [&] { ++landings; }, [&] { ++starts; });
    });
    const auto& tip = o->levelTip();
    ASSERT_EQ(r.host->numChildren(), 2u);
    EXPECT_EQ(r.host->childAt(0), o->blackBg());
    EXPECT_EQ(r.host->childAt(1), tip);
    EXPECT_EQ(tip->currentLabel(), row.label);
    const double h = o->tipHeight();
    EXPECT_EQ(h, tip->height());

    // The dim layer: transparent until its delay, then at full strength at once.
    if (row.dim > 0) {
        r.clock.runTo(row.dim);
        EXPECT_EQ(o->blackBg()->alpha(), 0);
    }
    r.clock.runTo(row.dim + 1.0 / 60);
    EXPECT_EQ(o->blackBg()->alpha(), 1);

    // The board waits above the stage until the drop, which starts with the swoosh.
    r.clock.runTo(row.drop - 1.0 / 60);
    EXPECT_EQ(tip->y(), -(h + 50));
    EXPECT_EQ(tip->x(), 20);
    EXPECT_EQ(r.h.sound().playCount("SwooshSfx"), 0);
    r.clock.runTo(row.drop);
    EXPECT_EQ(r.h.sound().playCount("SwooshSfx"), 1) << "in the drop's first frame";
    r.clock.runTo(row.drop + 1.0 / 60);
    EXPECT_GT(tip->y(), -(h + 50));

    // Landing: the board centred, Start at its place at scale 0, the landing steps once.
    r.clock.runTo(row.landing - 1.0 / 60);
    EXPECT_EQ(landings, 0);
    EXPECT_EQ(o->startBtn()->parent(), nullptr);
    r.clock.runTo(row.landing);
    EXPECT_EQ(landings, 1);
    EXPECT_DOUBLE_EQ(tip->y(), (480 - h) / 2);
    ASSERT_EQ(o->startBtn()->parent(), r.host.get());
    EXPECT_EQ(r.host->childAt(r.host->numChildren() - 1), o->startBtn()) << "on top";
    EXPECT_EQ(o->startBtn()->x(), row.start.x);
    EXPECT_EQ(o->startBtn()->y(), row.start.y);
    EXPECT_EQ(o->startBtn()->scaleX(), 0);
    r.h.tap(row.start.x, row.start.y);  // scale 0: no area, the dim layer takes it
    EXPECT_EQ(starts, 0);

    // Start reacts while it still grows, once.
    r.clock.runTo(row.landing + 0.1);
    EXPECT_LT(o->startBtn()->scaleX(), 1);
    r.h.tap(row.start.x, row.start.y);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(o->blackBg()->parent(), nullptr);
    EXPECT_EQ(o->startBtn()->parent(), nullptr);
    r.h.tap(row.start.x, row.start.y);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(r.h.sound().playCount("SwooshSfx"), 1) << "no sound for Start";

    // The board rises to -H/2 and stays there, held, its nested clips running.
    r.clock.runTo(row.landing + 0.8);
    EXPECT_EQ(tip->y(), -240);
    EXPECT_EQ(tip->parent(), r.host.get());
    EXPECT_EQ(tip->currentLabel(), row.label);
    EXPECT_FALSE(tip->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Both, OpeningTimings,
    ::testing::Values(TimingRow{TipBoardOpening::Timing::Late, "devuvTF", 1.2, 1.4, 2.4, {160, 305}},
                      TimingRow{TipBoardOpening::Timing::Early, "matchTree", 0, 0.4, 1.4, {160, 285}}),
    [](const auto& info) { return std::string(info.param.label); });

// The tip board is held on every label a level screen asks for: its own timeline stays on that
// frame while its nested clips play on, and every frame has the same size.
TEST(TipBoard, HeldOnEachLabelWithItsNestedClipsRunning) {
    HostRun r;
    const char* labels[] = {"devuvTF", "devuvPuzzle", "matchPercentage", "matchTree", "yearEstablish", "lizard",
                            "goat", "eagle", "matchingPlace", "matchingFood", "reservations", "ques20Tip"};
    std::vector<std::shared_ptr<TipBoardOpening>> openings;
    std::vector<int> frames;
    r.buildNow([&] {
        for (const char* l : labels)
            openings.push_back(TipBoardOpening::begin(*r.host, l, TipBoardOpening::Timing::Late, {}, {}));
    });
    for (auto& o : openings) frames.push_back(o->levelTip()->currentFrame());
    EXPECT_EQ(std::set<int>(frames.begin(), frames.end()).size(), 12u) << "one frame per label";
    r.h.runFrames(100);
    for (size_t i = 0; i < openings.size(); ++i) {
        const auto& tip = openings[i]->levelTip();
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(tip->currentLabel(), labels[i]);
        EXPECT_EQ(tip->currentFrame(), frames[i]);
        EXPECT_FALSE(tip->isPlaying());
        EXPECT_EQ(openings[i]->tipHeight(), openings[0]->tipHeight());
        EXPECT_LE(openings[i]->tipHeight(), 240) << "raised to -240, the board leaves no strip in view";
        bool nestedPlaying = false;
        for (const auto& c : tip->children())
            if (auto* clip = dynamic_cast<engine::Clip*>(c.get())) nestedPlaying = nestedPlaying || clip->isPlaying();
        EXPECT_TRUE(nestedPlaying);
    }
    EXPECT_TRUE(objects::missingAssets().empty());
}

// In the early timing an interlude arrives already dimmed: the board drops while the screen still
// slides in, and moves with it.
TEST(TipBoard, EarlyTimingDropsDuringTheSlide) {
    HostRun r;
    std::shared_ptr<TipBoardOpening> o;
    int landings = 0;
    r.buildNow([&] {
        o = TipBoardOpening::begin(*r.host, "yearEstablish", TipBoardOpening::Timing::Early, [&] { ++landings; }, {});
        engine::Tween::from(r.host, 1, {{engine::Prop::X, 320}});
    });
    r.clock.runTo(0.05);
    EXPECT_EQ(o->blackBg()->alpha(), 1);
    r.clock.runTo(0.7);
    ASSERT_GT(r.host->x(), 0) << "still sliding";
    const engine::Rect b = o->levelTip()->boundsIn(nullptr);
    EXPECT_NEAR(b.x, r.host->x() + 20, 1e-9);
    EXPECT_GT(o->levelTip()->y(), o->waitingY()) << "dropping";
    r.clock.runTo(1.4 - 1.0 / 60);
    EXPECT_EQ(landings, 0);
    r.clock.runTo(1.4);
    EXPECT_EQ(landings, 1);
}

// The board takes no taps of its own: before Start they land on the dim layer under it.
TEST(TipBoard, TapsOnTheBoardLandOnTheDimLayer) {
    HostRun r;
    std::shared_ptr<TipBoardOpening> o;
    r.buildNow([&] { o = TipBoardOpening::begin(*r.host, "devuvTF", TipBoardOpening::Timing::Early, {}, {}); });
    r.clock.runTo(1.5);
    const engine::Rect b = o->levelTip()->boundsIn(nullptr);
    EXPECT_EQ(hitAt(r.h, b.x + 30, b.y + 30), o->blackBg().get());
}

// Every row of the result table, started from a multiplier of 3 so that "left as it was" and
// "set" can be told apart.
struct OutcomeRow {
    const char* name;
    bool graded;
    int count;  // graded: right tries; single: > 0 right
    std::vector<std::string> sounds;
    const char* clip;
    const char* label;
    double multiplier;
    friend void PrintTo(const OutcomeRow& r, std::ostream* os) { *os << r.name; }
};

class Outcomes : public StubGames, public ::testing::WithParamInterface<OutcomeRow> {};

TEST_P(Outcomes, SoundsClipMultiplierAndThePlayButton) {
    const OutcomeRow& row = GetParam();
    HostRun r;
    ZelvoAndroidApp::multiplier = 3;
    std::shared_ptr<InterludeResult> result;
    r.buildNow([&] {
        result = InterludeResult::create(*r.host, 7, InterludeResult::makePlayButton());
        if (row.graded)
            result->callCorrectGraded(row.count);
        else
            result->callCorrectSingle(row.count);
    });
    // The row's sounds, and the swoosh of the clip's growth, which starts in the same frame.
    std::vector<std::string> expected = row.sounds;
    expected.push_back("SwooshSfx");
    EXPECT_EQ(sorted(plays(r.h)), sorted(expected));
    EXPECT_EQ(ZelvoAndroidApp::multiplier, row.multiplier);
    const auto& clip = result->resultClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->assetId(), row.clip);
    if (row.label) {
        EXPECT_EQ(clip->currentLabel(), row.label);
        EXPECT_FALSE(clip->isPlaying());
    } else {
        EXPECT_TRUE(clip->isPlaying());
    }
    // Dim layer, clip, play button: the top three, in that order.
    const size_t n = r.host->numChildren();
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(r.host->childAt(0), result->dimLayer());
    EXPECT_EQ(r.host->childAt(1), clip);
    EXPECT_EQ(r.host->childAt(2), result->playBtn());
    EXPECT_EQ(clip->x(), 160);
    EXPECT_EQ(clip->y(), 240);

    r.clock.runTo(1.15);
    EXPECT_FALSE(result->playOffered());
    r.clock.runTo(1.2);
    EXPECT_TRUE(result->playOffered());
    EXPECT_DOUBLE_EQ(clip->scaleX(), 0.5);
    r.h.tap(160, 240 + result->playBtn()->height());
    r.h.runFrames(1);
    ASSERT_NE(r.h.state<StubLevelGame>(), nullptr);
    EXPECT_EQ(r.h.state<StubLevelGame>()->level, 7);
    EXPECT_EQ(ZelvoAndroidApp::multiplier, row.multiplier) << "handed on to the game";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Outcomes,
    ::testing::Values(
        OutcomeRow{"SingleRight", false, 2, {"CorrectSfx", "ClapCorrect"}, "CorrectClip", "double", 2},
        OutcomeRow{"SingleWrong", false, 0, {"WrongAnswer"}, "WrongClip", nullptr, 3},
        OutcomeRow{"ThreeRight", true, 3, {"ClapCorrect"}, "CorrectClip", "triple", 3},
        OutcomeRow{"TwoRight", true, 2, {"ClapCorrect"}, "CorrectClip", "double", 2},
        OutcomeRow{"OneRightLowersToOne", true, 1, {"ClapCorrect"}, "CorrectClip", "none", 1},
        OutcomeRow{"NoneRightLeavesIt", true, 0, {}, "WrongClip", nullptr, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The result clip comes out the same size on the stage at both asset scales, centred on the
// stage's middle.
TEST(InterludeResultScale, SameSizeAtBothScales) {
    engine::Rect sizes[2];
    for (int scale : {1, 2}) {
        HostRun r(scale);
        std::shared_ptr<InterludeResult> result;
        r.buildNow([&] {
            result = InterludeResult::create(*r.host, 2, InterludeResult::makePlayButton());
            result->callCorrectSingle(1);
        });
        r.clock.runTo(1.3);
        sizes[scale - 1] = result->resultClip()->boundsIn(nullptr);
        const engine::Rect& b = sizes[scale - 1];
        EXPECT_NEAR(b.x + b.width / 2, 160, 0.5) << "scale " << scale;
        EXPECT_NEAR(b.y + b.height / 2, 240, 0.5) << "scale " << scale;
    }
    EXPECT_NEAR(sizes[1].width, sizes[0].width, 0.5);
    EXPECT_NEAR(sizes[1].height, sizes[0].height, 0.5);
    EXPECT_GT(sizes[0].width, 150) << "shown at half the clip's drawn size";
    EXPECT_LT(sizes[0].width, 320);
}

}  // namespace
