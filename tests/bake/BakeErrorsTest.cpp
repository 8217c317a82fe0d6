// Broken sources stop the bake with one line naming the file and the entry, and a non-zero status.
#include <gtest/gtest.h>

#include "BakeTestUtil.hpp"

using namespace baketest;

namespace {

// Feeds the bake program broken sources and bad command lines and checks how it reports them. Each
// row of kCases swaps one file of the good fixture for a faulty one; the parameterized test bakes
// the named part, expects a single line of output that holds the file, the entry and the fault,
// and then expects the check command to print that same line. The plain tests mark the borders of
// this behaviour: the untouched fixture bakes silently, wrong arguments give a non-zero status,
// and text too big for its texture only warns.
struct Broken {
    const char* name;
    const char* file;     // which fixture file is replaced
    const char* content;  // by this
    const char* part;     // the bake part that must fail
    // Not always the replaced file: SvgWithoutSize breaks svg/dot.svg, but the line must name
    // textures.json, where the texture using that picture is listed.
    const char* shownFile;  // the file the line must name
    // Matched as a substring, so a row can leave the end open. RefCycle stops after the opening
    // quote because the cycle may be reported from either "a" or "b".
    const char* entry;      // and the entry
    const char* what;       // and what is wrong
};

// Each row must hold exactly one fault, since the test accepts only one line, and it leans on the
// rest of the fixture staying good: NestingThroughAnother works because the fixture's Scene
// already nests Ball. LoopNotWholeSamples takes 3 beats at tempo 97; read as beats per minute that
// is 180/97 s, or about 81835.05 samples at 44100 Hz, so the loop cannot end on a sample.
const Broken kCases[] = {
    {"MissingSource", "textures.json",
     R"({"textures": [{"name": "dot", "width": 20, "height": 20, "atlas": 1, "layers": [{"svg": "svg/gone.svg"}]}]})",
     "textures", "textures.json", "texture \"dot\"", "missing source svg/gone.svg"},
    {"SvgWithoutSize", "svg/dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><circle cx="1" cy="1" r="1"/></svg>)",
     "textures", "textures.json", "texture \"dot\"", "svg/dot.svg: the SVG has no size"},
    {"DuplicateName", "textures.json",
     R"({"textures": [{"name": "dot", "width": 20, "height": 20, "atlas": 1, "layers": [{"svg": "svg/dot.svg"}]},
                      {"name": "dot", "width": 10, "height": 10, "atlas": 2, "layers": [{"svg": "svg/dot.svg"}]}]})",
     "textures", "textures.json", "texture \"dot\"", "duplicate name"},
    {"DuplicateNameInBundle", "clips/textures.json",
     R"({"textures": [{"name": "sky", "width": 4, "height": 4, "layers": [{"rect": true}]},
                      {"name": "ball", "width": 4, "height": 4, "layers": [{"rect": true}]},
                      {"name": "sky", "width": 4, "height": 4, "layers": [{"rect": true}]}]})",
     "bundle", "clips/textures.json", "texture \"sky\"", "duplicate name"},
    {"UnknownEmoji", "textures.json",
     R"({"textures": [{"name": "pet", "width": 20, "height": 20, "atlas": 1, "layers": [{"emoji": "unicorn-goat"}]}]})",
     "textures", "textures.json", "texture \"pet\"", "unknown emoji \"unicorn-goat\""},
    {"BadAtlas", "textures.json",
     R"({"textures": [{"name": "dot", "width": 20, "height": 20, "atlas": 7, "layers": [{"svg": "svg/dot.svg"}]}]})",
     "textures", "textures.json", "texture \"dot\"", "\"atlas\" must be 1"},
    {"RefCycle", "textures.json",
     R"({"textures": [{"name": "a", "width": 8, "height": 8, "atlas": 1, "layers": [{"ref": "b"}]},
                      {"name": "b", "width": 8, "height": 8, "atlas": 1, "layers": [{"ref": "a"}]}]})",
     "textures", "textures.json", "texture \"", "cycle of refs"},
    {"UnknownTexture", "clips/Scene.json",
     R"({"frames": 2, "layers": [{"name": "bg", "keyframes": [{"frame": 1, "elements": [{"id": "sky", "texture": "skyy"}]}]}]})",
     "bundle", "clips/Scene.json", "layer \"bg\" keyframe 1 element \"sky\"", "unknown texture \"skyy\""},
    {"UnknownLabel", "clips/Ball.json",
     R"({"frames": 4, "labels": {"bounce": 2}, "actions": {"4": "gotoAndPlay:bounse"}, "layers": []})",
     "bundle", "clips/Ball.json", "action at frame \"4\"", "unknown label \"bounse\""},
    {"LabelOutOfRange", "clips/Ball.json", R"({"frames": 4, "labels": {"late": 5}, "layers": []})", "bundle",
     "clips/Ball.json", "label \"late\"", "outside 1..4"},
    {"KeyframeOutOfRange", "clips/Ball.json",
     R"({"frames": 4, "layers": [{"name": "b", "keyframes": [{"frame": 9, "elements": []}]}]})", "bundle",
     "clips/Ball.json", "layer \"b\" keyframe 9", "outside 1..4"},
    {"UnknownNestedClip", "clips/Scene.json",
     R"({"frames": 1, "layers": [{"name": "ball", "keyframes": [{"frame": 1, "elements": [{"id": "g", "clip": "Ghost"}]}]}]})",
     "bundle", "clips/Scene.json", "element \"g\"", "unknown clip \"Ghost\""},
    {"SelfNesting", "clips/Ball.json",
     R"({"frames": 1, "layers": [{"name": "b", "keyframes": [{"frame": 1, "elements": [{"id": "me", "clip": "Ball"}]}]}]})",
     "bundle", "clips/Ball.json", "element \"me\"", "nests itself"},
    {"NestingThroughAnother", "clips/Ball.json",
     R"({"frames": 1, "layers": [{"name": "b", "keyframes": [{"frame": 1, "elements": [{"id": "s", "clip": "Scene"}]}]}]})",
     "bundle", "clips/", "clip \"", "nests itself"},
    {"MisspeltElementKey", "clips/Ball.json",
     R"({"frames": 1, "layers": [{"name": "b", "keyframes": [{"frame": 1, "elements": [{"id": "b", "texture": "ball", "scalex": 2}]}]}]})",
     "bundle", "clips/Ball.json", "element \"b\"", "unknown key \"scalex\""},
    {"BrokenJson", "clips/Ball.json", R"({"frames": 1, "layers": [)", "bundle", "clips/Ball.json", "", "invalid JSON"},
    {"UnknownWave", "sounds/recipes.json",
     R"({"sounds": [{"file": "blip", "length": 0.02, "voices": [{"wave": "kazoo"}]}]})", "sounds", "sounds/recipes.json",
     "sound \"blip\" voice #1", "unknown wave \"kazoo\""},
    {"LoopNotWholeSamples", "sounds/recipes.json",
     R"({"sounds": [{"file": "loop", "loop": true, "tempo": 97, "beats": 3,
                     "tracks": [{"instrument": {"wave": "sine"}, "notes": "D4:3"}]}]})",
     "sounds", "sounds/recipes.json", "sound \"loop\"", "whole number of samples"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Broken. Without it a failing case would be printed as the raw bytes of the struct, which are
