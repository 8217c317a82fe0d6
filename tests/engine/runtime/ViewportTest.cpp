/*
 * Tests how the stage is fitted to an output and how input and time are brought into the engine.
 * The stage is 320x480 units stretched over whatever pixel size the output has, each axis on its
 * own, and touches go back through the same stretch. HeadlessApp runs real frames without a
 * window, so button hits and screenshots can be checked end to end. Key code mapping and the frame
 * pacer, which decides how many frames are due at a given counter value, are tested with plain
 * calls.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/core/FrameClock.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Image.hpp"
#include "engine/runtime/Headless.hpp"
#include "engine/runtime/Keys.hpp"
#include "engine/runtime/Pacer.hpp"
#include "engine/runtime/Viewport.hpp"

namespace engine {
namespace {

struct ScaleCase {
    int w, h, scale;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) {
        *os << c.w << 'x' << c.h << " draws at " << c.scale << 'x';
    }
};
class ScaleRule : public ::testing::TestWithParam<ScaleCase> {};
TEST_P(ScaleRule, TwoFrom640x960Up) {
    // Scale 2 needs both sides to be large enough: 639x960 and 640x959 each miss by one pixel and
    // stay at 1, as does 2000x900 with its low height.
    EXPECT_EQ(scaleFactorFor(GetParam().w, GetParam().h), GetParam().scale);
}
INSTANTIATE_TEST_SUITE_P(Cases, ScaleRule,
                         ::testing::Values(ScaleCase{320, 480, 1}, ScaleCase{639, 960, 1},
                                           ScaleCase{640, 959, 1}, ScaleCase{640, 960, 2},
                                           ScaleCase{1080, 1920, 2}, ScaleCase{960, 640, 1},
                                           ScaleCase{2000, 900, 1}, ScaleCase{0, 0, 1}));

TEST(Viewport, DefaultWindowFitsTheDesktop) {
    auto s = defaultWindowSize(2, {1920, 1080});
    EXPECT_LE(s.height, 1080);
    EXPECT_EQ(s.height, 960);
    // The wanted 640x960 is too high for 900, so the width shrinks with it: 640 * 900 / 960 = 600.
    s = defaultWindowSize(2, {1920, 900});
    EXPECT_EQ(s.height, 900);
    EXPECT_EQ(s.width, 600);  // aspect kept
    // A desktop size of zero sets no limit; the window gets the plain 320x480 of scale 1.
    s = defaultWindowSize(1, {0, 0});
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 480);
}

TEST(Viewport, StretchWithoutKeepingAspect) {
    // The axes stretch differently: 1080 / 320 = 3.375 and 1920 / 480 = 4. The middle pixel (540,
    // 960) is therefore stage (160, 240), and converting back must give the same pixel.
    Viewport v{320, 480, 1080, 1920};
    EXPECT_DOUBLE_EQ(v.scaleX(), 3.375);
    EXPECT_DOUBLE_EQ(v.scaleY(), 4);
    Point p = v.toStage(540, 960);
    EXPECT_DOUBLE_EQ(p.x, 160);
    EXPECT_DOUBLE_EQ(p.y, 240);
    Point q = v.toPixels(p.x, p.y);
    EXPECT_DOUBLE_EQ(q.x, 540);
    EXPECT_DOUBLE_EQ(q.y, 960);
}

// A window twice as wide as the stage but as high: a touch in pixels lands where the stretched
// picture shows the button, not where the pixel numbers would put it on the stage.
TEST(Viewport, TouchesMapBackThroughTheStretch) {
    // The main frame clock outlives a single test, so calls left over from an earlier one are
    // cleared first.
    FrameClock::main().purge();
    HeadlessApp::Options o;
    o.pixelWidth = 640;
    o.pixelHeight = 480;
    HeadlessApp run(o);
    Application& app = run.app();
    auto state = std::make_shared<State>();
    auto button = std::make_shared<Button>(Texture::empty(40, 40));
    button->setPosition(200, 100);  // covers stage x 200..240, pixels 400..480
    state->addChild(button);
    int triggered = 0;
    button->addEventListener(events::kTriggered, [&](Event&) { ++triggered; });
    app.setState(state);
    // One frame runs first so that the new state is in place before any touch is sent.
    run.runFrames(1);

    // Pixel x 420 is stage 420 / 2 = 210, inside 200..240; y is not stretched, so 110 lies inside
    // 100..140.
    app.postPixelTouch(TouchPhase::Began, 420, 110);
    app.postPixelTouch(TouchPhase::Ended, 420, 110);
    run.runFrames(1);
    EXPECT_EQ(triggered, 1);

    app.postPixelTouch(TouchPhase::Began, 220, 110);  // stage x 110: beside the button
    app.postPixelTouch(TouchPhase::Ended, 220, 110);
    run.runFrames(1);
    EXPECT_EQ(triggered, 1);
}

SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
    // Converting to RGBA32 first fixes the byte order as red, green, blue, alpha on any machine,
    // whatever format the PNG was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Rows are stepped by pitch, which is in bytes and may include padding, not by width times
    // four.
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    SDL_Color c{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    return c;
}

// The picture is the stage stretched over the whole output, and a screenshot has the output's
// pixel size.
TEST(Viewport, ScreenshotIsTheStretchedStage) {
    FrameClock::main().purge();
    HeadlessApp::Options o;
    o.pixelWidth = 640;
    o.pixelHeight = 480;
    HeadlessApp run(o);
    auto state = std::make_shared<State>();
    auto quad = std::make_shared<Quad>(160, 240, 0xFF0000);  // the top-left quarter
    state->addChild(quad);
    run.app().setState(state);
    run.runFrames(1);
    const std::string path =
        (std::filesystem::path(ZELVO_BINARY_DIR) / "runtime_stretch_shot.png").string();
    std::string error;
    ASSERT_TRUE(run.screenshot(path, &error)) << error;
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 480);
    // The 160x240 quad covers pixels 0..320 by 0..240, as only x is doubled. The three samples lie
    // inside it, just right of it and just below it.
    SDL_Color in = pixelAt(png, 300, 200), out = pixelAt(png, 340, 200), below = pixelAt(png, 100, 260);
    EXPECT_EQ(in.r, 255);
    EXPECT_EQ(in.g, 0);
    EXPECT_EQ(out.r, 0);  // past stage x 160 = pixel 320
    EXPECT_EQ(below.r, 0);
    SDL_FreeSurface(png);
    std::filesystem::remove(path);
}

TEST(Viewport, AppLayerMeasuresDevicePixels) {
    HeadlessApp::Options o;
    o.scale = 2;
    HeadlessApp run(o);
    EXPECT_EQ(run.app().nativeWidth(), 640);
    EXPECT_EQ(run.app().nativeHeight(), 960);
    // The quad is sized in device pixels, 640x960, yet its bounds come out as 320x480 stage units,
    // so the app layer must shrink its children by the scale of 2.
    auto cover = std::make_shared<Quad>(run.app().nativeWidth(), run.app().nativeHeight());
    run.app().appLayer().addChild(cover);
    Rect b = cover->boundsIn(nullptr);
    EXPECT_DOUBLE_EQ(b.width, 320);
    EXPECT_DOUBLE_EQ(b.height, 480);
}

TEST(Keys, SdlKeysMapToRuntimeCodes) {
    // Android's back key and Escape share one code, which lets a desktop keyboard stand in for the
    // back button.
    EXPECT_EQ(keyCodeFromSdl(SDLK_AC_BACK), 16777238);
    EXPECT_EQ(keyCodeFromSdl(SDLK_ESCAPE), 16777238);
    EXPECT_EQ(keyCodeFromSdl(SDLK_a), 'A');
    EXPECT_EQ(keyCodeFromSdl(SDLK_z), 'Z');
    EXPECT_EQ(keyCodeFromSdl(SDLK_7), '7');
    EXPECT_EQ(keyCodeFromSdl(SDLK_RETURN), keys::kEnter);
    EXPECT_EQ(keyCodeFromSdl(SDLK_LEFT), keys::kLeft);
    EXPECT_EQ(keyCodeFromSdl(SDLK_F12), keys::kF1 + 11);
    // A key without a mapping gives 0.
    EXPECT_EQ(keyCodeFromSdl(SDLK_CAPSLOCK), 0);
}

TEST(Pacer, SixtyFramesASecondWithoutDrift) {
    const std::uint64_t f = 1000000007;  // a counter frequency 60 does not divide
    FramePacer p(f, 0, 4);
    EXPECT_EQ(p.take(0), 1);       // the first frame is due at once
    EXPECT_EQ(p.take(f / 120), 0);  // half a frame later: nothing
    std::uint64_t total = 1;
    // Multiplying before dividing keeps the rounding from adding up: step 1 is 16666666 counts,
    // and step 600 is exactly 10000000070. With the frame at time 0 that makes 601.
    for (std::uint64_t t = 1; t <= 600; ++t) total += p.take(t * f / 60);
    EXPECT_EQ(total, 601u);  // exactly 60 a second over ten seconds
    EXPECT_EQ(p.framesRun(), 601u);
}

TEST(Pacer, LateLoopRunsAFewStepsThenDropsTheBacklog) {
    const std::uint64_t f = 6000;  // 100 counts a frame
    FramePacer p(f, 0, 4);
    EXPECT_EQ(p.take(0), 1);
    EXPECT_EQ(p.take(250), 2);      // two frames late: both run
    // The limit of 4 given to the constructor caps one call. The remaining backlog is dropped, so
    // asking again at the same time gives 0 and the next frame is due one period later, at 100000
    // + 100.
    EXPECT_EQ(p.take(100000), 4);  // a long stall: four, not a thousand
    EXPECT_EQ(p.take(100000), 0);
    EXPECT_EQ(p.nextDue(), 100100u);
    EXPECT_EQ(p.take(100100), 1);
}

}  // namespace
}  // namespace engine
