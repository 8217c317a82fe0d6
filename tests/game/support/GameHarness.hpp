#pragma once
// A headless run of the whole game for scenario tests: the real main object, the real baked
// assets, a FakePlatform, a RecordingSoundManager, a fresh save folder and the run's trace in
// memory. One harness at a time (the engine's clock, tweens, trace and clip registry are the
// run's own). Test programs that include it get ZELVO_ASSETS_DIR from the game's CMakeLists.
//
//   gametest::GameHarness h;              // boots ZelvoAndroidApp (scale 1, x86_64)
//   ASSERT_TRUE(h.bootToMainMenu());
//   h.tapOn("startGame");
//   EXPECT_EQ(h.stateName(), "IntroTipsSceen");
//   EXPECT_EQ(h.sound().plays().back(), "ButtonSfx");

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/RecordingSoundManager.hpp"
#include "engine/core/FrameClock.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Button.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/runtime/Headless.hpp"
#include "engine/runtime/Platform.hpp"
#include "engine/runtime/Trace.hpp"
#include "engine/storage/Record.hpp"
#include "engine/text/TextLayout.hpp"
#include "engine/timeline/ClipRegistry.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/Screens/ToolsScreen.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/LevelData.hpp"

#ifndef ZELVO_ASSETS_DIR
#error "ZELVO_ASSETS_DIR must name the baked asset folder"
#endif

