#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/core/FrameClock.hpp"
#include "engine/display/Button.hpp"
#include "engine/runtime/Keys.hpp"
#include "engine/runtime/Window.hpp"

namespace engine {
namespace {

// The SDL back end on SDL's dummy video driver: SDL events pushed into its queue come out as
// the runtime's touches and keys, through the stretch of the window.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        FrameClock::main().purge();
    }
    FakePlatform platform;
};

std::vector<ScriptCommand> waitFrames(int n) {
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Wait;
    c.frames = n;
    c.line = 1;
    return {c};
}

TEST_F(WindowTest, OpensStretchedAndPicksTheScale) {
    WindowDriver w;
    Application app(platform);
    WindowDriver::Options o;
    o.width = 640;
    o.height = 960;
    std::string error;
    ASSERT_TRUE(w.open(app, o, error)) << error;
    EXPECT_EQ(app.nativeWidth(), 640);
    EXPECT_EQ(app.nativeHeight(), 960);
    EXPECT_EQ(app.scaleFactor(), 2);
    EXPECT_DOUBLE_EQ(app.viewport().scaleX(), 2);
}

TEST_F(WindowTest, ScaleCanBeForced) {
    WindowDriver w;
    Application app(platform);
    WindowDriver::Options o;
    o.width = 1080;
    o.height = 1920;
    o.scale = 1;
    std::string error;
    ASSERT_TRUE(w.open(app, o, error)) << error;
    EXPECT_EQ(app.scaleFactor(), 1);
}

TEST_F(WindowTest, MouseFingerAndKeysBecomeTouchesAndKeyDown) {
    WindowDriver w;
    Application app(platform);
    WindowDriver::Options o;
    o.width = 640;   // twice the stage wide
    o.height = 480;  // as high as the stage
    std::string error;
    ASSERT_TRUE(w.open(app, o, error)) << error;

    auto state = std::make_shared<State>();
    auto byMouse = std::make_shared<Button>(Texture::empty(40, 40));
    byMouse->setPosition(200, 300);
    auto byFinger = std::make_shared<Button>(Texture::empty(40, 40));
    byFinger->setPosition(16, 24);
    state->addChild(byMouse);
    state->addChild(byFinger);
    int mouseTaps = 0, fingerTaps = 0;
    byMouse->addEventListener(events::kTriggered, [&](Event&) { ++mouseTaps; });
    byFinger->addEventListener(events::kTriggered, [&](Event&) { ++fingerTaps; });
    std::vector<int> keys;
    app.addEventListener(events::kKeyDown, [&](Event& e) { keys.push_back(e.keyCode); });
    app.setState(state);
    app.runFrame();

    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    SDL_Event e{};
    // Window (440, 310) = stage (220, 310): on byMouse.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 440;
    e.button.y = 310;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    // The mouse copy SDL makes of a finger is ignored: this would tap byMouse again.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    // A finger at 10% x 10% of the window = stage (32, 48): on byFinger.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.1f;
    f.tfinger.y = 0.1f;
    push(f);
    f.type = SDL_FINGERUP;
    push(f);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    push(k);
    k.key.keysym.sym = SDLK_AC_BACK;
    push(k);
    k.key.keysym.sym = SDLK_q;
    k.key.repeat = 1;  // auto-repeat is not a new key
    push(k);

    ScriptRunner script(waitFrames(2));
    ASSERT_TRUE(w.run(app, &script, error)) << error;
    EXPECT_EQ(mouseTaps, 1);
    EXPECT_EQ(fingerTaps, 1);
    EXPECT_EQ(keys, (std::vector<int>{keys::kBack, keys::kBack}));
}

TEST_F(WindowTest, ExitNowEndsTheLoop) {
    WindowDriver w;
    Application app(platform);
    WindowDriver::Options o;
    std::string error;
    ASSERT_TRUE(w.open(app, o, error)) << error;
    FrameClock::main().delayCall([&] { app.exitNow(); }, 3.0 / 60);
    ASSERT_TRUE(w.run(app, nullptr, error));
    EXPECT_TRUE(app.exitRequested());
    EXPECT_EQ(app.frameCount(), 3u);
}

}  // namespace
}  // namespace engine
