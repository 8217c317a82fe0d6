// Start-up and memory of the game, headless at asset scale 2:
//   BM_StartupToTitleInteractive  from making the application to the first frame on which the
//                                 title's Start button takes a tap (the whole start-up: atlases,
//                                 sounds, the bundle's conversion, the overlay, the title)
//   BM_DecodeSheetsOnly           just reading and decoding the same pictures: the two atlas
//                                 sheets of 2x/ and the pictures inside MapBundle2x.zip
// and, before them, in a child process of its own (so that nothing else is in its peak), the
// peak resident memory (VmHWM) of booting to the title, entering the map and drawing it.
// The summary after the table gives the ratio of the two means and the memory figure.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tests/game/support/GameHarness.hpp"
#include "engine/display/Texture.hpp"
#include "game/Screens/MainMenu.hpp"
#include "game/Screens/MapState.hpp"

namespace {

using Clock = std::chrono::steady_clock;
const std::string kAssets = ZELVO_ASSETS_DIR;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Kilobytes of a "VmHWM:" / "VmRSS:" line of /proc/self/status.
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// True once a tap at the Start button's centre would land on it.
bool titleTakesTaps(gametest::GameHarness& h) {
    auto* menu = h.state<Screens::MainMenu>();
    if (!menu || !menu->startGame || !menu->startGame->onStage()) return false;
    engine::Rect b = menu->startGame->boundsIn(nullptr);
    engine::DisplayObject* hit = h.app().stage().hitTest({b.x + b.width / 2, b.y + b.height / 2});
    for (auto* o = hit; o; o = o->parent())
        if (o == menu->startGame.get()) return true;
    return false;
}

struct Sums {
    double total = 0;
    int n = 0;
    double mean() const { return n ? total / n : 0; }
};
Sums startupMs, decodeMs;
int startupFrames = 0;

void BM_StartupToTitleInteractive(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        gametest::GameHarness::Options o;
        o.scale = 2;
        auto h = std::make_unique<gametest::GameHarness>(o);
        int frames = 0;
        while (!titleTakesTaps(*h) && frames < 600) {
            h->runFrames(1);
            ++frames;
        }
        const auto t1 = Clock::now();
        if (frames >= 600) state.SkipWithError("the title never took taps");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        startupMs.total += ms(t1 - t0);
        ++startupMs.n;
        startupFrames = frames;
        state.counters["frames"] = frames;
        h.reset();  // not timed
    }
}
BENCHMARK(BM_StartupToTitleInteractive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pictures the start-up decodes: every 2x atlas sheet and every picture of the 2x bundle.
int decodeEverything() {
    int pictures = 0;
    for (const char* sheet : {"/2x/AssetsPart1.png", "/2x/AssetsPart2.png", "/2x/AssetsPart3.png",
                              "/2x/AssetsPart4.png", "/2x/AssetsPart5.png", "/2x/AssetsPart6.png"}) {
        auto bytes = readAll(kAssets + sheet);
        if (auto s = engine::TextureSheet::fromMemory(bytes.data(), bytes.size())) {
            benchmark::DoNotOptimize(s->surface());
            ++pictures;
        }
    }
    int err = 0;
    zip_t* z = zip_open((kAssets + "/MapBundle2x.zip").c_str(), ZIP_RDONLY, &err);
    if (!z) return -1;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        std::string name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        std::vector<std::uint8_t> buf(static_cast<size_t>(st.size));
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) continue;
        zip_fread(f, buf.data(), buf.size());
        zip_fclose(f);
        if (auto s = engine::TextureSheet::fromMemory(buf.data(), buf.size())) {
            benchmark::DoNotOptimize(s->surface());
            ++pictures;
        }
    }
    zip_close(z);
    return pictures;
}

void BM_DecodeSheetsOnly(benchmark::State& state) {
    int pictures = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        pictures = decodeEverything();
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        decodeMs.total += ms(t1 - t0);
        ++decodeMs.n;
    }
    if (pictures <= 0) state.SkipWithError("no picture decoded");
    state.counters["pictures"] = pictures;
}
BENCHMARK(BM_DecodeSheetsOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// In a fresh child: boot at scale 2, enter the map, let it run and draw; the peak resident set.
long mapPeakKb(long* titleKb, long* mapRssKb) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        long out[3] = {-1, -1, -1};
        {
            gametest::GameHarness::Options o;
            o.scale = 2;
            gametest::GameHarness h(o);
            if (h.bootToMainMenu()) {
                h.runFrames(60);
                h.app().render(h.headless().target().renderer());
                out[0] = statusKb("VmHWM:");
                h.app().setState(std::make_shared<Screens::MapState>());
                for (int i = 0; i < 120; ++i) {
                    h.runFrames(1);
                    if (i % 10 == 0) h.app().render(h.headless().target().renderer());
                }
                out[1] = statusKb("VmHWM:");
                out[2] = statusKb("VmRSS:");
            }
        }
        if (write(fds[1], out, sizeof out) != static_cast<ssize_t>(sizeof out)) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    long in[3] = {-1, -1, -1};
    if (read(fds[0], in, sizeof in) != static_cast<ssize_t>(sizeof in)) in[1] = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *titleKb = in[0];
    *mapRssKb = in[2];
    return in[1];
}

}  // namespace

int main(int argc, char** argv) {
    long titleKb = -1, mapRssKb = -1;
    const long mapKb = mapPeakKb(&titleKb, &mapRssKb);  // first, before this process has grown
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nstart-up to the title's first interactive frame: %.1f ms (mean of %d, %d frames)\n",
                startupMs.mean(), startupMs.n, startupFrames);
    std::printf("decoding the same sheets and bundle pictures:    %.1f ms (mean of %d)\n", decodeMs.mean(),
                decodeMs.n);
    if (decodeMs.mean() > 0)
        std::printf("ratio start-up / decode:                          %.2f\n", startupMs.mean() / decodeMs.mean());
    std::printf("peak resident memory (VmHWM), title drawn:        %.1f MB\n", titleKb / 1024.0);
    std::printf("peak resident memory (VmHWM), map drawn:          %.1f MB\n", mapKb / 1024.0);
    std::printf("resident memory (VmRSS) on the map:               %.1f MB\n", mapRssKb / 1024.0);
    return 0;
}
