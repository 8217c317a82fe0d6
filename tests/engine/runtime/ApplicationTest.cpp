#include <gtest/gtest.h>

#include <sstream>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/FrameClock.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Image.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/runtime/Headless.hpp"
#include "engine/runtime/Keys.hpp"
#include "engine/runtime/Trace.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
namespace {

// The clock and the tween manager are the run's globals: every test starts with them empty.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::main().purge();
        TweenManager::main().killAll();
    }
    void TearDown() override {
        FrameClock::main().purge();
        TweenManager::main().killAll();
        Trace::close();
    }
    HeadlessApp run;
    Application& app = run.app();
    std::vector<std::string> seen;
};

struct LoggingState : State {
    explicit LoggingState(std::vector<std::string>& log, std::string tag = "S")
        : log_(log), tag_(std::move(tag)) {}
    void initialize() override {
        State::initialize();
        auto* app = Application::instance();
        log_.push_back(tag_ + ".initialize onStage=" + std::to_string(onStage()) +
                       " current=" + std::to_string(app && app->state() == this));
    }
    std::vector<std::string>& log_;
    std::string tag_;
};

namespace screens {
struct MapState : State {};
}  // namespace screens

TEST_F(AppTest, LayersStateBelowOverlayBelowRoot) {
    ASSERT_EQ(app.stage().numChildren(), 3u);
    EXPECT_EQ(app.stage().childAt(0).get(), &app.stateLayer());
    EXPECT_EQ(app.stage().childAt(1).get(), &app.overlayLayer());
    EXPECT_EQ(app.stage().childAt(2).get(), &app.appLayer());
    EXPECT_EQ(app.stage().stageWidth(), 320);
    EXPECT_EQ(app.stage().stageHeight(), 480);
}

TEST_F(AppTest, ClassNameIsTheTypeWithoutNamespace) {
    EXPECT_EQ(screens::MapState().className(), "MapState");
    EXPECT_EQ(app.stateName(), "");
}

// A delayed call and a tween both end in frame 1: the clock runs first (the tween has not
// moved yet when the call runs), then the tween completes, then enterFrame sees both, then the
// application's own enterFrame, then the state asked for during the frame.
TEST_F(AppTest, FrameOrderClockTweenEnterFrameState) {
    auto state = std::make_shared<LoggingState>(seen, "A");
    app.setState(state);
    app.runFrame();
    seen.clear();

    auto quad = std::make_shared<Quad>(10, 10);
    state->addChild(quad);
    FrameClock::main().delayCall(
        [&] {
            seen.push_back("call y=" + std::to_string(int(quad->y())));
            quad->setX(7);
            app.setState(std::make_shared<LoggingState>(seen, "B"));
        },
        1.0 / 60);
    TweenOptions opts;
    opts.onComplete = [&] { seen.push_back("tween x=" + std::to_string(int(quad->x()))); };
    TweenManager::main().to(quad, 1.0 / 60, {{Prop::Y, 50}}, opts);
    quad->addEventListener(events::kEnterFrame, [&](Event&) {
        seen.push_back("enterFrame x=" + std::to_string(int(quad->x())) +
                       " y=" + std::to_string(int(quad->y())) +
                       " state=" + (app.state() == state.get() ? "A" : "other"));
    });
    app.addEventListener(events::kEnterFrame, [&](Event&) { seen.push_back("app enterFrame"); });

    app.runFrame();
    std::vector<std::string> want{"call y=0", "tween x=7", "enterFrame x=7 y=50 state=A",
                                  "app enterFrame", "B.initialize onStage=1 current=1"};
    EXPECT_EQ(seen, want);
    EXPECT_FALSE(quad->onStage());  // it went with state A
}

