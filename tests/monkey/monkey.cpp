// zelvo_monkey: long seeded runs of random events over the whole game, headless, with the game's
// promises checked after every event.
//
//   zelvo_monkey [--events N] [--seed S] [--record fresh|open|corrupt|FILE] [--arch NAME]
//                [--scale 1|2] [--require-every-screen] [--verbose]
//
// Events: taps on what is touchable (most), taps anywhere on the stage, waits of up to three
// seconds, and on --arch ARM the Back key, which quits; the game is then started again on the
// same save folder, as a player would. After every event:
//   - the record on disk, when there is one, parses and holds all 62 keys with their types;
//   - no level's best score and no total goes down (in memory or on disk);
//   - a level game adds at most one score screen;
//   - the current state is one of the game's screens.
// The first broken promise is printed with the event that broke it, and the status is 1.
// --require-every-screen also fails when a built screen (every state, interlude and level game the
// level table can make, the score and final screens) was never reached.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Random.hpp"
#include "game/Screens/ScoreScreen.hpp"
#include "game/objects/LevelTable.hpp"
#include "tests/game/support/GameHarness.hpp"

namespace {

using nlohmann::json;

struct Options {
    long events = 20000;
    std::uint64_t seed = 1;
    std::string record = "fresh";
    std::string arch = "x86_64";
    int scale = 1;
    bool requireEveryScreen = false;
    bool verbose = false;
};

[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr, "zelvo_monkey: %s\n", why.c_str());
    std::fprintf(stderr,
                 "usage: zelvo_monkey [--events N] [--seed S] [--record fresh|open|corrupt|FILE] [--arch NAME] "
                 "[--scale 1|2] [--require-every-screen] [--verbose]\n");
    std::exit(2);
}

long number(const char* opt, const char* v, long lo, long hi) {
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(v, &end, 10);
    if (errno || end == v || *end || n < lo || n > hi)
        usage(std::string(opt) + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return n;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--events") o.events = number("--events", value(), 1, 1000000000L);
        else if (a == "--seed") o.seed = static_cast<std::uint64_t>(number("--seed", value(), 0, 0x7fffffffffffffffL));
        else if (a == "--record") o.record = value();
        else if (a == "--arch") o.arch = value();
        else if (a == "--scale") o.scale = static_cast<int>(number("--scale", value(), 1, 2));
        else if (a == "--require-every-screen") o.requireEveryScreen = true;
        else if (a == "--verbose") o.verbose = true;
        else usage("unknown option '" + a + "'");
    }
    return o;
}

// The start records a run can begin from.
std::string startRecord(const Options& o, std::mt19937_64& rng) {
    if (o.record == "fresh") return "";
    if (o.record == "open") {
        json r = json::object();
        for (int n = 1; n <= 20; ++n) {
            r["level_" + std::to_string(n) + "_unlocked"] = true;
            r["score" + std::to_string(n)] = 0.0;
            r["starsCount" + std::to_string(n)] = 0.0;
        }
        r["flag"] = 20.0;
        r["score"] = 0.0;
        return r.dump();
    }
    if (o.record == "corrupt") {
        // Wrong types, out-of-range and non-whole values, a few keys missing: the store checks
        // each key. Every other seed the file is also cut short, which makes it no record at all.
        json r = json::object();
        for (int n = 1; n <= 20; ++n) {
            const std::string u = "level_" + std::to_string(n) + "_unlocked";
            switch (rng() % 4) {
                case 0: r[u] = true; break;
                case 1: r[u] = "yes"; break;
                case 2: r[u] = 1.0; break;
                default: break;
            }
            r["score" + std::to_string(n)] = rng() % 2 ? json(-1e308) : json(static_cast<double>(rng() % 5000));
            r["starsCount" + std::to_string(n)] = rng() % 2 ? json(7.5) : json("three");
        }
        r["flag"] = rng() % 2 ? json(99.0) : json(3.5);
        r["score"] = json(nullptr);
        std::string text = r.dump();
        if (rng() % 2) text.resize(text.size() / 2);
        return text;
    }
    std::string text = gametest::readFile(o.record);
    if (text.empty()) usage("cannot read the record file " + o.record);
    return text;
}

std::string shortTypeName(const engine::DisplayObject& o) {
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(o).name(), nullptr, nullptr, &status);
    std::string n = status == 0 && d ? d : typeid(o).name();
    std::free(d);
    auto c = n.rfind("::");
    return c == std::string::npos ? n : n.substr(c + 2);
}

void walk(engine::DisplayObject* o, const std::function<void(engine::DisplayObject&)>& fn) {
    if (!o) return;
    fn(*o);
    if (auto* c = dynamic_cast<engine::Container*>(o))
        for (const auto& ch : c->children()) walk(ch.get(), fn);
}

