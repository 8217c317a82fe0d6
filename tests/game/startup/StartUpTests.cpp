// Start-up: from the loading picture to the title screen, the sounds it registers, the scale it
// loads, and what the device keys do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetManager.hpp"
#include "engine/runtime/Keys.hpp"
#include "game/LoadingScreen.hpp"
#include "game/objects/KavoConvertor.hpp"
#include "tests/game/support/GameHarness.hpp"

namespace {

using gametest::GameHarness;
namespace fs = std::filesystem;

// rfind with a start position of 0 can only match at the very front, so a long line is not
// searched any further. An empty prefix matches any string.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Steps the start-up one frame at a time, so the empty state name, the empty sound list and the
// visible picture are checked between frames and not just at the end. The pass that logs
// "converted" ends the loop before those checks run again.
TEST(StartUp, NothingHappensUntilTheAssetsAndTheBundleAreReady) {
    GameHarness h;
    auto& loading = *ZelvoAndroidApp::loadingscreen;
    bool sawConverting = false;
    int frames = 0;
    // The cap of 600 turns a conversion that never finishes into a failed assertion below instead
    // of an endless loop.
    while (!h.logged("converted") && frames < 600) {
        EXPECT_EQ(h.stateName(), "") << "frame " << h.frame();
        EXPECT_TRUE(h.sound().ids().empty()) << "frame " << h.frame();
        EXPECT_TRUE(loading.visible());
        // logged() searches the whole log, so once the line is there this branch is taken on each
        // later pass, and the ratio has to stay 0 right up to "converted".
        if (h.logged("converting...")) {
            sawConverting = true;
            EXPECT_EQ(ZelvoAndroidApp::kavo->getRatio(), 0);
        }
        h.runFrames(1);
        ++frames;
    }
    // Fails when both lines are logged within one frame, since the loop would then end without
    // having seen the conversion under way.
    ASSERT_TRUE(sawConverting);
    ASSERT_TRUE(h.logged("converted"));
    EXPECT_EQ(ZelvoAndroidApp::kavo->getRatio(), 1);
    // The poll sees the ratio on the next frame of the application, and the title follows.
    ASSERT_TRUE(h.bootToMainMenu(2));
    EXPECT_FALSE(loading.visible());
    EXPECT_EQ(h.root()->phase(), ZelvoAndroidApp::Phase::Running);
}

TEST(StartUp, TheOverlayLiesAboveTheStatesAndTheStaticsHoldTheirStartValues) {
    GameHarness h;
    ASSERT_TRUE(h.bootToMainMenu());
    engine::Application& app = h.app();
    ASSERT_EQ(ZelvoAndroidApp::toolsScreen->parent(), &app.overlayLayer());
    // Both layers are children of the stage, where the later child is drawn over the earlier one.
    // The index therefore decides that the tools cover the states.
    EXPECT_GT(app.stage().childIndex(&app.overlayLayer()), app.stage().childIndex(&app.stateLayer()));
    EXPECT_TRUE(h.tools().built());
    EXPECT_TRUE(h.logged("Added Successfully"));
    EXPECT_EQ(ZelvoAndroidApp::loadingscreen->parent(), h.root().get());

    // These values can be pinned whatever test ran before, because the harness calls
    // resetStatics() before it creates the main object. The 1 here is the harness's default scale.
    EXPECT_EQ(ZelvoAndroidApp::scaleFactorGlobal, 1);
    ASSERT_NE(ZelvoAndroidApp::kavo, nullptr);
    ASSERT_NE(ZelvoAndroidApp::assetManager, nullptr);
    EXPECT_EQ(ZelvoAndroidApp::nextLevel, 1);
    EXPECT_EQ(ZelvoAndroidApp::currentLevel, 1);
    EXPECT_EQ(ZelvoAndroidApp::multiplier, 1);
    EXPECT_FALSE(ZelvoAndroidApp::finalScoreReached);
    EXPECT_EQ(ZelvoAndroidApp::playerScore, 0);
}

// One expected registration. The id is the key in the sound manager, while the file is compared
// with only the last part of the asset's path.
struct SoundRow {
    const char* id;
    const char* file;  // under sounds/
    const char* group;
    double volume;
    int loops;
};

// The registration order is the table's.
const SoundRow kSounds[] = {
    {"bgm", "music.ogg", "BGM", 0.7, -1},
    {"CorrectSfx", "correctSfx.ogg", "SFX", 0.8, 0},
    {"GoatLose", "goatLose.ogg", "SFX", 0.8, 0},
    {"FallingRock", "fallingRock.ogg", "SFX", 0.8, 0},
    {"ButtonSfx", "button.ogg", "SFX", 0.8, 0},
    {"StarfishFoundSfx", "starfishFound.ogg", "SFX", 0.8, 0},
    {"CountingSfx", "countingSfx.ogg", "SFX", 0.8, 0},
    {"SwooshSfx", "swoosh.ogg", "SFX", 0.8, 0},
    {"AnswerBubbleSfx", "ansBubble.ogg", "SFX", 0.8, 0},
    {"GameOverSfx", "gameOver.ogg", "SFX", 0.8, 0},
    {"ClockTickSfx", "ticktock.ogg", "SFX", 0.8, 0},
    {"MagicDust", "magicDust.ogg", "SFX", 0.8, 0},
    {"WrongAnswer", "wrongAnswer.ogg", "SFX", 0.8, 0},
    {"ClapCorrect", "clap.ogg", "SFX", 0.8, 0},
    {"CheerFinal", "finalAudioCheer.ogg", "SFX", 0.8, 0},
};

TEST(StartUp, RegistersTheFifteenSoundsInOrderAndStartsTheMusic) {
    GameHarness h;
    ASSERT_TRUE(h.bootToMainMenu());
    auto& sm = h.sound();
    std::vector<std::string> expectedIds;
    for (const auto& row : kSounds) expectedIds.push_back(row.id);
    // Comparing whole vectors checks the count and the order together: an extra, a missing or a
    // swapped registration fails here.
    EXPECT_EQ(sm.ids(), expectedIds);
    for (const auto& row : kSounds) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(sm.group(row.id), row.group);
        EXPECT_DOUBLE_EQ(sm.volume(row.id), row.volume);
        EXPECT_EQ(sm.loops(row.id), row.loops);
        // The asset of the id: the music's own name, else the id itself.
        const std::string asset = std::string(row.id) == "bgm" ? "BackgroundMusic" : row.id;
        auto snd = ZelvoAndroidApp::assetManager->getSound(asset);
        // An assertion and not an expectation, because the next lines dereference the sound. A
        // missing asset ends the whole test, not just this row.
        ASSERT_NE(snd, nullptr);
        // The path is taken apart so that the location of the asset folder does not matter: a
        // source ending in sounds/music.ogg gives "music.ogg" here and "sounds" on the next line.
        EXPECT_EQ(fs::path(snd->source()).filename().string(), row.file);
        EXPECT_EQ(fs::path(snd->source()).parent_path().filename().string(), "sounds");
        EXPECT_TRUE(snd->loaded());
    }
    // The music was the first sound played, at its volume, and it keeps going.
    ASSERT_FALSE(sm.events().empty());
    EXPECT_EQ(sm.events().front().kind, engine::SoundEvent::Kind::Play);
    EXPECT_EQ(sm.events().front().id, "bgm");
    EXPECT_DOUBLE_EQ(sm.events().front().value, 0.7);
    // One play in all, so reaching the title must not start the music a second time.
    EXPECT_EQ(sm.playCount("bgm"), 1);
    EXPECT_TRUE(sm.isPlaying("bgm"));
    // In the trace: the music starts, then the title comes.
    auto ev = h.events({"sound", "state"});
    // Guards the two index accesses below. events() has already dropped the frame number, so a
    // trace line "N sound bgm" arrives as "sound bgm".
    ASSERT_GE(ev.size(), 2u);
    EXPECT_EQ(ev[0], "sound bgm");
    EXPECT_EQ(ev[1], "state MainMenu");
}

