// The real binary killed (SIGKILL) at random moments around its saves: the record on disk is
// always a whole one, the one before a save or the one after it, and killed saves leave no
// temporary files behind once the game has started again.
//
// The run plays level 2 from the map back to the map (tests/e2e/level2.script), which saves
// twice: the new best score, then the unlock after the flag's walk. A run of the script cut
// before it leaves the score screen gives the record between the saves, a whole run the one
// after: with the record before, the three a kill may leave.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

const char* kRecord = "saved_data.json";

json startRecord() {
    json r = json::object();
    for (int n = 1; n <= 20; ++n) {
        r["level_" + std::to_string(n) + "_unlocked"] = n <= 2;
        r["score" + std::to_string(n)] = 0.0;
        r["starsCount" + std::to_string(n)] = 0.0;
    }
    r["flag"] = 2.0;
    r["score"] = 0.0;
    return r;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every key of the progress record, with the type it must have.
::testing::AssertionResult wellFormed(const json& r) {
    if (!r.is_object()) return ::testing::AssertionFailure() << "not an object";
    for (int n = 1; n <= 20; ++n) {
        const std::string u = "level_" + std::to_string(n) + "_unlocked";
        if (!r.contains(u) || !r[u].is_boolean()) return ::testing::AssertionFailure() << u << " missing or not a Boolean";
        for (const std::string& k : {"score" + std::to_string(n), "starsCount" + std::to_string(n)})
            if (!r.contains(k) || !r[k].is_number()) return ::testing::AssertionFailure() << k << " missing or not a number";
    }
    for (const char* k : {"flag", "score"})
        if (!r.contains(k) || !r[k].is_number()) return ::testing::AssertionFailure() << k << " missing or not a number";
    return ::testing::AssertionSuccess();
}

class GameRun {
public:
    GameRun(const fs::path& dir, bool traceToPipe, const std::string& script = LEVEL2_SCRIPT) {
        std::vector<std::string> a = {ZELVO_BIN,  "--headless",  "--seed",   "2",     "--assets", ZELVO_ASSETS_DIR,
                                      "--save-dir", (dir / "save").string(), "--script", script, "--trace"};
        a.push_back(traceToPipe ? "-" : (dir / "trace.txt").string());
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        if (traceToPipe) {
            int p[2];
            if (pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
            out_ = p[0];
            posix_spawn_file_actions_adddup2(&fa, p[1], 1);
            start_ = Clock::now();
            ok_ = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) == 0;
            ::close(p[1]);
        } else {
            posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
            start_ = Clock::now();
            ok_ = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) == 0;
        }
        posix_spawn_file_actions_destroy(&fa);
    }
    ~GameRun() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) ::close(out_);
    }

    bool started() const { return ok_; }
    pid_t pid() const { return pid_; }
    Clock::time_point start() const { return start_; }

    // The next line of the trace and when it came; false at its end.
    bool nextLine(std::string& line, Clock::time_point& when) {
        for (;;) {
            auto nl = buf_.find('\n');
            if (nl != std::string::npos) {
                line = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                when = Clock::now();
                return true;
            }
            char b[4096];
            ssize_t n = ::read(out_, b, sizeof b);
            if (n <= 0) return false;
            buf_.append(b, static_cast<size_t>(n));
        }
    }

    void kill() { ::kill(pid_, SIGKILL); }
    int wait() {
        int st = 0;
        while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return st;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool ok_ = false, reaped_ = false;
    Clock::time_point start_;
    std::string buf_;
};

// A folder of this process's own: two runs of the test at once (two presets, a developer's
// loop beside CI) must not write each other's records.
fs::path scratch(const std::string& tag) { return fs::path(SCRATCH_DIR) / (tag + "-" + std::to_string(::getpid())); }

void writeStart(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir / "save");
    std::ofstream(dir / "save" / kRecord) << startRecord().dump();
}

// The level-2 script up to the tap that leaves the score screen, then quit: it saves once.
fs::path scriptToFirstSave(const fs::path& dir) {
    std::istringstream in(slurp(LEVEL2_SCRIPT));
    std::ofstream out(dir / "to-first-save.script");
    for (std::string line; std::getline(in, line) && line != "tap-on nextButton";) out << line << '\n';
    out << "quit\n";
    return dir / "to-first-save.script";
}

// Whether a trace line says the run saved.
bool isSave(const std::string& line) { return line.size() >= 5 && line.compare(line.size() - 5, 5, " save") == 0; }

// The trace lines of a run that say it saved.
int savesIn(const std::string& trace) {
    int n = 0;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (isSave(line)) ++n;
    return n;
}

// What a killed run's folder holds besides the record: temporary files, by name.
std::vector<std::string> strays(const fs::path& save) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(save))
        if (e.path().filename() != kRecord) out.push_back(e.path().filename().string());
    return out;
}