// Same-frame ties decided by the order: a clock call due in the frame of a tween's end kills
// every tween, so the tween never completes; a tween completing in the frame of a clock call
// cannot remove it any more (it has already run).
TEST_F(AppTest, SameFrameTiesFollowTheOrder) {
    auto q = std::make_shared<Quad>(1, 1);
    app.stage().addChild(q);
    bool completed = false;
    TweenOptions a;
    a.onComplete = [&] { completed = true; };
    TweenManager::main().to(q, 2.0 / 60, {{Prop::X, 10}}, a);
    FrameClock::main().delayCall([] { TweenManager::main().killAll(); }, 2.0 / 60);
    app.runFrame();
    app.runFrame();
    EXPECT_FALSE(completed);
    EXPECT_LT(q->x(), 10);

    int calls = 0;
    CallId id = FrameClock::main().delayCall([&] { ++calls; }, 1.0 / 60);
    TweenOptions b;
    b.onComplete = [&] { FrameClock::main().removeCall(id); };
    TweenManager::main().to(q, 1.0 / 60, {{Prop::Y, 1}}, b);
    app.runFrame();
    EXPECT_EQ(calls, 1);
}

TEST_F(AppTest, StateChangeIsDeferredAndTheLastAskWins) {
    auto a = std::make_shared<LoggingState>(seen, "A");
    app.setState(a);
    EXPECT_EQ(app.state(), nullptr);  // not before the end of a frame
    EXPECT_TRUE(app.hasPendingState());
    app.runFrame();
    EXPECT_EQ(app.state(), a.get());
    EXPECT_TRUE(a->onStage());
    EXPECT_EQ(a->parent(), &app.stateLayer());

    auto b = std::make_shared<LoggingState>(seen, "B");
    auto c = std::make_shared<LoggingState>(seen, "C");
    app.setState(b);
    app.setState(c);
    app.runFrame();
    EXPECT_EQ(app.state(), c.get());
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(app.stateLayer().numChildren(), 1u);
    std::vector<std::string> want{"A.initialize onStage=1 current=1",
                                  "C.initialize onStage=1 current=1"};
    EXPECT_EQ(seen, want);
}

TEST_F(AppTest, ReplacedStateIsReleasedUnlessHeld) {
    std::weak_ptr<State> weakA;
    std::weak_ptr<DisplayObject> weakChild;
    {
        auto a = std::make_shared<State>();
        auto child = std::make_shared<Quad>(5, 5);
        a->addChild(child);
        weakA = a;
        weakChild = child;
        app.setState(a);
    }
    app.runFrame();
    EXPECT_FALSE(weakA.expired());
    app.setState(std::make_shared<State>());
    app.runFrame();
    EXPECT_TRUE(weakA.expired());
    EXPECT_TRUE(weakChild.expired());  // and everything added to it

    auto held = std::make_shared<State>();
    app.setState(held);
    app.runFrame();
    app.setState(std::make_shared<State>());
    app.runFrame();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(held->onStage());
}

// A state's own handler replaces it; the state is still whole, on the stage and current until
// the handler and the rest of the frame are over.
struct SelfReplacingState : State {
    std::vector<std::string>* log = nullptr;
    std::shared_ptr<Button> button;
    void initialize() override {
        button = std::make_shared<Button>(Texture::empty(40, 40));
        button->setName("go");
        button->setPosition(100, 100);
        addChild(button);
        button->addEventListener(events::kTriggered, [this](Event&) {
            Application::instance()->setState(std::make_shared<screens::MapState>());
            log->push_back("after setState: onStage=" + std::to_string(onStage()) + " current=" +
                           std::to_string(Application::instance()->state() == this) +
                           " children=" + std::to_string(numChildren()));
        });
    }
    ~SelfReplacingState() override { log->push_back("destroyed"); }
};

TEST_F(AppTest, StateIsNotDestroyedInsideItsOwnHandler) {
    {
        auto s = std::make_shared<SelfReplacingState>();
        s->log = &seen;
        app.setState(s);
    }
    app.runFrame();
    std::ostringstream trace;
    Trace::openStream(trace);
    const bool tapped = run.tapOn("go");
    Trace::close();
    ASSERT_TRUE(tapped);
    std::vector<std::string> want{"after setState: onStage=1 current=1 children=1", "destroyed"};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(app.stateName(), "MapState");
    EXPECT_EQ(trace.str(), "2 state MapState\n");
}

