// The title screen and the how-to-play pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "engine/timeline/Clip.hpp"
#include "game/Screens/IntroTipsSceen.hpp"
#include "game/Screens/MainMenu.hpp"
#include "game/Screens/ToolsScreen.hpp"
#include "tests/game/support/GameHarness.hpp"

namespace {

using gametest::GameHarness;

// Frames (as the trace numbers them) of the lines "KIND DETAIL".
std::vector<std::uint64_t> framesOf(const GameHarness& h, const std::string& what) {
    std::vector<std::uint64_t> out;
    for (const auto& line : h.trace()) {
        auto sp = line.find(' ');
        if (line.substr(sp + 1) == what) out.push_back(std::stoull(line.substr(0, sp)));
    }
    return out;
}

const char* kProgress = R"({"level_1_unlocked": true, "level_2_unlocked": true, "level_3_unlocked": true,
                             "score1": 500, "starsCount1": 5, "score2": 300, "starsCount2": 3,
                             "flag": 3, "score": 800})";

TEST(Title, StartAndExitGrowInWithASwooshEachAndTheProgressIsLoaded) {
    GameHarness::Options o;
    o.savedDataJson = kProgress;
    GameHarness h(o);
    ASSERT_TRUE(h.bootToMainMenu());
    const std::uint64_t entry = h.frame();
    auto* menu = h.state<Screens::MainMenu>();
    ASSERT_NE(menu, nullptr);

    // The progress was read on entry.
    auto& data = objects::LevelData::getInstance();
    EXPECT_TRUE(data.isLevelUnlocked(3));
    EXPECT_EQ(data.flagLocation(), 3);
    EXPECT_EQ(data.getScore(), 800);

    // Layout: both in the middle, Exit 70 below Start; the settings button hidden beneath Exit.
    EXPECT_EQ(menu->startGame->x(), 160);
    EXPECT_EQ(menu->startGame->y(), 240);
    EXPECT_EQ(menu->exitGame->y(), 310);
    EXPECT_EQ(menu->settScreen->y(), 310);
    EXPECT_FALSE(menu->settScreen->visible());
    EXPECT_LT(menu->childIndex(menu->settScreen.get()), menu->childIndex(menu->exitGame.get()));
    EXPECT_EQ(menu->childIndex(menu->bg.get()), 0);
    EXPECT_TRUE(menu->bg->isPlaying());
    EXPECT_EQ(menu->bg->assetId(), "IntroScreen");

    // The overlay is shown at the top-right corner.
    auto& tools = h.tools();
    EXPECT_TRUE(tools.visible());
    EXPECT_DOUBLE_EQ(tools.x(), 320 - tools.width());
    EXPECT_EQ(tools.y(), 0);

    // From-tweens: nothing of either shows at first, Exit not during its delay either.
    for (auto* b : {menu->startGame.get(), menu->exitGame.get()}) {
        EXPECT_EQ(b->scaleX(), 0);
        EXPECT_EQ(b->scaleY(), 0);
        EXPECT_EQ(b->alpha(), 0);
    }
    h.runFrames(17);  // 17 ticks: Exit still waits
    EXPECT_EQ(menu->exitGame->scaleX(), 0);
    EXPECT_GT(menu->startGame->scaleX(), 0.5);
    h.runFrames(25);  // 42 ticks = 0.7 s: Start has grown
    EXPECT_DOUBLE_EQ(menu->startGame->scaleX(), 1);
    EXPECT_DOUBLE_EQ(menu->startGame->alpha(), 1);
    EXPECT_LT(menu->exitGame->scaleX(), 1.5);
    h.runFrames(18);  // 60 ticks = 1.0 s: Exit too
    EXPECT_DOUBLE_EQ(menu->exitGame->scaleX(), 1);
    EXPECT_DOUBLE_EQ(menu->exitGame->scaleY(), 1);

    // A swoosh when each tween starts: the first frame after entry, and 0.3 s later.
    EXPECT_EQ(framesOf(h, "sound SwooshSfx"), (std::vector<std::uint64_t>{entry + 1, entry + 18}));
    EXPECT_EQ(h.sound().playCount("ButtonSfx"), 0);
}

TEST(Title, TheElasticGrowthOvershootsOnItsWay) {
    GameHarness h;
    ASSERT_TRUE(h.bootToMainMenu());
    auto* menu = h.state<Screens::MainMenu>();
    double most = 0;
    for (int i = 0; i < 42; ++i) {
        h.runFrames(1);
        most = std::max(most, menu->startGame->scaleX());
    }
    EXPECT_GT(most, 1.05);  // elastic ease-out, amplitude 1, period 0.5
    EXPECT_DOUBLE_EQ(menu->startGame->scaleX(), 1);
}

struct TitleTap {
    const char* what;
    int ticks;        // after the title came
    double x, y;
    bool exits;
    const char* state;  // afterwards
    int buttonSfx;
    friend void PrintTo(const TitleTap& t, std::ostream* os) { *os << t.what; }
};

class TitleTaps : public ::testing::TestWithParam<TitleTap> {};