// No frames are run: the picture must have its size as soon as the harness has started the
// application. The two explicit sizes are 9:16 against the stage's 2:3, so a picture that kept its
// aspect would miss one of the edges.
TEST(StartUp, TheLoadingPictureCoversTheWholeOutputWithoutKeepingItsAspect) {
    struct Case {
        int scale, w, h;
    };
    for (Case c : {Case{1, 0, 0}, Case{2, 0, 0}, Case{1, 360, 640}, Case{2, 1080, 1920}}) {
        GameHarness::Options o;
        o.scale = c.scale;
        o.pixelWidth = c.w;
        o.pixelHeight = c.h;
        GameHarness h(o);
        // Repeats the harness's rule for a size of 0: scale 2 without a size means 640 by 960
        // pixels.
        const double w = c.w ? c.w : 320 * c.scale, hh = c.h ? c.h : 480 * c.scale;
        SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(hh)));
        auto& movie = ZelvoAndroidApp::loadingscreen->movie();
        ASSERT_NE(movie, nullptr);
        // The picture's own size is in output pixels, while its bounds on the stage, below, are in
        // logical units. At 1080 by 1920 it is shrunk to 320/1080 across but 480/1920 down, two
        // different factors.
        EXPECT_NEAR(movie->width(), w, 1e-6);
        EXPECT_NEAR(movie->height(), hh, 1e-6);
        EXPECT_EQ(movie->x(), 0);
        EXPECT_EQ(movie->y(), 0);
        // On the stage it spans the whole logical stage.
        engine::Rect b = movie->boundsIn(nullptr);
        EXPECT_NEAR(b.width, 320, 1e-6);
        EXPECT_NEAR(b.height, 480, 1e-6);
    }
}

