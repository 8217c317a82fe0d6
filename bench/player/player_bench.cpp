// Start-up and memory of the game's real binary, started as a player starts it.
//
//   player_bench startup [--window] [--runs N] [--game PATH] [--bare PATH] [--assets DIR]
//     Alternates N runs of the game and of bare_start (the same output, the same files decoded by
//     the same libraries, nothing else) and prints min / median / max of each and the ratio of the
//     medians. Each time runs from the fork to the program's exit: the game's script quits after
//     the frame that follows the title's first one (the first frame after which the title takes a
//     tap); bare_start exits after its one frame of every sheet. Scale 2 (640 x 960); --window
//     opens real windows (run it under xvfb-run), else both draw headless. The pictures bare_start
//     decodes are the ones the game reports decoding (--verbose) in a first, untimed run of the
//     same start-up, sorted, so that the list does not depend on when each decode happened.
//
//   player_bench memory [--window] [--game PATH] [--assets DIR] [--tour SCRIPT --unlocked N --seed S]
//     Plays a tour (title, the how-to-play pages, the map, level 2's question, its lizard game,
//     the score screen, back to the map) and prints the resident memory (VmRSS) and the peak so
//     far (VmHWM) of the game at each state's first frame, and the peak of the whole run. With
//     --tour, plays that script instead, from a record with levels 1 to N open and the flag on
//     N, seeded with S (tests/e2e/level20.script, 20, 20 reaches the final screen).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    double ms = -1;          // fork to the awaited line
    long maxRssKb = 0;       // of the whole child
    std::vector<std::string> notes;  // memory lines, for the tour
    std::vector<std::string> lines;  // lines holding `collect`
    bool ok = false;
};

long statusKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// Runs argv with stdout on a pipe; `awaited` is the end of the line whose arrival stops the clock
// (empty: the end of the output, when the program exits).
// With `tour`, notes the child's memory at each "state" line of its trace.
// With `collect`, keeps the lines that hold it.
Run run(const std::vector<std::string>& argv, const std::string& awaited, bool tour, const char* collect = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (getenv("PLAYER_BENCH_STDERR") == nullptr) {
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, 2);
        }
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    Run r;
    FILE* in = fdopen(fds[0], "r");
    char buf[4096];
    while (in && std::fgets(buf, sizeof buf, in)) {
        std::string line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (collect && line.find(collect) != std::string::npos) r.lines.push_back(line);
        if (tour && line.find(" state ") != std::string::npos) {
            r.notes.push_back(line + ": rss " + std::to_string(statusKb(pid, "VmRSS:") / 1024) +
                              " MB, peak so far " + std::to_string(statusKb(pid, "VmHWM:") / 1024) + " MB");
        }
        if (!awaited.empty() && r.ms < 0 && line.size() >= awaited.size() &&
            line.compare(line.size() - awaited.size(), awaited.size(), awaited) == 0)
            r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    // Without an awaited line, the clock stops when the program has closed its output (exited).
    if (r.ms < 0 && awaited.empty())
        r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (in) fclose(in);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.maxRssKb = ru.ru_maxrss;
    r.ok = r.ms >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

std::string selfDir() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().string();
}

struct Options {
    std::string mode;
    bool window = false;
    int runs = 15;
    std::string game, bare, assets;
    std::string tour;
    int unlocked = 2, seed = 2;
};

std::string writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p) << text;
    return p.string();
}

std::vector<std::string> gameArgs(const Options& o, const fs::path& work, const std::string& script) {
    std::vector<std::string> a{o.game, "--scale", "2", "--assets", o.assets, "--save-dir",
                               (work / "save").string(), "--seed", std::to_string(o.seed), "--script", script,
                               "--trace", "-"};
    if (o.window) {
        a.push_back("--window");
        a.push_back("640x960");
    } else {
        a.push_back("--headless");
    }
    return a;
}

// Runs the start-up once with the game's report of its decodes and writes the pictures it named,
// relative to the asset folder and sorted, for bare_start --sheets. Returns the file, or empty.
std::string decodedSheets(const Options& o, const fs::path& work, const std::string& script, std::string& why) {
    fs::remove_all(work / "save");
    fs::create_directories(work / "save");
    std::vector<std::string> args = gameArgs(o, work, script);
    args.push_back("--verbose");
    const char* kReport = " log texture: decoding ";
    Run r = run(args, "", false, kReport);
    if (!r.ok) {
        why = "the game's run failed";
        return {};
    }
    const fs::path base = fs::absolute(o.assets).lexically_normal();
    std::vector<std::string> names;
    for (const std::string& line : r.lines) {
        const fs::path p = fs::absolute(line.substr(line.find(kReport) + std::strlen(kReport))).lexically_normal();
        const std::string rel = p.lexically_relative(base).generic_string();
        if (rel.empty() || rel.rfind("..", 0) == 0) {
            why = "the game decoded " + p.string() + ", outside the asset folder";
            return {};
        }
        names.push_back(rel);
    }
    if (names.empty()) {
        why = "the game reported no decode";
        return {};
    }
    std::sort(names.begin(), names.end());
    std::string text, shown;
    for (const std::string& n : names) {
        text += n + "\n";
        shown += (shown.empty() ? "" : " ") + n;
    }
    std::printf("the game's start-up decodes %zu pictures: %s\n", names.size(), shown.c_str());
    return writeFile(work / "sheets.txt", text);
}

