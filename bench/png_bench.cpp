// How the bake's PNG choices decode: every packaged sheet of scale 2 (the two atlas sheets and the
// bundle's sheets) encoded again with each row filter and zlib level, then decoded the way the
// game decodes it (SDL_image from memory, then RGBA32). Time is one decode of all the sheets;
// the counters give their total size in bytes and the encode time.
//
//   png_bench [--benchmark_...]         the build's packaged folder
//   PNG_BENCH_ASSETS=DIR png_bench      another baked folder (the full-size stand-in)
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Image.hpp"

namespace {

std::vector<std::uint8_t> readFile(const std::string& path) {
    // A file that cannot be opened gives an empty vector, not an error; sheets() relies on this to
    // pass over atlas parts that do not exist.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sheets' pixels, read once.
const std::vector<bake::Image>& sheets() {
    // Filled on the first call and kept for the whole run. decodeAll makes that call in its empty
    // check, before either clock starts, so reading and unpacking count in neither time.
    static std::vector<bake::Image> all = [] {
        const char* env = std::getenv("PNG_BENCH_ASSETS");
        const std::string dir = env ? env : ZELVO_ASSETS_DIR;
        std::vector<std::vector<std::uint8_t>> files;
        for (const char* f : {"/2x/AssetsPart1.png", "/2x/AssetsPart2.png", "/2x/AssetsPart3.png",
                              "/2x/AssetsPart4.png", "/2x/AssetsPart5.png", "/2x/AssetsPart6.png"})
            files.push_back(readFile(dir + f));
        auto zipBytes = readFile(dir + "/MapBundle2x.zip");
        zip_error_t ze;
        zip_error_init(&ze);
        // The 0 leaves the buffer with the caller: libzip reads straight from zipBytes, which must
        // stay alive and unchanged until the archive is closed.
        zip_source_t* src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &ze);
        if (zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr) {
            for (zip_int64_t i = 0, n = zip_get_num_entries(za, 0); i < n; ++i) {
                zip_stat_t st;
                if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
                std::string name = st.name;
                // The length test comes first because size() - 4 is unsigned: a name of 3
                // characters would wrap to a huge position and compare would throw.
                if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
                std::vector<std::uint8_t> data(static_cast<size_t>(st.size));
                zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
                if (f) {
                    zip_fread(f, data.data(), st.size);
                    zip_fclose(f);
                    files.push_back(std::move(data));
                }
            }
            zip_discard(za);
        }
        std::vector<bake::Image> out;
        for (auto& f : files) {
            bake::Image img;
            // Missing files and pictures that do not decode are dropped here, so the "sheets"
            // counter can be lower than the number of files listed.
            if (!f.empty() && bake::decodePng(f, img)) out.push_back(std::move(img));
        }
        return out;
    }();
    return all;
}

void decodeAll(benchmark::State& state, int filters, int level) {
    if (sheets().empty()) {
        state.SkipWithError("no packaged sheets found");
        return;
    }
    // Must outlive the timing loop, as SDL_RWFromConstMem reads these buffers in place.
    std::vector<std::vector<std::uint8_t>> encoded;
    double bytes = 0;
    // Encoding runs once per call of this function, outside the measured loop; the library may
    // call it several times while it settles the iteration count.
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& img : sheets()) {
        encoded.push_back(bake::encodePng(img, {filters, level}));
        bytes += static_cast<double>(encoded.back().size());
    }
    const double encodeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (auto _ : state) {
        for (const auto& e : encoded) {
            // The final 1 makes SDL_image close the RWops, even when loading fails.
            SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(e.data(), static_cast<int>(e.size())), 1);
            SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            benchmark::DoNotOptimize(rgba);
            // Both frees are inside the measured time. A failed load leaves null pointers, which
            // SDL_FreeSurface ignores.
            SDL_FreeSurface(rgba);
            SDL_FreeSurface(s);
        }
    }
    state.counters["bytes"] = bytes;
    state.counters["encode_ms"] = encodeMs;
    state.counters["sheets"] = static_cast<double>(encoded.size());
}

}  // namespace

int main(int argc, char** argv) {
    IMG_Init(IMG_INIT_PNG);
    // Each mask but the last names a single row filter; PNG_ALL_FILTERS combines them all.
    const struct {
        const char* name;
        int mask;
    } filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                   {"avg", PNG_FILTER_AVG},   {"paeth", PNG_FILTER_PAETH}, {"adaptive", PNG_ALL_FILTERS}};
    // Six filters by four levels register 24 benchmarks, with names such as
    // BM_Decode/paeth/level9. Registration has to come before RunSpecifiedBenchmarks.
    for (const auto& f : filters)
        for (int level : {1, 3, 6, 9})
            benchmark::RegisterBenchmark((std::string("BM_Decode/") + f.name + "/level" + std::to_string(level)).c_str(),
                                         decodeAll, f.mask, level)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    IMG_Quit();
    return 0;
}
