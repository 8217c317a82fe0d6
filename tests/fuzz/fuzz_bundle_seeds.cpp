// Writes the seed bundles of fuzz_bundle into the folder given: the timeline tests' bundle, and
// the same with one clip only.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/engine/timeline/BundleFixture.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_bundle_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    fixture::Files one = fixture::atlasFiles();
    one["bundle.json"] = R"({ "scale": 1, "clips": ["spinner"] })";
    one["clips/spinner.json"] = fixture::kSpinner;
    for (const auto& [name, files] : {std::pair{"fixture.zip", fixture::goodFiles()}, {"one-clip.zip", one}}) {
        fixture::Bytes bytes = fixture::zipBytes(files);
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