// --- scales ---

TEST(StartUp, EachScaleLoadsItsOwnAtlasesAndBundleAndClipsComeOutAtTheSameSize) {
    // Kept outside the loop because the pass for scale 2 compares its clip with what the pass for
    // scale 1 measured. The scales must stay in that order.
    double widthAt1 = 0, heightAt1 = 0;
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        GameHarness::Options o;
        o.scale = scale;
        // Lives for one pass only. The engine's clock, tweens and registries are shared, so the
        // first harness has to be gone before the second is built.
        GameHarness h(o);
        ASSERT_TRUE(h.bootToMainMenu());
        EXPECT_EQ(ZelvoAndroidApp::scaleFactorGlobal, scale);
        EXPECT_EQ(ZelvoAndroidApp::kavo->contentScaleFactor, scale);
        EXPECT_EQ(ZelvoAndroidApp::assetManager->scaleFactor(), scale);
        // The sheet of the chosen scale, and a texture of the same logical size at both.
        auto sheet = ZelvoAndroidApp::assetManager->getSheet("AssetsPart1");
        ASSERT_NE(sheet, nullptr);
        auto tex = ZelvoAndroidApp::assetManager->getTexture("HomeStartBtn");
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->width(), 160);
        EXPECT_EQ(tex->height(), 64);
        // The region is measured in sheet pixels and the width in logical units: at scale 2 the
        // same 160-wide button takes up 320 pixels.
        EXPECT_EQ(tex->region.width, 160 * scale);
        // logged() compares entire lines, so the folder, the file and the pixel size must all
        // match. The sheet was checked for null above because its size goes into the text.
        EXPECT_TRUE(h.logged(std::string("asset: loaded sheet AssetsPart1 (") + ZELVO_ASSETS_DIR + "/" +
                             (scale == 1 ? "1x" : "2x") + "/AssetsPart1.png, " +
                             std::to_string(sheet->pixelWidth()) + "x" + std::to_string(sheet->pixelHeight()) + ")"));
        // Every name of the texture manifest, whichever atlas the bake put it on, resolves at
        // its logical size: a sheet missing from the catalogue would leave its names unset.
        std::ifstream manifest(std::string(ZELVO_SOURCE_DIR) + "/assets/textures.json");
        // A manifest that cannot be opened or lacks the key makes nlohmann throw, which gtest
        // reports as a failure of this test.
        auto textures = nlohmann::json::parse(manifest).at("textures");
        // Without this an empty list would skip the loop and pass with nothing checked.
        ASSERT_FALSE(textures.empty());
        for (const auto& e : textures) {
            std::string name = e.at("name");
            auto t = ZelvoAndroidApp::assetManager->getTexture(name);
            ASSERT_NE(t, nullptr) << name;
            EXPECT_EQ(t->width(), e.at("width").get<double>()) << name;
            EXPECT_EQ(t->height(), e.at("height").get<double>()) << name;
            EXPECT_EQ(t->region.width, e.at("width").get<int>() * scale) << name;
        }

        auto clip = ZelvoAndroidApp::kavo->getMC("IntroScreen");
        ASSERT_NE(clip, nullptr);
        EXPECT_DOUBLE_EQ(clip->scaleX(), scale == 2 ? 0.5 : 1);
        EXPECT_DOUBLE_EQ(clip->scaleY(), scale == 2 ? 0.5 : 1);
        EXPECT_TRUE(h.logged("mc [Clip IntroScreen]"));
        // Halved, the 2x clip measures what the 1x one does.
        if (scale == 1) {
            widthAt1 = clip->width();
            heightAt1 = clip->height();
            // Keeps the comparison at scale 2 from passing with two empty clips, 0 against 0.
            EXPECT_GT(widthAt1, 0);
        } else {
            EXPECT_NEAR(clip->width(), widthAt1, 1e-6);
            EXPECT_NEAR(clip->height(), heightAt1, 1e-6);
        }
        // A scale of the caller's own replaces the halving.
        clip->setScale(0.8);
        // The caller's scale is set, not multiplied: at scale 2 the result is 0.8 and not 0.4.
        EXPECT_DOUBLE_EQ(clip->scaleX(), 0.8);
    }
}

