// bake: makes the packaged asset folder from the sources in assets/ (see docs/assets.md).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "Bake.hpp"

namespace {

const char* kUsage =
    "usage: bake PART... --assets SRC --out DIR [--emoji ICONS.json] [--jobs N] [--work DIR] [--times]\n"
    "       bake check --assets SRC [--emoji ICONS.json]\n"
    "       bake --contact-sheet FILE.png --scale 1|2 [--assets SRC] [--emoji ICONS.json]\n"
    "PART: all textures bundle sounds particle loading fonts\n";

// Exits with status 2, which tells a bad command line apart from a failed bake, which returns 1.
// Because it ends the process instead of throwing, the handlers in main never see it.
[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr, "bake: %s\n%s", why.c_str(), kUsage);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    bake::Options o;
#ifdef BAKE_DEFAULT_ASSETS
    o.assets = BAKE_DEFAULT_ASSETS;
#endif
#ifdef BAKE_DEFAULT_EMOJI
    o.emoji = BAKE_DEFAULT_EMOJI;
#endif
    // hardware_concurrency may return 0 when the count is unknown, so the result is kept between 1
    // and 8: 0 gives 1 job and 16 gives 8. A later --jobs replaces it and has no upper limit.
    o.jobs = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<std::string> parts;
    std::string sheetFile;
    int scale = 0;
    bool times = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value. It advances the loop's own index, so the
        // value is not read again as an option or a part name.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        // Options overwrite the defaults set above, and when one is repeated the last wins.
        if (a == "--assets") o.assets = value();
        else if (a == "--out") o.out = value();
        else if (a == "--emoji") o.emoji = value();
        else if (a == "--work") o.work = value();
        else if (a == "--jobs") o.jobs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--contact-sheet") sheetFile = value();
        else if (a == "--scale") {
            std::string s = value();
            if (s != "1" && s != "2") usage("--scale must be 1 or 2");
            // The check above leaves only a single digit, so '2' - '0' gives 2. Zero stays free to
            // mean that no scale was given.
            scale = s[0] - '0';
        } else if (a == "--times") times = true;
        else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!a.empty() && a[0] == '-') usage("unknown option " + a);
        else parts.push_back(a);
    }
    if (o.assets.empty()) usage("--assets is needed");

    try {
        // A contact sheet replaces the normal run: any parts also named are ignored, and --out is
        // not asked for.
        if (!sheetFile.empty()) {
            if (!scale) usage("--contact-sheet needs --scale 1|2");
            bake::contactSheet(o, sheetFile, scale);
            return 0;
        }
        if (parts.empty()) usage("nothing to do");
        // Looks through the whole list before baking starts, so a missing --out stops the run
        // before any part has written output. Only check can do without it.
        for (const auto& p : parts) {
            if (p == "check") continue;
            if (o.out.empty()) usage("--out is needed");
        }
        using Clock = std::chrono::steady_clock;
        // Times one part. If the part throws, control goes straight to the handlers and no time is
        // printed for it.
        auto run = [&](const char* name, void (*fn)(const bake::Options&)) {
            auto t0 = Clock::now();
            fn(o);
            if (times)
                std::fprintf(stderr, "bake: %-9s %6.2f s\n", name,
                             std::chrono::duration<double>(Clock::now() - t0).count());
        };
        // Parts run one after another in command line order, and a part named twice runs twice.
        // The "all" list does not include check, which has to be named itself.
        for (const auto& p : parts) {
            if (p == "all") {
                run("textures", bake::bakeTextures);
                run("bundle", bake::bakeBundle);
                run("sounds", bake::bakeSoundFiles);
                run("particle", bake::bakeParticle);
                run("loading", bake::bakeLoading);
                run("fonts", bake::bakeFonts);
            } else if (p == "textures") run("textures", bake::bakeTextures);
            else if (p == "bundle") run("bundle", bake::bakeBundle);
            else if (p == "sounds") run("sounds", bake::bakeSoundFiles);
            else if (p == "particle") run("particle", bake::bakeParticle);
            else if (p == "loading") run("loading", bake::bakeLoading);
            else if (p == "fonts") run("fonts", bake::bakeFonts);
            else if (p == "check") bake::checkAll(o);
            else usage("unknown part " + p);
        }
    } catch (const bake::Error& e) {
        std::fprintf(stderr, "bake: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bake: %s\n", e.what());
        return 1;
    }
    return 0;
}