// What can be touched now: visible all the way up, touchable, with an area on the stage.
std::vector<engine::Rect> touchables(engine::Stage& stage) {
    std::vector<engine::Rect> out;
    std::function<void(engine::DisplayObject*)> rec = [&](engine::DisplayObject* o) {
        if (!o->visible()) return;
        engine::Rect b = o->boundsIn(nullptr);
        const bool area = b.width > 1 && b.height > 1 && b.x < 320 && b.y < 480 && b.x + b.width > 0 && b.y + b.height > 0;
        if (o->touchable() && area && dynamic_cast<engine::Button*>(o)) out.push_back(b);
        if (!o->touchable()) return;  // nothing under it takes a touch
        if (auto* c = dynamic_cast<engine::Container*>(o))
            for (const auto& ch : c->children()) rec(ch.get());
    };
    rec(&stage);
    return out;
}

class Monkey {
public:
    explicit Monkey(Options o) : o_(std::move(o)), rng_(o_.seed) {
        engine::Random::shared().seed(o_.seed);
        const std::string rec = startRecord(o_, rng_);
        if (!rec.empty()) gametest::writeFile(save_.file("saved_data.json"), rec);
        startWritten_ = rec;
        for (int n = 1; n <= 20; ++n) {
            const auto* row = objects::LevelTable::row(n);
            if (!row) continue;
            gameNames_.insert(row->game);
            interludeNames_.insert(row->interlude);
            if (row->makeGame) builtScreens_.insert(row->game);
            if (row->makeInterlude) builtScreens_.insert(row->interlude);
        }
        for (const char* s : {"MainMenu", "IntroTipsSceen", "MapState", "FinalScoreScreen", "ScoreScreen"})
            builtScreens_.insert(s);
        launch();
    }

    int run() {
        for (long e = 0; e < o_.events; ++e) {
            event_ = e;
            step();
            if (!check()) return 1;
        }
        std::printf("zelvo_monkey: %ld events, %llu frames, %d starts, seed %llu, record %s\n", o_.events,
                    static_cast<unsigned long long>(frames_), starts_, static_cast<unsigned long long>(o_.seed),
                    o_.record.c_str());
        std::string seen;
        for (const auto& s : visited_) seen += (seen.empty() ? "" : " ") + s;
        std::printf("zelvo_monkey: reached %zu screens: %s\n", visited_.size(), seen.c_str());
        std::string missing;
        for (const auto& s : builtScreens_)
            if (!visited_.count(s)) missing += (missing.empty() ? "" : " ") + s;
        if (!missing.empty()) std::printf("zelvo_monkey: never reached: %s\n", missing.c_str());
        if (o_.requireEveryScreen && !missing.empty()) {
            std::fprintf(stderr, "zelvo_monkey: seed %llu: built screens never reached: %s\n",
                         static_cast<unsigned long long>(o_.seed), missing.c_str());
            return 1;
        }
        std::printf("zelvo_monkey: ok\n");
        return 0;
    }

private:
    void launch() {
        h_.reset();
        gametest::GameHarness::Options ho;
        ho.scale = o_.scale;
        ho.arch = o_.arch;
        ho.saveDir = save_.path();
        h_ = std::make_unique<gametest::GameHarness>(ho);
        ++starts_;
        state_.reset();
        scoreScreens_.clear();
        // The record as this start read it: the floor that scores may not go below from now on.
        auto& d = objects::LevelData::getInstance();
        if (!h_->bootToMainMenu(900)) {
            fail("start-up never reached the title (state '" + h_->stateName() + "')");
            return;
        }
        for (int n = 1; n <= 20; ++n) floor_[n] = std::max(floor_[n], d.getLevelScore(n));
        floor_[0] = std::max(floor_[0], d.getScore());
    }

    void frames(int n) {
        h_->runFrames(n);
        frames_ += static_cast<std::uint64_t>(n);
    }

    void step() {
        if (h_->app().exitRequested()) {
            launch();
            return;
        }
        const int roll = static_cast<int>(rng_() % 100);
        if (roll < 60) {
            auto t = touchables(h_->app().stage());
            if (!t.empty()) {
                const engine::Rect& b = t[rng_() % t.size()];
                std::uniform_real_distribution<double> fx(b.x + b.width * 0.2, b.x + b.width * 0.8);
                std::uniform_real_distribution<double> fy(b.y + b.height * 0.2, b.y + b.height * 0.8);
                h_->tap(fx(rng_), fy(rng_));
                ++frames_;
                frames(static_cast<int>(rng_() % 20));
                return;
            }
        }
        if (roll < 80) {
            std::uniform_real_distribution<double> fx(0, 320), fy(0, 480);
            h_->tap(fx(rng_), fy(rng_));
            ++frames_;
            frames(static_cast<int>(rng_() % 10));
            return;
        }
        if (roll < 99 || o_.arch != "ARM" || rng_() % 2) {
            frames(1 + static_cast<int>(rng_() % 180));
            return;
        }
        h_->key(16777238);  // Back
        ++frames_;
    }