void summary(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%-10s min %7.1f  median %7.1f  max %7.1f ms  (%zu runs)\n", what, v.front(),
                v[v.size() / 2], v.back(), v.size());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const std::string dir = selfDir();
    o.game = dir + "/../../game/zelvo";
    o.bare = dir + "/bare_start";
    o.assets = dir + "/../../assets";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--window") o.window = true;
        else if (a == "--runs") o.runs = std::max(1, std::atoi(next().c_str()));
        else if (a == "--game") o.game = next();
        else if (a == "--bare") o.bare = next();
        else if (a == "--assets") o.assets = next();
        else if (a == "--tour") o.tour = next();
        else if (a == "--unlocked") o.unlocked = std::atoi(next().c_str());
        else if (a == "--seed") o.seed = std::atoi(next().c_str());
        else if (o.mode.empty()) o.mode = a;
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (o.mode != "startup" && o.mode != "memory") {
        std::fprintf(stderr, "usage: player_bench startup|memory [--window] [--runs N] [--game PATH] "
                             "[--bare PATH] [--assets DIR]\n");
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path work = fs::temp_directory_path() / ("player_bench." + std::to_string(getpid()));
    fs::create_directories(work / "save");

    if (o.mode == "startup") {
        const std::string script = writeFile(work / "startup.script", "until-state MainMenu 1200\nwait 1\nquit\n");
        std::string why;
        const std::string sheets = decodedSheets(o, work, script, why);
        if (sheets.empty()) {
            std::fprintf(stderr, "cannot list the pictures the game decodes: %s\n", why.c_str());
            return 1;
        }
        std::vector<std::string> bare{o.bare, "--assets", o.assets, "--sheets", sheets};
        if (o.window) bare.push_back("--window");
        std::vector<double> g, b;
        for (int i = 0; i < o.runs; ++i) {
            fs::remove_all(work / "save");
            fs::create_directories(work / "save");
            Run rg = run(gameArgs(o, work, script), "", false);
            Run rb = run(bare, "", false);
            if (!rg.ok || !rb.ok) {
                std::fprintf(stderr, "a run failed (game %d, bare %d)\n", rg.ok, rb.ok);
                return 1;
            }
            g.push_back(rg.ms);
            b.push_back(rb.ms);
        }
        std::printf("start-up at scale 2, %s\n", o.window ? "in a window" : "headless");
        summary("game", g);
        summary("bare", b);
        std::printf("ratio of the medians %.2f\n", median(g) / median(b));
    } else {
        // Levels 1 to N open (2 unless asked), the flag on N: what the tour plays.
        std::string record = "{";
        for (int n = 1; n <= 20; ++n)
            record += "\"level_" + std::to_string(n) + "_unlocked\": " + (n <= o.unlocked ? "true" : "false") +
                      ", \"score" + std::to_string(n) + "\": 0.0, \"starsCount" + std::to_string(n) + "\": 0.0, ";
        record += "\"flag\": " + std::to_string(o.unlocked) + ".0, \"score\": 0.0}";
        writeFile(work / "save" / "saved_data.json", record);
        const std::string script = !o.tour.empty() ? o.tour : writeFile(work / "tour.script",
            "until-state MainMenu 1200\nwait 60\n"
            "tap-on startGame\nuntil-state IntroTipsSceen 5\nwait 20\ntap-on nextBtn\nwait 20\n"
            "tap-on nextBtn\nwait 20\ntap-on runGame\nuntil-state MapState 5\nwait 10\n"
            "tap-on level2\nwait 170\ntap 160 305\nwait 100\ntap-on true\nwait 150\ntap 160 296\n"
            "until-state LevelLizzardScreen 5\nwait 170\ntap 160 305\nwait 20\ntap-on ans1\n"
            "wait 530\ntap-on nextButton\nuntil-state MapState 5\nwait 190\nquit\n");
        Run r = run(gameArgs(o, work, script), "", true);
        std::printf("memory tour at scale 2, %s (%s)\n", o.window ? "in a window" : "headless", o.assets.c_str());
        for (auto& n : r.notes) std::printf("  %s\n", n.c_str());
        std::printf("peak resident memory of the run: %.1f MB%s\n", r.maxRssKb / 1024.0,
                    r.ok ? "" : " (the tour did not finish)");
        if (!r.ok) return 1;
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