TEST(StartUp, EveryGetMcIsANewIndependentClip) {
    GameHarness h;
    ASSERT_TRUE(h.bootToMainMenu());
    auto a = ZelvoAndroidApp::kavo->getMC("IntroScreen");
    auto b = ZelvoAndroidApp::kavo->getMC("IntroScreen");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    // Clip frames count from 1, so a new clip stands stopped on frame 1.
    EXPECT_EQ(a->currentFrame(), 1);
    EXPECT_FALSE(a->isPlaying());
    // The two clips are driven apart on purpose: one is parked and moved, the other plays from its
    // start. State shared between them would show up in the frame or in the x position.
    a->gotoAndStop(10);
    b->play();
    a->setX(40);
    h.runFrames(30);  // 12 frames of the clip at 24 fps
    EXPECT_EQ(a->currentFrame(), 10);
    // Started on 1 and advanced by 12, hence 13. Neither clip was added to the stage, so playing
    // does not depend on having a parent.
    EXPECT_EQ(b->currentFrame(), 13);
    EXPECT_EQ(b->x(), 0);
}

TEST(StartUp, AMissingClipOrTextureIsLoggedAndStandsInEmpty) {
    GameHarness h;
    ASSERT_TRUE(h.bootToMainMenu());
    EXPECT_EQ(ZelvoAndroidApp::kavo->getMC("NoSuchClip"), nullptr);
    EXPECT_TRUE(h.logged("mc null"));

    auto clip = objects::clipNamed("NoSuchClip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->assetId(), "NoSuchClip");
    EXPECT_FALSE(clip->gotoAndStop("two"));  // an unknown label is logged and ignored
    clip->play(true);
    h.runFrames(3);
    auto tex = objects::textureNamed("NoSuchTexture");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 32);
    EXPECT_TRUE(h.logged("missing clip NoSuchClip"));
    EXPECT_TRUE(h.logged("missing texture NoSuchTexture"));
    // The harness empties this set before it starts the game, so exact equality also shows that
    // booting to the title missed no asset of its own.
    EXPECT_EQ(objects::missingAssets(), (std::set<std::string>{"NoSuchClip", "NoSuchTexture"}));
}