TEST_F(AppTest, StageSizeCanBeSetAgain) {
    app.setStageSize(320, 480);
    EXPECT_EQ(app.stage().stageWidth(), 320);
    app.setStageSize(160, 240);
    EXPECT_EQ(app.stage().stageWidth(), 160);
    EXPECT_EQ(app.stage().stageHeight(), 240);
    EXPECT_DOUBLE_EQ(app.viewport().scaleX(), 2);  // still stretched over 320 x 480 pixels
}

struct ReadyRoot : AppRoot {
    std::vector<std::string>* log;
    void initialize() override { log->push_back("initialize onStage=" + std::to_string(onStage())); }
    void displayReady(Application& a) override {
        log->push_back("displayReady scale=" + std::to_string(a.scaleFactor()) +
                       " frame=" + std::to_string(a.frameCount()));
    }
};

TEST_F(AppTest, RootInitializesOnStageAndIsReadyOnceAtTheFirstFrame) {
    auto root = std::make_shared<ReadyRoot>();
    root->log = &seen;
    run.start(root);
    EXPECT_EQ(root->parent(), &app.appLayer());
    run.runFrames(3);
    std::vector<std::string> want{"initialize onStage=1", "displayReady scale=1 frame=1"};
    EXPECT_EQ(seen, want);
}

TEST_F(AppTest, InputPostedDuringAFrameWaitsForTheNext) {
    int keys = 0;
    app.addEventListener(events::kKeyDown, [&](Event& e) {
        ++keys;
        if (keys == 1) app.postKeyDown(e.keyCode);
    });
    app.postKeyDown(1);
    app.runFrame();
    EXPECT_EQ(keys, 1);
    app.runFrame();
    EXPECT_EQ(keys, 2);
}

// The runtime only dispatches: whether Back quits is the game's decision, and the game listens
// only on ARM. exitNow stops the frame where it is and nothing runs afterwards.
TEST_F(AppTest, BackKeyDispatchAndExitOnArm) {
    for (const char* arch : {"ARM", "x86_64"}) {
        SCOPED_TRACE(arch);
        FrameClock::main().purge();
        HeadlessApp::Options o;
        o.arch = arch;
        HeadlessApp r(o);
        Application& a = r.app();
        int codes = 0, laterSteps = 0;
        if (a.platform().processorArchitecture() == "ARM") {
            a.addEventListener(events::kKeyDown, [&](Event& e) {
                ++codes;
                if (e.keyCode == keys::kBack) a.exitNow();
            });
        }
        FrameClock::main().delayCall([&] { ++laterSteps; }, 1.0 / 60, 0);
        a.addEventListener(events::kEnterFrame, [&](Event&) { ++laterSteps; });
        std::ostringstream trace;
        Trace::openStream(trace);
        r.key(keys::kBack);
        r.runFrames(5);
        Trace::close();
        const bool arm = std::string(arch) == "ARM";
        EXPECT_EQ(r.fakePlatform()->exitCalls(), arm ? 1 : 0);
        EXPECT_EQ(a.exitRequested(), arm);
        EXPECT_EQ(codes, arm ? 1 : 0);
        // On ARM the Back frame stopped after its input: no clock, no enterFrame, no more frames.
        EXPECT_EQ(laterSteps, arm ? 0 : 2 * 6);
        EXPECT_EQ(a.frameCount(), arm ? 1u : 6u);
    }
}

TEST_F(AppTest, AppEventsGoToTheApplication) {
    std::vector<std::string> got;
    for (const char* t : {events::kActivate, events::kDeactivate, events::kKeyDown})
        app.addEventListener(t, [&](Event& e) {
            got.push_back(e.type + (e.type == events::kKeyDown ? " " + std::to_string(e.keyCode) : ""));
            if (e.type == events::kActivate) app.platform().keepAwake();
        });
    app.postActivate();
    app.postKeyDown(65);
    app.postDeactivate();
    app.runFrame();
    std::vector<std::string> want{"activate", "keyDown 65", "deactivate"};
    EXPECT_EQ(got, want);
    EXPECT_EQ(run.fakePlatform()->keepAwakeCalls(), 1);
}