TEST(KillDuringSaves, TheRecordIsAlwaysTheOneBeforeOrAfterASave) {
    const fs::path dir = scratch("kill-during-saves");

    // Calibration: the record between the saves, from a run that ends before the second. (Not
    // by stopping a whole run when its trace says "save": a reader slowed by a loaded machine
    // can be a whole save behind.)
    writeStart(dir);
    json afterFirst, afterSecond;
    {
        GameRun run(dir, false, scriptToFirstSave(dir).string());
        ASSERT_TRUE(run.started());
        const int st = run.wait();
        ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the run to the first save failed";
        ASSERT_EQ(savesIn(slurp(dir / "trace.txt")), 1) << "the cut run did not save once";
        afterFirst = json::parse(slurp(dir / "save" / kRecord));
    }
    // When the two saves come in a whole run, and the record after them.
    writeStart(dir);
    double firstMs = -1, secondMs = -1;
    {
        GameRun run(dir, true);
        ASSERT_TRUE(run.started());
        std::string line;
        Clock::time_point when;
        while (run.nextLine(line, when)) {
            if (!isSave(line)) continue;
            const double ms = std::chrono::duration<double, std::milli>(when - run.start()).count();
            if (firstMs < 0)
                firstMs = ms;
            else
                secondMs = ms;
        }
        const int st = run.wait();
        ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the uninterrupted run failed";
        afterSecond = json::parse(slurp(dir / "save" / kRecord));
    }
    ASSERT_GE(firstMs, 0) << "the run never saved";
    ASSERT_GT(secondMs, firstMs) << "the run saved once, not twice";
    const json before = startRecord();
    ASSERT_EQ(afterFirst["score2"], 1000.0);
    ASSERT_EQ(afterFirst["level_3_unlocked"], false);
    ASSERT_EQ(afterSecond["level_3_unlocked"], true);
    ASSERT_EQ(afterSecond["flag"], 3.0);

    // The kills: a save begins when its temporary file appears; watch the folder for it and
    // kill from 0 to 3 ms later, into the first save or the second (the span of a save's write,
    // sync and rename), and every fifth run at any moment of the whole run. The folder is not
    // cleaned between runs, so each start must take away what the last kill left.
    const double wholeRun = secondMs + 5.0;
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> micro(0, 3000);
    std::map<std::string, int> outcomes;
    writeStart(dir);
    for (int i = 0; i < KILLS; ++i) {
        const fs::path save = dir / "save";
        std::ofstream(save / kRecord, std::ios::trunc) << before.dump();
        const int target = i % 5 == 4 ? 0 : 1 + i % 2;  // 0: at a random moment
        const int delayUs = target ? micro(rng) : static_cast<int>(wholeRun * 1000 * (i / 5) / (KILLS / 5));

        int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, save.c_str(), IN_CREATE), 0);
        GameRun run(dir, false);
        ASSERT_TRUE(run.started());
        if (target == 0) {
            std::this_thread::sleep_until(run.start() + std::chrono::microseconds(delayUs));
        } else {
            int seen = 0;
            const auto giveUp = Clock::now() + std::chrono::seconds(20);
            while (seen < target && Clock::now() < giveUp) {
                pollfd pf{watch, POLLIN, 0};
                if (::poll(&pf, 1, 50) <= 0) continue;
                alignas(inotify_event) char buf[4096];
                ssize_t n = ::read(watch, buf, sizeof buf);
                for (ssize_t off = 0; off < n;) {
                    auto* ev = reinterpret_cast<inotify_event*>(buf + off);
                    if (ev->len && std::string(ev->name).find(".tmp-") != std::string::npos) ++seen;
                    off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        }
        run.kill();
        run.wait();
        ::close(watch);

        const std::string when = target ? std::to_string(delayUs) + " us into save " + std::to_string(target)
                                        : std::to_string(delayUs) + " us into the run";
        std::string text = slurp(save / kRecord);
        json r = json::parse(text, nullptr, false);
        ASSERT_FALSE(r.is_discarded()) << "torn record after a kill " << when << ":\n" << text;
        ASSERT_TRUE(wellFormed(r)) << "after a kill " << when;
        const char* which = r == before ? "before" : r == afterFirst ? "between" : r == afterSecond ? "after" : nullptr;
        ASSERT_NE(which, nullptr) << "a record that no save wrote, after a kill " << when << ":\n" << text;
        ++outcomes[which];

        // At most one temporary file: a start takes away what earlier kills left before it can
        // leave one of its own (a run killed before it opened the record leaves the last one).
        EXPECT_LE(strays(save).size(), 1u) << "after a kill " << when;
    }
    // And an uninterrupted run leaves none.
    {
        std::ofstream(dir / "save" / kRecord, std::ios::trunc) << before.dump();
        GameRun run(dir, false);
        ASSERT_TRUE(run.started());
        const int st = run.wait();
        ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
        EXPECT_EQ(strays(dir / "save"), std::vector<std::string>{});
    }
    // Kills landed before, between and after the saves, so both saves were cut into.
    EXPECT_GT(outcomes["before"], 0);
    EXPECT_GT(outcomes["between"], 0);
    EXPECT_GT(outcomes["after"], 0);
    for (const auto& [k, n] : outcomes) std::printf("%s: %d\n", k.c_str(), n);
    if (!HasFailure()) fs::remove_all(dir);
}

TEST(KillDuringSaves, AStartAfterKilledSavesRemovesTheirTemporaryFiles) {
    const fs::path dir = scratch("kill-leftovers");
    writeStart(dir);
    // Leftovers as killed saves of other runs leave them: other pids, cut short.
    for (const char* pid : {"1", "4242", "99999"}) std::ofstream(dir / "save" / (std::string(kRecord) + ".tmp-" + pid)) << "{\"flag\": 3";
    GameRun run(dir, true);
    ASSERT_TRUE(run.started());
    std::string line;
    Clock::time_point when;
    while (run.nextLine(line, when)) {
    }
    const int st = run.wait();
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_EQ(strays(dir / "save"), std::vector<std::string>{});
    json r = json::parse(slurp(dir / "save" / kRecord));
    EXPECT_TRUE(wellFormed(r));
    EXPECT_EQ(r["flag"], 3.0);
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