    bool fail(const std::string& why) {
        if (failed_) return false;
        failed_ = true;
        std::fprintf(stderr, "zelvo_monkey: seed %llu, record %s, event %ld (frame %llu, state %s): %s\n",
                     static_cast<unsigned long long>(o_.seed), o_.record.c_str(), event_,
                     static_cast<unsigned long long>(h_ ? h_->frame() : 0), h_ ? h_->stateName().c_str() : "-",
                     why.c_str());
        return false;
    }

    bool check() {
        if (failed_) return false;
        if (h_->app().exitRequested()) return checkRecordOnDisk();
        // A real screen.
        const std::string st = h_->stateName();
        static const std::set<std::string> shell = {"MainMenu", "IntroTipsSceen", "MapState", "FinalScoreScreen"};
        if (!shell.count(st) && !gameNames_.count(st)) return fail("the current state '" + st + "' is not a screen of the game");
        visited_.insert(st);

        // One score screen per level game.
        engine::State* now = h_->app().state();
        h_->clearTrace();  // not read here; a long run would hold it all
        if (!now) return fail("no current state");
        if (state_.expired() || state_.lock().get() != now) {
            state_ = now->shared_from_this();
            scoreScreens_.clear();
        }
        walk(now, [&](engine::DisplayObject& o) {
            const std::string n = shortTypeName(o);
            if (interludeNames_.count(n)) visited_.insert(n);
            if (auto* s = dynamic_cast<Screens::ScoreScreen*>(&o)) {
                visited_.insert("ScoreScreen");
                bool known = false;
                for (const auto& w : scoreScreens_)
                    if (auto p = w.lock(); p.get() == s) known = true;
                if (!known) scoreScreens_.push_back(std::static_pointer_cast<Screens::ScoreScreen>(s->shared_from_this()));
            }
        });
        if (gameNames_.count(st) && scoreScreens_.size() > 1)
            return fail("the level game " + st + " added " + std::to_string(scoreScreens_.size()) + " score screens");

        // Scores never go down.
        auto& d = objects::LevelData::getInstance();
        for (int n = 1; n <= 20; ++n) {
            if (d.getLevelScore(n) < floor_[n])
                return fail("the best score of level " + std::to_string(n) + " went down from " +
                            engine::formatNumber(floor_[n]) + " to " + engine::formatNumber(d.getLevelScore(n)));
            floor_[n] = d.getLevelScore(n);
        }
        if (d.getScore() < floor_[0])
            return fail("the total score went down from " + engine::formatNumber(floor_[0]) + " to " +
                        engine::formatNumber(d.getScore()));
        floor_[0] = d.getScore();
        return checkRecordOnDisk();
    }

    bool checkRecordOnDisk() {
        const std::string text = gametest::readFile(h_->savedDataPath());
        if (text.empty()) return true;  // nothing saved yet (or a bad file moved aside)
        if (text == lastDisk_) return true;
        json r = json::parse(text, nullptr, false);
        // A start record of ours may be bad on purpose until the game first saves over it.
        const bool ours = !startWritten_.empty() && text == startWritten_;
        if (r.is_discarded() || !r.is_object()) return ours || fail("the record on disk does not parse: " + text.substr(0, 200));
        for (const std::string& k : objects::LevelData::keys()) {
            if (!r.contains(k)) return ours || fail("the record on disk has no \"" + k + "\"");
            const bool boolean = k.rfind("level_", 0) == 0;
            if (boolean ? !r[k].is_boolean() : !r[k].is_number())
                return ours || fail("the record's \"" + k + "\" has the wrong type: " + r[k].dump());
        }
        for (int n = 1; n <= 20; ++n) {
            const double v = r[objects::LevelData::scoreKey(n)].get<double>();
            if (v < diskFloor_[n]) return fail("the saved best score of level " + std::to_string(n) + " went down");
            diskFloor_[n] = v;
        }
        if (r["score"].get<double>() < diskFloor_[0]) return fail("the saved total score went down");
        diskFloor_[0] = r["score"].get<double>();
        lastDisk_ = text;
        return true;
    }

    Options o_;
    std::mt19937_64 rng_;
    gametest::TempDir save_{"zelvo-monkey"};
    std::unique_ptr<gametest::GameHarness> h_;
    std::set<std::string> gameNames_, interludeNames_, builtScreens_, visited_;
    std::weak_ptr<engine::DisplayObject> state_;
    std::vector<std::weak_ptr<Screens::ScoreScreen>> scoreScreens_;
    std::map<int, double> floor_, diskFloor_;
    std::string lastDisk_, startWritten_;
    long event_ = 0;
    std::uint64_t frames_ = 0;
    int starts_ = 0;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    Monkey m(o);
    return m.run();
}