// mostly pointers.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

class BrokenSource : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenSource, StopsWithOneLineNamingFileAndEntry) {
    const Broken& c = GetParam();
    // The case name goes into the folder name, so cases run side by side do not wipe each other's
    // files.
    fs::path dir = scratch(std::string("broken-") + c.name);
    fs::path a = dir / "assets";
    writeGoodFixture(a);
    // Must follow writeGoodFixture, which would otherwise put the good version back over the
    // broken one.
    put(a / c.file, c.content);

    BakeRun r = runBake({c.part, "--assets", a.string(), "--out", (dir / "out").string(), "--emoji", BAKE_ICONS,
                  "--work", (dir / "work").string()});
    EXPECT_NE(r.status, 0);
    auto lines = r.lines();
    // Fatal on purpose: lines[0] below does not exist when the bake printed nothing.
    ASSERT_EQ(lines.size(), 1u) << r.output;
    const std::string& line = lines[0];
    // The whole path is looked for, not just the file name. For NestingThroughAnother it ends in
    // "clips/", so a report from any file of that folder matches.
    EXPECT_NE(line.find((a / c.shownFile).string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.entry), std::string::npos) << line;
    EXPECT_NE(line.find(c.what), std::string::npos) << line;

    // The check command finds the same fault without writing anything.
    BakeRun chk = runBake({"check", "--assets", a.string(), "--emoji", BAKE_ICONS});
    EXPECT_NE(chk.status, 0);
    ASSERT_EQ(chk.lines().size(), 1u) << chk.output;
    // Whole lines can be compared because both runs read the same asset folder and so print the
    // same path. The wording of a fault therefore has to be the same in a bake and in a check.
    EXPECT_EQ(chk.lines()[0], line);
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenSource, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

// The control for the broken cases: they all start from this fixture, so a fault in it would show
// up there as a second line or as the wrong one. The empty output also rules out warnings.
TEST(BakeErrors, TheGoodFixtureBakesCleanly) {
    fs::path dir = scratch("good");
    writeGoodFixture(dir / "assets");
    BakeRun r = runBake({"all", "--assets", (dir / "assets").string(), "--out", (dir / "out").string(), "--emoji", BAKE_ICONS,
                  "--work", (dir / "work").string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    // A selection rather than a full listing: one sheet from each scale, and every other kind of
    // output at least once.
    for (const char* f : {"1x/AssetsPart1.png", "1x/AssetsPart1.xml", "2x/AssetsPart2.png", "MapBundle1x.zip",
                          "MapBundle2x.zip", "sounds/blip.ogg", "sounds/loop.ogg", "particle/particle.pex",
                          "particle/texture.png", "loading.png", "fonts/AraAlmBon.otf", "fonts/AraAlmBon-LICENSE.txt",
                          "fonts/LiberationSans-Regular.ttf", "fonts/LiberationSans-Bold.ttf"})
        EXPECT_TRUE(fs::is_regular_file(dir / "out" / f)) << f;
}

TEST(BakeErrors, BadCommandLinesSayWhy) {
    BakeRun r = runBake({"textures"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("--out is needed"), std::string::npos) << r.output;
    // --out is given here so that the part name is the only thing wrong; otherwise the complaint
    // about --out could come first.
    r = runBake({"juggle", "--out", "/tmp/x"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("unknown part juggle"), std::string::npos) << r.output;
    r = runBake({"--contact-sheet", "/tmp/x.png", "--scale", "3"});
    EXPECT_NE(r.status, 0);
}

TEST(BakeErrors, TextThatDoesNotFitIsAWarningNotAnError) {
    fs::path dir = scratch("overflow");
    fs::path a = dir / "assets";
    writeGoodFixture(a);
    // Size 16 text in a texture 10 high, with wrapping off. This replaces the whole list, so the
    // single texture accounts for the single line expected below.
    put(a / "textures.json", R"({"textures": [{"name": "tight", "width": 20, "height": 10, "atlas": 1,
        "layers": [{"text": "أصدقاء المحمية", "size": 16, "wrap": false}]}]})");
    BakeRun r = runBake({"textures", "--assets", a.string(), "--out", (dir / "out").string()});
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.lines().size(), 1u) << r.output;
    EXPECT_NE(r.output.find("texture \"tight\""), std::string::npos);
    EXPECT_NE(r.output.find("(warning)"), std::string::npos);
}

}  // namespace