namespace gametest {

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "zelvo") {
        std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (char* made = ::mkdtemp(buf.data())) path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts back everything the game and the engine keep for a run: statics, the progress store,
// the clip registry, the frame clock and the tweens, the record folder.
inline void resetGameGlobals(const std::string& saveDir) {
    ZelvoAndroidApp::resetStatics();
    objects::LevelData::resetInstance();
    objects::clearMissingAssets();
    engine::ClipRegistry::global().clear();
    engine::FrameClock::main().purge();
    engine::TweenManager::main().killAll();
    engine::Record::setBaseDir(saveDir);
}

class GameHarness {
public:
    struct Options {
        int scale = 1;
        std::string arch = "x86_64";
        int pixelWidth = 0, pixelHeight = 0;  // 0 = 320*scale x 480*scale
        std::string assetsDir = ZELVO_ASSETS_DIR;
        std::string saveDir;                  // empty = a fresh temporary folder
        // A file to put in the save folder before the game starts (the record "saved_data").
        std::string savedDataJson;
        bool start = true;                    // false: call start() yourself
    };

    GameHarness() : GameHarness(Options{}) {}
    explicit GameHarness(Options o) : options_(std::move(o)) {
        saveDir_ = options_.saveDir.empty() ? tmp_.path() : options_.saveDir;
        resetGameGlobals(saveDir_);
        if (!options_.savedDataJson.empty()) writeFile(savedDataPath(), options_.savedDataJson);
        static const bool fonts = engine::text::registerDefaultFonts(std::string(ZELVO_ASSETS_DIR) + "/fonts");
        (void)fonts;

        logSink_ = engine::debuglog::addSink([this](const std::string& line) { log_.push_back(line); });
        engine::Trace::openStream(trace_);
        engine::Record::setFlushObserver(
            [](const engine::Record&, bool ok) { engine::Trace::write("save", ok ? "" : "failed"); });

        engine::HeadlessApp::Options ho;
        ho.scale = options_.scale;
        ho.arch = options_.arch;
        ho.pixelWidth = options_.pixelWidth;
        ho.pixelHeight = options_.pixelHeight;
        headless_ = std::make_unique<engine::HeadlessApp>(ho);
        app().setAssetsDir(options_.assetsDir);
        sound_ = std::make_shared<engine::RecordingSoundManager>();
        engine::traceSounds(*sound_);
        app().setSoundManager(sound_);
        if (options_.start) start();
    }

    ~GameHarness() {
        root_.reset();
        headless_.reset();  // the states and the root go with the application
        engine::Record::setFlushObserver({});
        engine::Trace::close();
        engine::debuglog::removeSink(logSink_);
        resetGameGlobals("");
        ZelvoAndroidApp::releaseStatics();
    }

    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    void start() {
        if (root_) return;
        root_ = std::make_shared<ZelvoAndroidApp>();
        headless_->start(root_);
    }

    // --- the run ---
    engine::HeadlessApp& headless() { return *headless_; }
    engine::Application& app() { return headless_->app(); }
    engine::FakePlatform& platform() { return *headless_->fakePlatform(); }
    engine::RecordingSoundManager& sound() { return *sound_; }
    const engine::RecordingSoundManager& sound() const { return *sound_; }
    const std::shared_ptr<ZelvoAndroidApp>& root() const { return root_; }
    Screens::ToolsScreen& tools() { return *ZelvoAndroidApp::toolsScreen; }
    const std::string& saveDir() const { return saveDir_; }
    std::string savedDataPath() const { return saveDir_ + "/saved_data.json"; }

    void runFrames(int n) { headless_->runFrames(n); }
    // Runs frames until start-up has put up the title screen (600 frames at most).
    bool bootToMainMenu(int maxFrames = 600) { return runUntilState("MainMenu", maxFrames); }
    // The same, then the second it takes Start and Exit to grow in, so both can be tapped.
    bool bootToTitle(int maxFrames = 600) {
        if (!bootToMainMenu(maxFrames)) return false;
        runFrames(60);
        return stateName() == "MainMenu";
    }
    bool runUntilState(const std::string& name, int maxFrames = 600) {
        return headless_->runUntilState(name, maxFrames);
    }
    std::string stateName() const { return headless_->app().stateName(); }
    template <class T>
    T* state() {
        return dynamic_cast<T*>(app().state());
    }
    std::uint64_t frame() const { return headless_->app().frameCount(); }

    // A tap at a stage point, delivered and run in one frame.
    void tap(double x, double y) { headless_->tap(x, y); }
    // A tap at the centre of the topmost visible object of that display name; false (and no
    // frame) when there is none.
    bool tapOn(const std::string& name) { return headless_->tapOn(name); }
    void key(int code) { headless_->key(code); }
    engine::DisplayObject* find(const std::string& name) { return app().stage().findByName(name); }
    // The centre of a named object on the stage (NaN when there is none).
    engine::Point centreOf(const std::string& name) {
        engine::DisplayObject* o = find(name);
        if (!o) return {std::nan(""), std::nan("")};
        engine::Rect b = o->boundsIn(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    // --- what was written ---
    // The trace so far, one "FRAME KIND DETAIL" line each.
    std::vector<std::string> trace() const {
        std::vector<std::string> lines;
        std::istringstream in(trace_.str());
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // "KIND DETAIL" of the trace lines of these kinds (all kinds when empty), in order, without
    // their frame numbers; "log" lines left out unless asked for.
    std::vector<std::string> events(std::vector<std::string> kinds = {}) const {
        std::vector<std::string> out;
        for (const std::string& l : trace()) {
            auto sp = l.find(' ');
            if (sp == std::string::npos) continue;
            std::string rest = l.substr(sp + 1);
            std::string kind = rest.substr(0, rest.find(' '));
            bool want = kinds.empty() ? kind != "log"
                                      : std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
            if (want) out.push_back(rest);
        }
        return out;
    }
    int count(const std::string& kindAndDetail) const {
        auto e = events({kindAndDetail.substr(0, kindAndDetail.find(' '))});
        return static_cast<int>(std::count(e.begin(), e.end(), kindAndDetail));
    }
    void clearTrace() {
        trace_.str("");
        trace_.clear();
    }
    // Debug-log lines since the harness started.
    const std::vector<std::string>& log() const { return log_; }
    bool logged(const std::string& line) const {
        return std::find(log_.begin(), log_.end(), line) != log_.end();
    }

private:
    Options options_;
    TempDir tmp_{"zelvo-save"};
    std::string saveDir_;
    std::ostringstream trace_;
    std::vector<std::string> log_;
    engine::debuglog::SinkId logSink_ = 0;
    std::unique_ptr<engine::HeadlessApp> headless_;
    std::shared_ptr<engine::RecordingSoundManager> sound_;
    std::shared_ptr<ZelvoAndroidApp> root_;
};

}  // namespace gametest
