// Two bakes of the same sources give the same bytes.
#include <map>

#include <gtest/gtest.h>

#include "BakeTestUtil.hpp"

using namespace baketest;

namespace {

// Bakes the same sources twice and compares the results byte for byte. Each output folder is read
// into a map from relative path to content; the sorted file lists are compared first, then the
// contents under each name. The fixture is baked with one job and again with eight, while the real
// sources are baked afresh and held against the build's own output.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& de : fs::recursive_directory_iterator(root))
        if (de.is_regular_file()) files[fs::relative(de.path(), root).string()] = slurp(de.path());
    return files;
}

void expectSameTrees(const fs::path& a, const fs::path& b) {
    auto ta = tree(a), tb = tree(b);
    // Two empty folders would compare equal and prove nothing.
    ASSERT_FALSE(ta.empty());
    std::vector<std::string> na, nb;
    for (const auto& [k, v] : ta) na.push_back(k);
    for (const auto& [k, v] : tb) nb.push_back(k);
    // Stops here when the lists differ, so tb[k] below never adds a missing name and reports it as
    // a difference in content.
    ASSERT_EQ(na, nb);
    for (const auto& [k, v] : ta) EXPECT_TRUE(v == tb[k]) << k << " differs between " << a << " and " << b;
}

TEST(Determinism, TwoBakesOfTheFixtureAreByteForByteEqual) {
    fs::path dir = scratch("determinism-fixture");
    writeGoodFixture(dir / "assets");
    for (const char* out : {"one", "two"}) {
        // Different thread counts must not change a byte either.
        BakeRun r = runBake({"all", "--assets", (dir / "assets").string(), "--out", (dir / out).string(), "--emoji", BAKE_ICONS,
                      "--work", (dir / "work").string(), "--jobs", std::string(out) == "one" ? "1" : "8"});
        ASSERT_EQ(r.status, 0) << r.output;
    }
    expectSameTrees(dir / "one", dir / "two");
}

TEST(Determinism, ABakeOfTheRealSourcesEqualsWhatTheBuildMade) {
    fs::path dir = scratch("determinism-real");
    BakeRun r = runBake({"all", "--assets", (fs::path(ZELVO_SOURCE_DIR) / "assets").string(), "--out", (dir / "out").string(),
                  "--emoji", BAKE_ICONS, "--work", (dir / "work").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    expectSameTrees(dir / "out", BAKE_ASSETS_OUT);
}

}  // namespace