TEST_P(TitleTaps, WhileTheButtonsGrowIn) {
    const TitleTap c = GetParam();
    GameHarness::Options o;
    o.savedDataJson = kProgress;
    GameHarness h(o);
    ASSERT_TRUE(h.bootToMainMenu());
    h.runFrames(c.ticks - 1);
    h.sound().clearEvents();
    h.tap(c.x, c.y);
    h.runFrames(3);
    EXPECT_EQ(h.app().exitRequested(), c.exits);
    EXPECT_EQ(h.platform().exitCalls(), c.exits ? 1 : 0);
    EXPECT_EQ(h.stateName(), c.state);
    EXPECT_EQ(h.sound().playCount("ButtonSfx"), c.buttonSfx);
    if (c.exits) {
        EXPECT_TRUE(h.sound().events().empty()) << "Exit quits without a sound";
    }
    EXPECT_EQ(h.count("save"), 0);
    EXPECT_EQ(gametest::readFile(h.savedDataPath()), kProgress);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TitleTaps,
    ::testing::Values(TitleTap{"Exit while it grows (0.5 s) quits", 30, 160, 310, true, "MainMenu", 0},
                      TitleTap{"Exit when grown quits", 90, 160, 310, true, "MainMenu", 0},
                      TitleTap{"Exit's place in its delay (0.1 s) is nothing", 6, 160, 310, false, "MainMenu", 0},
                      TitleTap{"Start while it grows (0.1 s) starts the pages", 6, 160, 240, false, "IntroTipsSceen", 1},
                      TitleTap{"Start when grown", 90, 160, 240, false, "IntroTipsSceen", 1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Built and pressed through without an application (as a tool or a test may hold them): every
// step that needs one is skipped, none dereferences a missing one.
TEST(TitleAndPages, RunWithoutAnApplication) {
    ASSERT_EQ(engine::Application::instance(), nullptr);
    auto menu = std::make_shared<Screens::MainMenu>();
    menu->initialize();
    menu->startGameFunction();
    menu->exitG();
    auto pages = std::make_shared<Screens::IntroTipsSceen>();
    pages->initialize();
    pages->onNextClicked();
    pages->onNextClicked();
    ASSERT_NE(pages->startBtn, nullptr);
    pages->runGame();
}

TEST(Pages, ThreePagesThenTheMapWithoutASound) {
    GameHarness::Options o;
    o.savedDataJson = kProgress;  // levels unlocked: the pages come all the same
    GameHarness h(o);
    ASSERT_TRUE(h.bootToTitle());
    ASSERT_TRUE(h.tapOn("startGame"));
    ASSERT_EQ(h.stateName(), "IntroTipsSceen");
    h.sound().clearEvents();
    auto* pages = h.state<Screens::IntroTipsSceen>();
    ASSERT_NE(pages, nullptr);
    EXPECT_FALSE(h.tools().visible());
    EXPECT_DOUBLE_EQ(h.tools().x(), 320 - h.tools().width());
    EXPECT_EQ(pages->btnsCounter, 1);
    EXPECT_EQ(pages->bg->assetId(), "IntroTips");
    EXPECT_EQ(pages->bg->currentFrame(), 1);
    EXPECT_FALSE(pages->bg->isPlaying());
    EXPECT_EQ(pages->nextBtn->x(), 160);
    EXPECT_EQ(pages->nextBtn->y(), 360);
    EXPECT_GT(pages->childIndex(pages->nextBtn.get()), pages->childIndex(pages->bg.get()));
    h.runFrames(30);
    EXPECT_EQ(pages->bg->currentFrame(), 1);  // page 1 stays

    h.tap(160, 360);
    EXPECT_EQ(pages->btnsCounter, 2);
    EXPECT_EQ(pages->bg->currentFrame(), pages->bg->data().resolveFrame("two"));
    EXPECT_EQ(pages->bg->currentLabel(), "two");
    h.tap(160, 360);
    EXPECT_EQ(pages->btnsCounter, 3);
    EXPECT_EQ(pages->bg->currentLabel(), "three");
    EXPECT_FALSE(pages->nextBtn->visible());
    EXPECT_FALSE(pages->nextBtn->hasEventListener(engine::events::kTriggered));
    ASSERT_NE(pages->startBtn, nullptr);
    EXPECT_EQ(pages->startBtn->x(), 160);
    EXPECT_EQ(pages->startBtn->y(), 360);
    EXPECT_EQ(h.find("nextBtn"), nullptr);
    h.runFrames(20);
    EXPECT_EQ(h.stateName(), "IntroTipsSceen");

    EXPECT_TRUE(h.sound().events().empty()) << "the pages are silent";

    // The hidden Next takes nothing: the tap there is the start button's, and it is silent too.
    h.tap(160, 360);
    EXPECT_EQ(h.stateName(), "MapState");
    EXPECT_TRUE(h.sound().plays().empty());
    EXPECT_EQ(h.count("save"), 0);
}

TEST(Pages, EveryStartShowsTheThreePagesAgain) {
    GameHarness h;
    ASSERT_TRUE(h.bootToTitle());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(h.tapOn("startGame"));
        ASSERT_EQ(h.stateName(), "IntroTipsSceen");
        EXPECT_EQ(h.state<Screens::IntroTipsSceen>()->bg->currentFrame(), 1);
        // Back to the title through a fresh main menu, as the final screen does it.
        h.app().setState(std::make_shared<Screens::MainMenu>());
        h.runFrames(61);
        ASSERT_EQ(h.stateName(), "MainMenu");
        EXPECT_TRUE(h.tools().visible());
    }
    EXPECT_EQ(h.events({"state"}), (std::vector<std::string>{"state MainMenu", "state IntroTipsSceen", "state MainMenu",
                                                               "state IntroTipsSceen", "state MainMenu"}));
}

}  // namespace