// --- failures: the game stays behind the loading picture ---

enum class BadBundle { Garbage, Missing, Folder };
// gtest finds this by argument-dependent lookup, so it has to stay in the enum's namespace.
// Without it a failing case is shown as a bare value.
void PrintTo(BadBundle b, std::ostream* os) {
    *os << (b == BadBundle::Garbage ? "garbage" : b == BadBundle::Missing ? "missing" : "a folder");
}
class BrokenBundle : public ::testing::TestWithParam<BadBundle> {};

TEST_P(BrokenBundle, StaysBehindTheLoadingPictureWithTwoLogLines) {
    // Declared before the harness so that it is destroyed after it, and the folder outlives the
    // run that reads from it.
    gametest::TempDir assets("zelvo-assets");
    // Everything but the scale 1 bundle is linked from the real assets, so the bundle is the only
    // difference from a normal start. Removing the temporary folder deletes the links and leaves
    // their targets alone.
    for (const auto& entry : fs::directory_iterator(ZELVO_ASSETS_DIR))
        if (entry.path().filename() != "MapBundle1x.zip")
            fs::create_symlink(entry.path(), fs::path(assets.path()) / entry.path().filename());
    // For Missing neither this branch nor the next applies, and the name simply does not exist in
    // the folder.
    if (GetParam() == BadBundle::Garbage)
        gametest::writeFile(assets.file("MapBundle1x.zip"), "this is not a zip archive");
    if (GetParam() == BadBundle::Folder) fs::create_directories(assets.file("MapBundle1x.zip"));

    GameHarness::Options o;
    o.assetsDir = assets.path();
    GameHarness h(o);
    h.runFrames(300);
    EXPECT_EQ(h.stateName(), "");
    EXPECT_TRUE(ZelvoAndroidApp::loadingscreen->visible());
    EXPECT_TRUE(h.sound().ids().empty());
    EXPECT_EQ(ZelvoAndroidApp::kavo->getRatio(), 0);
    EXPECT_EQ(h.root()->phase(), ZelvoAndroidApp::Phase::Converting);
    EXPECT_TRUE(h.logged("converting..."));
    EXPECT_TRUE(h.logged("retry"));
    EXPECT_FALSE(h.logged("converted"));
    int errors = 0;
    // The prefix is 10 characters long, so a longer line is one that carries an actual message.
    // Exactly one such line in 300 frames means that the error is not repeated from frame to
    // frame.
    for (const auto& l : h.log()) errors += startsWith(l, "Erorr is: ") && l.size() > 10;
    EXPECT_EQ(errors, 1);
    if (GetParam() == BadBundle::Folder) {
        EXPECT_TRUE(h.logged("Erorr is: cannot read " + assets.file("MapBundle1x.zip") + ": it is a folder"));
    }
}

INSTANTIATE_TEST_SUITE_P(GarbageMissingOrAFolder, BrokenBundle,
                         ::testing::Values(BadBundle::Garbage, BadBundle::Missing, BadBundle::Folder));

// --- the device: ARM only ---

struct DeviceCase {
    const char* arch;
    enum Input { Activate, Deactivate, Back, OtherKey } input;
    // The number of calls the input adds after the title is up, not the total of the run.
    int keepAwake;
    bool exits;
    friend void PrintTo(const DeviceCase& c, std::ostream* os) {
        // Indexed by the enumerator's value, so the names must stay in the order of Input.
        static const char* const kInputs[] = {"activate", "deactivate", "back", "other key"};
        *os << c.arch << ", " << kInputs[c.input];
    }
};