TEST_F(AppTest, HeadlessRunsRecordSounds) {
    ASSERT_EQ(app.soundManager(), &run.sound());
    run.sound().registerSound("ButtonSfx", nullptr, 0.8, "SFX");
    app.soundManager()->play("ButtonSfx");
    EXPECT_EQ(run.sound().playCount("ButtonSfx"), 1);
}

TEST_F(AppTest, HarnessTapOnAndUntilState) {
    auto s = std::make_shared<SelfReplacingState>();
    s->log = &seen;
    app.setState(s);
    s.reset();
    EXPECT_FALSE(run.runUntilState("MapState", 5));
    EXPECT_EQ(app.frameCount(), 5u);
    EXPECT_FALSE(run.tapOn("nothing"));
    EXPECT_EQ(app.frameCount(), 5u);  // no frame for a tap that has no target
    ASSERT_TRUE(run.tapOn("go"));
    EXPECT_TRUE(run.runUntilState("MapState", 0));
}

// A deferred sheet of a small opaque picture.
std::shared_ptr<TextureSheet> deferredSheet() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0xFF336699);
    std::vector<std::uint8_t> buf(16 * 16 * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    EXPECT_EQ(IMG_SavePNG_RW(s, rw, 0), 0);
    buf.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return TextureSheet::deferred(std::make_shared<const std::vector<std::uint8_t>>(std::move(buf)));
}

// Asks for its sheet when built, as a screen's constructor asking for its textures does.
struct SheetState : State {
    explicit SheetState(std::shared_ptr<TextureSheet> s) : sheet(std::move(s)) { sheet->prefetch(); }
    std::shared_ptr<TextureSheet> sheet;
};

// Lets go of the old state's sheet after a switch, as the game's root does with what nothing
// uses, and notes what was in memory beside it then.
struct ReleasingRoot : AppRoot {
    std::shared_ptr<TextureSheet> oldSheet, newSheet;
    bool bothInMemory = false;
    void stateSwitched(Application&) override {
        if (!newSheet) return;
        bothInMemory = oldSheet->resident() && newSheet->resident();
        oldSheet->release();
    }
};

TEST_F(AppTest, AStateBuiltDuringAFrameDecodesItsSheetsOnceTheOldStatesAreLetGo) {
    auto root = std::make_shared<ReleasingRoot>();
    run.start(root);
    root->oldSheet = deferredSheet();
    root->newSheet = deferredSheet();
    ASSERT_TRUE(root->oldSheet && root->newSheet);
    app.setState(std::make_shared<SheetState>(root->oldSheet));
    EXPECT_TRUE(root->oldSheet->resident()) << "outside a frame a prefetch starts at once";
    app.runFrame();
    bool built = false;
    // Built in a handler, then asked for: the old state and its sheet are still there.
    app.addEventListener(events::kEnterFrame, [&](Event&) {
        if (built) return;
        built = true;
        app.setState(std::make_shared<SheetState>(root->newSheet));
        EXPECT_FALSE(root->newSheet->resident()) << "its decode waits for the frame's end";
    });
    app.runFrame();
    ASSERT_TRUE(built);
    EXPECT_FALSE(root->bothInMemory);
    EXPECT_FALSE(root->oldSheet->resident());
    EXPECT_TRUE(root->newSheet->resident()) << "started when the frame ended";
}

TEST(Platform, Architecture) {
    EXPECT_EQ(FakePlatform("ARM").processorArchitecture(), "ARM");
    EXPECT_EQ(SdlPlatform("ARM").processorArchitecture(), "ARM");
#if defined(__x86_64__)
    EXPECT_EQ(SdlPlatform().processorArchitecture(), "x86_64");
#elif defined(__aarch64__) || defined(__arm__)
    EXPECT_EQ(SdlPlatform().processorArchitecture(), "ARM");
#endif
    EXPECT_EQ(SdlPlatform().processorArchitecture(), compiledArchitecture());
}

}  // namespace
}  // namespace engine
