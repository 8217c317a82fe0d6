/*
 * Puts the map, score and final screens through one headless app in turn, with the global asset
 * holders emptied and a log sink collecting debug lines. State checks run between the screens, and
 * the collected lines are searched once the app is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../support/GameHarness.hpp"
#include "engine/runtime/Headless.hpp"
#include "game/Screens/FinalScoreScreen.hpp"
#include "game/Screens/MapState.hpp"
#include "game/Screens/ScoreScreen.hpp"
#include "game/objects/StarRevealParticles.hpp"

using namespace gametest;

namespace {

// A bare parent for the score screen, which is added as a child rather than set as a state.
class EmptyState : public engine::State {};

// Nothing loaded at all (no convertor, no asset manager, no particle files): every screen still
// builds and runs; each missing name is logged once per ask.
TEST(NoAssets, ScreensBuildAndRunOnPlaceholders) {
    TempDir save("zelvo-noassets");
    resetGameGlobals(save.path());
    ZelvoAndroidApp::kavo.reset();
    ZelvoAndroidApp::assetManager.reset();
    objects::StarRevealParticles::clearCache();
    std::vector<std::string> log;
    auto sink = engine::debuglog::addSink([&](const std::string& l) { log.push_back(l); });
    {
        // The inner scope destroys the app before the sink is removed, so lines logged during
        // teardown are still collected.
        engine::HeadlessApp headless;
        auto& app = headless.app();
        app.setAssetsDir(save.path());  // no particle files there
        ZelvoAndroidApp::nextLevel = 2;
        app.setState(std::make_shared<Screens::MapState>());
        headless.runFrames(50 + 121);
        auto* map = dynamic_cast<Screens::MapState*>(app.state());
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->levelButton(2)->enabled()) << "the walk ran on placeholders";
        EXPECT_EQ(map->revealParticle()->particleSystem(), nullptr);

        auto game = std::make_shared<EmptyState>();
        app.setState(game);
        // One frame puts the new state in place before it gets a child.
        headless.runFrames(1);
        auto score = std::make_shared<Screens::ScoreScreen>(300, 2, 3);
        game->addChild(score);
        // 120 frames for the board drop, then the count-up at 5 points a frame: 300 / 5 = 60, plus
        // one.
        headless.runFrames(120 + 61);
        EXPECT_TRUE(score->countUpDone());

        ZelvoAndroidApp::finalScoreReached = false;
        app.setState(std::make_shared<Screens::FinalScoreScreen>());
        headless.runFrames(60);
        EXPECT_EQ(app.stateName(), "FinalScoreScreen");
    }
    engine::debuglog::removeSink(sink);
    // Matches whole lines exactly; repeats do not matter.
    auto has = [&](const std::string& l) { return std::find(log.begin(), log.end(), l) != log.end(); };
    EXPECT_TRUE(has("missing clip MapBg"));
    EXPECT_TRUE(has("missing texture levelBtnUp"));
    EXPECT_TRUE(has("missing clip scoreBoard"));
    EXPECT_TRUE(has("missing clip finalscreenBg"));
    EXPECT_TRUE(has("StarRevealParticles: no particle system to explode"));
    resetGameGlobals("");
    ZelvoAndroidApp::releaseStatics();
    objects::StarRevealParticles::clearCache();
}

}  // namespace