class Device : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(Device, OnlyArmListensAndOnlyBackQuits) {
    const DeviceCase c = GetParam();
    // Put in the save folder before the game starts and compared as text at the end, so even a
    // rewrite with the same values in another layout would be noticed.
    const std::string saved = R"({"level_1_unlocked": true, "level_2_unlocked": true, "flag": 2, "score": 300})";
    GameHarness::Options o;
    o.arch = c.arch;
    o.savedDataJson = saved;
    GameHarness h(o);
    ASSERT_TRUE(h.bootToMainMenu());
    // Taken after the boot so that calls made while starting do not count towards the input's.
    const int keepAwakeBefore = h.platform().keepAwakeCalls();
    switch (c.input) {
        case DeviceCase::Activate:
            h.app().postActivate();
            // The event is only posted by the call above, so a frame is run after it.
            h.runFrames(1);
            break;
        case DeviceCase::Deactivate:
            h.app().postDeactivate();
            h.runFrames(1);
            break;
        case DeviceCase::Back:
            h.key(engine::keys::kBack);
            break;
        case DeviceCase::OtherKey:
            h.key(engine::keys::kEnter);
            break;
    }
    h.runFrames(5);
    EXPECT_EQ(h.platform().keepAwakeCalls() - keepAwakeBefore, c.keepAwake);
    // Unlike the keep-awake count this is a total, so the boot must not have asked for an exit
    // either.
    EXPECT_EQ(h.platform().exitCalls(), c.exits ? 1 : 0);
    EXPECT_EQ(h.app().exitRequested(), c.exits);
    if (!c.exits) {
        EXPECT_EQ(h.stateName(), "MainMenu");
    }
    // Nothing is written on the way out, or ever, here.
    EXPECT_EQ(h.count("save"), 0);
    EXPECT_EQ(gametest::readFile(h.savedDataPath()), saved);
}

// Both architectures with each of the four inputs. Only ARM with activate and ARM with back expect
// an effect; the other six rows expect none.
INSTANTIATE_TEST_SUITE_P(
    Table, Device,
    ::testing::Values(DeviceCase{"ARM", DeviceCase::Activate, 1, false},
                      DeviceCase{"ARM", DeviceCase::Deactivate, 0, false},
                      DeviceCase{"ARM", DeviceCase::Back, 0, true},
                      DeviceCase{"ARM", DeviceCase::OtherKey, 0, false},
                      DeviceCase{"x86_64", DeviceCase::Activate, 0, false},
                      DeviceCase{"x86_64", DeviceCase::Deactivate, 0, false},
                      DeviceCase{"x86_64", DeviceCase::Back, 0, false},
                      DeviceCase{"x86_64", DeviceCase::OtherKey, 0, false}));

TEST(StartUp, BackOnArmQuitsFromThePagesAndTheMapToo) {
    for (const char* where : {"IntroTipsSceen", "MapState"}) {
        SCOPED_TRACE(where);
        GameHarness::Options o;
        o.arch = "ARM";
        GameHarness h(o);
        // Waits 60 frames longer than bootToMainMenu, since the start button has to grow in before
        // it can be tapped.
        ASSERT_TRUE(h.bootToTitle());
        ASSERT_TRUE(h.tapOn("startGame"));
        if (std::string(where) == "MapState") {
            // The map lies behind the tips pages: two steps forward, then the button that starts
            // the game.
            ASSERT_TRUE(h.tapOn("nextBtn"));
            ASSERT_TRUE(h.tapOn("nextBtn"));
            ASSERT_TRUE(h.tapOn("runGame"));
        }
        // Makes sure that the key is pressed on the intended page, not on one where a tap led
        // nowhere.
        ASSERT_EQ(h.stateName(), where);
        h.key(engine::keys::kBack);
        EXPECT_TRUE(h.app().exitRequested());
        EXPECT_EQ(h.count("save"), 0);
        // No record was supplied and the save folder is new, so the file could only exist if the
        // game had written it.
        EXPECT_FALSE(fs::exists(h.savedDataPath()));
    }
}

}  // namespace
