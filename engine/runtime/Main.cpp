/*
 * Takes the program from its arguments to its exit status. runMain parses the arguments, and
 * runApplication wraps runUntilExit so that the trace is closed on every way out. runUntilExit
 * checks folders and loads the script before it starts SDL, then runs the game either in a
 * HeadlessApp or in a window. In both branches the sound manager is in place before makeRoot is
 * called, and the root is started before the script or frame loop runs.
 */
#include "engine/runtime/Main.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <filesystem>
#include <system_error>

#include "engine/audio/MixerSoundManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/display/Texture.hpp"
#include "engine/runtime/Headless.hpp"
#include "engine/runtime/Script.hpp"
#include "engine/runtime/Trace.hpp"
#include "engine/runtime/Window.hpp"
#include "engine/storage/Record.hpp"
#include "engine/text/TextLayout.hpp"


namespace engine {
namespace fs = std::filesystem;
namespace {

// Returns an empty string when neither folder exists, and leaves it to the caller to decide
// whether that is an error.
std::string findDefaultAssets() {
    char* base = SDL_GetBasePath();
    // SDL_GetBasePath can return null, which a std::string must not be built from.
    std::string dir = base ? base : "";
    SDL_free(base);
    if (dir.empty()) return {};
    std::error_code ec;
    for (const char* rel : {"assets", "../assets"}) {
        fs::path p = fs::path(dir) / rel;
        // Resolves the "..": from /opt/game/bin/ the second candidate becomes /opt/game/assets.
        if (fs::is_directory(p, ec)) return fs::weakly_canonical(p, ec).string();
    }
    return {};
}

// Ties SDL's lifetime to a scope, so the early returns shut it down too. It has to be declared
// before the objects that use SDL, since locals are destroyed in reverse order.
struct SdlSession {
    explicit SdlSession(Uint32 flags) { ok = SDL_Init(flags) == 0; IMG_Init(IMG_INIT_PNG); }
    ~SdlSession() {
        IMG_Quit();
        SDL_Quit();
    }
    bool ok = false;
};

}  // namespace

int runMain(int argc, char** argv, std::string_view name, const RootFactory& makeRoot) {
    AppInfo info;
    info.name = std::string(name);
    return runMain(argc, argv, info, makeRoot);
}

int runMain(int argc, char** argv, const AppInfo& info, const RootFactory& makeRoot) {
    CommandLineResult r = parseCommandLine(argc, argv);
    if (!r.ok()) {
        std::fprintf(stderr, "%s: %s\n", info.name.c_str(), r.error.c_str());
        return kExitUsage;
    }
    return runApplication(r.options, info, makeRoot);
}

namespace {
// Declared ahead because runApplication calls it before its definition below.
int runUntilExit(const CommandLine& o, const AppInfo& info, const RootFactory& makeRoot);
}  // namespace

int runApplication(const CommandLine& o, const AppInfo& info, const RootFactory& makeRoot) {
#ifdef __GLIBC__
    // Pictures are large blocks that come and go (sheets decoded, released, decoded again).
    // glibc raises its mmap threshold after the first large free, and then serves them from the
    // heap, which it rarely gives back: a fixed threshold keeps every picture in its own mapping,
    // returned to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    int status = runUntilExit(o, info, makeRoot);
    // Closed last, after everything that may still log; a trace that lost lines is a failed run.
    Record::setFlushObserver({});
    std::string why;
    if (!Trace::close(&why)) {
        std::fprintf(stderr, "%s: %s\n", info.name.c_str(), why.c_str());
        // Only a good status is replaced, so an earlier failure keeps its own code.
        if (status == kExitOk) status = kExitFailure;
    }
    return status;
}

namespace {
int runUntilExit(const CommandLine& o, const AppInfo& info, const RootFactory& makeRoot) {
    auto fail = [&](int status, const std::string& why) {
        std::fprintf(stderr, "%s: %s\n", info.name.c_str(), why.c_str());
        return status;
    };
    // Help and version are answered before any folder is looked at, so they work without assets;
    // help wins when both are given.
    if (o.help) {
        std::fputs(usageText(info.name).c_str(), stdout);
        return kExitOk;
    }
    if (o.version) {
        std::printf("%s %s\n", info.name.c_str(), info.version.c_str());
        return kExitOk;
    }
    debuglog::setEcho(o.verbose);
    TextureSheet::reportDecodes(o.verbose);

    std::error_code ec;
    std::string assets = o.assetsDir;
    if (!assets.empty()) {
        // A folder named by the user must exist even if the game does not need assets, whereas a
        // missing default folder matters only when needsAssets is set.
        if (!fs::is_directory(assets, ec)) return fail(kExitFailure, "no asset folder at " + assets);
    } else {
        assets = findDefaultAssets();
        if (assets.empty() && info.needsAssets)
            return fail(kExitFailure, "no asset folder beside the program; pass --assets DIR");
    }

    // The packaged fonts, when the folder has them (the game may register more).
    if (!assets.empty() && fs::is_directory(fs::path(assets) / "fonts", ec))
        text::registerDefaultFonts((fs::path(assets) / "fonts").string());

    // Loaded before SDL starts, so a script with errors is reported without opening a window.
    std::vector<ScriptCommand> commands;
    if (!o.scriptPath.empty()) {
        std::string why;
        if (!loadScriptFile(o.scriptPath, commands, why)) {
            // Parse errors already read "script:LINE: why".
            if (why.rfind("script:", 0) == 0) {
                std::fprintf(stderr, "%s\n", why.c_str());
                return kExitFailure;
            }
            return fail(kExitFailure, why);
        }
    }

    if (!o.saveDir.empty()) {
        // The error code is not examined because the directory test that follows decides, and it
        // also accepts a folder that was already there.
        fs::create_directories(o.saveDir, ec);
        if (!fs::is_directory(o.saveDir, ec))
            return fail(kExitFailure, "cannot use " + o.saveDir + " as the save folder");
        Record::setBaseDir(o.saveDir);
    }

    if (!o.tracePath.empty()) {
        std::string why;
        if (!Trace::open(o.tracePath, &why)) return fail(kExitFailure, why);
    }
    // Seeded before makeRoot runs, so numbers drawn from the shared source while the root is being
    // built are repeatable too.
    if (o.seed) Random::shared().seed(*o.seed);
    // Every flush of a record is a save point of the game.
    Record::setFlushObserver([](const Record&, bool ok) { Trace::write("save", ok ? "" : "failed"); });

    // Headless runs ask for no SDL subsystem at all.
    SdlSession sdl(o.headless ? 0 : SDL_INIT_EVENTS);
    if (!sdl.ok) {
        return fail(kExitFailure, std::string("cannot start SDL: ") + SDL_GetError());
    }
    SdlPlatform platform(o.arch);
    std::unique_ptr<ScriptRunner> script;
    if (!o.scriptPath.empty()) script = std::make_unique<ScriptRunner>(std::move(commands));

    int status = kExitOk;
    std::string why;
    if (o.headless) {
        HeadlessApp::Options ho;
        // Testing the width is enough because the parser sets both dimensions or neither. An
        // explicit scale wins over the one derived from the size; with no size and no scale the
        // run is 320x480 at scale 1.
        if (o.windowWidth) {
            ho.pixelWidth = *o.windowWidth;
            ho.pixelHeight = *o.windowHeight;
            ho.scale = o.scale ? *o.scale : scaleFactorFor(ho.pixelWidth, ho.pixelHeight);
        } else {
            ho.scale = o.scale.value_or(1);
        }
        HeadlessApp run(platform, ho);
        if (!run.target().ok()) {
            return fail(kExitFailure, run.target().error());
        }
        Application& app = run.app();
        app.setAssetsDir(assets);
        traceSounds(run.sound());
        // An empty factory or a null root is accepted, and the application then runs without a
        // root.
        auto root = makeRoot ? makeRoot(app) : nullptr;
        if (root) run.start(root);
        if (script) {
            if (!run.runScript(*script, why)) status = kExitFailure;
        } else {
            while (!app.exitRequested()) app.runFrame();
        }
        // Written only when the application asked to exit, so a script that just reaches its end
        // leaves no such line.
        if (app.exitRequested()) Trace::write("exit");
    } else {
        WindowDriver window;  // outlives the app: the renderer goes after the textures
        Application app(platform);
        app.setAssetsDir(assets);
        WindowDriver::Options wo;
        wo.title = info.name;
        wo.scale = o.scale;
        wo.width = o.windowWidth;
        wo.height = o.windowHeight;
        wo.fullscreen = o.fullscreen;
        // Depends on the reported architecture, so `--arch ARM` turns it on for a desktop run.
        wo.trapBackButton = platform.processorArchitecture() == "ARM";
        // Opened before makeRoot is called, because the factory may read the scale factor.
        if (!window.open(app, wo, why)) {
            return fail(kExitFailure, why);
        }
        auto sound = std::make_shared<MixerSoundManager>();
        traceSounds(*sound);
        app.setSoundManager(sound);
        auto root = makeRoot ? makeRoot(app) : nullptr;
        if (root) app.start(root);
        if (!window.run(app, script.get(), why)) status = kExitFailure;
        if (app.exitRequested()) Trace::write("exit");
    }
    // Printed without the program name, unlike `fail`, since script messages already begin with
    // "script:LINE:".
    if (status != kExitOk && !why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
    return status;
}
}  // namespace

}  // namespace engine
