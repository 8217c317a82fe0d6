/*
 * Runs the asset manager against real files in a fresh temporary folder and checks what can be
 * looked up, logged and reported as progress afterwards. The fixture draws one small atlas at two
 * scales from the kSubs table, so loaded textures are compared with the table and not with stored
 * images. A test queues files, then loads them at once with loadAllNow or step by step with
 * loadQueue and repeated advance calls. Files must be queued before the load meant to take them,
 * and a LogCapture must exist before the calls whose lines it counts.
 */
#include "engine/assets/AssetManager.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"
#include "tests/support/LogCapture.hpp"

namespace {

namespace fs = std::filesystem;
using engine::AssetEntry;
using engine::AssetManager;

using testsupport::LogCapture;

// Truncates what was there, so table-driven tests can rewrite one path for each case. The stream
// closes on return, so the text is on disk before a manager opens the file.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// One sub-texture of the fixture atlas, in 1x pixels, with the colour it is filled with.
struct Sub {
    const char* name;
    int x, y, w, h;
    // Written as 0xRRGGBBAA, the same form that pixelAt returns, so the two compare directly.
    Uint32 rgba;
    int frameX = 0, frameY = 0, frameW = 0, frameH = 0;  // frameW 0: no trim frame
};
// The regions do not overlap, stay inside 64 x 32 and have a colour each, so a wrong cut shows up
// as a wrong pixel. The star names stand out of alphabetical order on purpose of the sorting test:
// file order cannot pass for sorted order.
const Sub kSubs[] = {
    {"levelBtnUp", 0, 0, 20, 10, 0xff0000ff},
    {"scoreMenu", 20, 0, 30, 16, 0x00ff00ff},
    {"star2", 50, 0, 4, 4, 0x0000ffff},
    {"star10", 54, 0, 4, 4, 0xffff00ff},
    {"star1", 58, 0, 4, 4, 0xff00ffff},
    {"trimmed", 0, 16, 24, 14, 0x00ffffff, -2, -3, 30, 20},
};

// Writes <dir>/<stem>.png (64 x 32 pixels times scale) and its description <dir>/<stem>.xml.
void writeAtlas(const fs::path& dir, const std::string& stem, int scale) {
    // RGBA8888 packs a pixel as the number 0xRRGGBBAA, which lets the table's colours go to
    // SDL_FillRect without SDL_MapRGBA.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64 * scale, 32 * scale, 32, SDL_PIXELFORMAT_RGBA8888);
    // ASSERT macros need a function returning void, and a failure here leaves this helper but not
    // the test that called it.
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0x808080ff);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" << stem << ".png\">\n";
    for (const Sub& sub : kSubs) {
        // Positions grow with the scale as well as sizes: scoreMenu is at x = 20, 30 x 16 in the
        // 1x sheet and at x = 40, 60 x 32 in the 2x sheet.
        SDL_Rect r{sub.x * scale, sub.y * scale, sub.w * scale, sub.h * scale};
        SDL_FillRect(s, &r, sub.rgba);
        xml << "  <SubTexture name=\"" << sub.name << "\" x=\"" << r.x << "\" y=\"" << r.y
            << "\" width=\"" << r.w << "\" height=\"" << r.h << "\"";
        // Untrimmed entries get no frame attributes at all, so both forms of description are read.
        // For "trimmed" the 2x file says frameX -4, frameY -6 and a 60 x 40 frame.
        if (sub.frameW)
            xml << " frameX=\"" << sub.frameX * scale << "\" frameY=\"" << sub.frameY * scale
                << "\" frameWidth=\"" << sub.frameW * scale << "\" frameHeight=\"" << sub.frameH * scale
                << "\"";
        xml << "/>\n";
    }
    xml << "</TextureAtlas>\n";
    ASSERT_EQ(IMG_SavePNG(s, (dir / (stem + ".png")).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    writeFile(dir / (stem + ".xml"), xml.str());
}

// The colour of a sheet pixel, as 0xRRGGBBAA.
Uint32 pixelAt(const engine::TextureSheet& sheet, int x, int y) {
    SDL_Surface* s = sheet.surface();
    // The row step is the pitch in bytes and a pixel takes 4 bytes, so the sheet must be 32-bit
    // and the point inside it. SDL_GetRGBA then undoes whatever channel order the surface has.
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    Uint8 r, g, b, a;
    SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), s->format, &r, &g, &b, &a);
    return (Uint32(r) << 24) | (Uint32(g) << 16) | (Uint32(b) << 8) | a;
}

class AssetManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run side by side out of each other's
        // folders. Clearing the folder first removes what an aborted run with the same id may have
        // left.
        dir = fs::temp_directory_path() /
              ("zelvo-assets-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "1x");
        fs::create_directories(dir / "2x");
        fs::create_directories(dir / "sounds");
        writeAtlas(dir / "1x", "AssetsPart1", 1);
        writeAtlas(dir / "2x", "AssetsPart1", 2);
        // The manager hands sounds on as bytes without decoding them, so plain text will do and
        // can be compared after loading.
        writeFile(dir / "sounds" / "ticktock.ogg", "not really ogg, but bytes all the same");
        writeFile(dir / "sounds" / "button.ogg", "bytes");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Loads with advance(), one call per frame, and keeps every ratio reported.
    std::vector<double> loadByFrames(AssetManager& am, int* frames = nullptr) {
        std::vector<double> ratios;
        EXPECT_TRUE(am.loadQueue([&](double r) { ratios.push_back(r); }));
        int n = 0;
        // The limit of 1000 frames turns a load that does not end into a failed expectation in the
        // caller instead of a hung run.
        while (am.isLoading() && n < 1000) {
            am.advance();
            ++n;
        }
        if (frames) *frames = n;
        return ratios;
    }
    fs::path dir;
};

// As the game declares its catalogues.
struct atlasCatalogue {
    static constexpr AssetEntry AssetsPart1XML{"AssetsPart1XML", "AssetsPart1.xml"};
    static constexpr AssetEntry AssetsPart1{"AssetsPart1", "AssetsPart1.png"};
    static constexpr AssetEntry entries[] = {AssetsPart1XML, AssetsPart1};
};
// This catalogue has no member besides entries, so the array is what enqueueCatalogue needs from
// the type. In an entry the first string is the lookup name and the second the file.
struct soundCatalogue {
    static constexpr AssetEntry entries[] = {{"ClockTickSfx", "ticktock.ogg"},
                                             {"ButtonSfx", "button.ogg"}};
};

TEST_F(AssetManagerTest, ANameMeasuresTheSameAtBothScales) {
    AssetManager one(1), two(2);
    one.enqueueCatalogue<atlasCatalogue>((dir / "1x").string());
    two.enqueueCatalogue<atlasCatalogue>((dir / "2x").string());
    one.loadAllNow();
    two.loadAllNow();
    for (const Sub& sub : kSubs) {
        SCOPED_TRACE(sub.name);
        auto a = one.getTexture(sub.name), b = two.getTexture(sub.name);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->name, sub.name);
        EXPECT_EQ(a->scale, 1);
        EXPECT_EQ(b->scale, 2);
        EXPECT_EQ(b->region.width, 2 * a->region.width);  // twice the pixels...
        EXPECT_DOUBLE_EQ(a->width(), b->width());         // ...the same logical size
        EXPECT_DOUBLE_EQ(a->height(), b->height());
        // A trimmed texture measures as its whole frame, not as the pixels kept: "trimmed" is 30 x
        // 20 although its region is 24 x 14.
        double w = sub.frameW ? sub.frameW : sub.w, h = sub.frameW ? sub.frameH : sub.h;
        EXPECT_DOUBLE_EQ(a->width(), w);
        EXPECT_DOUBLE_EQ(a->height(), h);
        // The region cuts the right part of the sheet.
        EXPECT_EQ(pixelAt(*a->sheet, int(a->region.x), int(a->region.y)), sub.rgba);
        // The right and bottom edges are exclusive, hence the - 1. For levelBtnUp at 2x the last
        // pixel is (39, 19). Testing the first corner at 1x and the last at 2x catches both a
        // shifted region and one that was not scaled.
        EXPECT_EQ(pixelAt(*b->sheet, int(b->region.right()) - 1, int(b->region.bottom()) - 1), sub.rgba);
    }
    // The trim frame, in logical units: the region sits at (2, 3) in a 30 x 20 picture.
    for (AssetManager* am : {&one, &two}) {
        auto t = am->getTexture("trimmed");
        // The files store the offset as -2 at 1x and -4 at 2x. Both must come out as +2, so the
        // sign is turned and the scale divided out.
        EXPECT_DOUBLE_EQ(t->frameX, 2);
        EXPECT_DOUBLE_EQ(t->frameY, 3);
        EXPECT_DOUBLE_EQ(t->frameWidth, 30);
        EXPECT_DOUBLE_EQ(t->frameHeight, 20);
    }
    // The sheet is registered under its constant's name and cut by every sub-texture.
    auto sheet = two.getSheet("AssetsPart1");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->pixelWidth(), 128);
    // Compares pointers: sub-textures share the one sheet object instead of holding copies of its
    // pixels.
    EXPECT_EQ(two.getTexture("scoreMenu")->sheet, sheet);
}

TEST_F(AssetManagerTest, SoundsGoByTheirConstantsName) {
    AssetManager am(1);
    am.enqueueCatalogue<soundCatalogue>((dir / "sounds").string());
    am.loadAllNow();
    auto tick = am.getSound("ClockTickSfx");
    ASSERT_NE(tick, nullptr);
    // The asset's bytes are read after load has succeeded, so the order of these two steps
    // matters.
    ASSERT_TRUE(tick->load());
    EXPECT_EQ(std::string(tick->bytes().begin(), tick->bytes().end()),
              "not really ogg, but bytes all the same");
    // The names come back sorted, since ClockTickSfx was queued first.
    EXPECT_EQ(am.getSoundNames(), (std::vector<std::string>{"ButtonSfx", "ClockTickSfx"}));
    LogCapture log;
    EXPECT_EQ(am.getSound("ticktock"), nullptr);  // the file's name is not the sound's
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"ticktock\""), std::string::npos);
}

TEST_F(AssetManagerTest, UnknownNamesYieldNullAndOneLogLineNamingThem) {
    AssetManager am(1);
    am.enqueueCatalogue<atlasCatalogue>((dir / "1x").string());
    am.loadAllNow();
    // Capturing starts after the load, so the count below covers the failed lookups alone.
    LogCapture log;
    EXPECT_EQ(am.getTexture("noSuchTexture"), nullptr);
    EXPECT_EQ(am.getTexture("AssetsPart1"), nullptr);  // a sheet's name is no texture
    EXPECT_EQ(am.getTexture("levelbtnup"), nullptr);   // names are case-sensitive
    EXPECT_EQ(am.getSound("NoSuchSfx"), nullptr);
    EXPECT_EQ(am.getSheet("AssetsPart9"), nullptr);
    // Five misses give five lines in the order of the calls, which is what lets the loop match
    // line i with name i.
    ASSERT_EQ(log.lines.size(), 5u);
    const char* names[] = {"\"noSuchTexture\"", "\"AssetsPart1\"", "\"levelbtnup\"",
                           "\"NoSuchSfx\"", "\"AssetsPart9\""};
    for (int i = 0; i < 5; ++i) EXPECT_NE(log.lines[i].find(names[i]), std::string::npos);
}

TEST_F(AssetManagerTest, TexturesByPrefixComeSortedByName) {
    AssetManager am(1);
    am.enqueueCatalogue<atlasCatalogue>((dir / "1x").string());
    am.loadAllNow();
    std::vector<std::string> names;
    for (auto& t : am.getTextures("star")) names.push_back(t->name);
    // The order is by characters, not by number: "star10" comes before "star2" because '1' sorts
    // before '2'.
    EXPECT_EQ(names, (std::vector<std::string>{"star1", "star10", "star2"}));
    EXPECT_EQ(am.getTextureNames("star"), names);
    EXPECT_TRUE(am.getTextures("zzz").empty());
    EXPECT_EQ(am.getTextures().size(), std::size(kSubs));
}

TEST_F(AssetManagerTest, ProgressRisesFileByFileAndReportsOneOnce) {
    AssetManager am(1);
    am.enqueueCatalogue<atlasCatalogue>((dir / "1x").string());
    am.enqueueCatalogue<soundCatalogue>((dir / "sounds").string());
    EXPECT_EQ(am.queuedCount(), 4u);
    int frames = 0;
    auto ratios = loadByFrames(am, &frames);
    // Files are read on workers: a frame takes every one that is ready, and at least one.
    EXPECT_GE(frames, 1);
    // Four files are queued and a frame takes at least one, so a fifth frame would mean that one
    // of them took nothing.
    EXPECT_LE(frames, 4);
    // There is one report per file even when a single frame takes several. Quarters are exact in
    // binary, so comparing doubles with == holds here.
    EXPECT_EQ(ratios, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    // Nothing more once done.
    am.advance();
    EXPECT_EQ(ratios.size(), 4u);
    EXPECT_FALSE(am.isLoading());
    EXPECT_TRUE(am.hasTexture("levelBtnUp"));
    EXPECT_TRUE(am.hasSound("ButtonSfx"));
}

// A large sheet first: its workers finish after the sounds', but what the game sees (log lines,
// progress, names) still comes in queue order, and nothing before its frame.
TEST_F(AssetManagerTest, FilesReadyOutOfOrderAreTakenInQueueOrder) {
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 1500, 1500, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(big, nullptr);
    auto* px = static_cast<Uint32*>(big->pixels);
    Uint32 x = 12345;
    // The fixed seed makes the same picture on every run, and the unsigned arithmetic wraps by
    // definition. Noise hardly compresses, so the PNG stays large as well.
    for (int i = 0; i < 1500 * 1500; ++i) px[i] = (x = x * 1103515245u + 12345u);  // noise: slow to decode
    ASSERT_EQ(IMG_SavePNG(big, (dir / "big.png").c_str()), 0);
    SDL_FreeSurface(big);
    const AssetEntry bigFirst[] = {{"BigSheet", "big.png"}};
    // Verbose, because the log line written for each file is how the order of taking is observed
    // below.
    AssetManager am(1, true);
    am.enqueue(bigFirst, dir.string());
    am.enqueueCatalogue<soundCatalogue>((dir / "sounds").string());
    LogCapture log;
    std::vector<std::pair<double, bool>> seen;  // ratio, and whether the last sound was held then
    // Looking up the last sound inside the callback shows whether a file is registered by the time
    // its own ratio is reported.
    ASSERT_TRUE(am.loadQueue([&](double r) { seen.push_back({r, am.hasSound("ButtonSfx")}); }));
    EXPECT_FALSE(am.hasSound("ClockTickSfx")) << "nothing is registered before a frame takes it";
    while (am.isLoading()) am.advance();
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].find("BigSheet"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("ClockTickSfx"), std::string::npos) << log.lines[1];
    EXPECT_NE(log.lines[2].find("ButtonSfx"), std::string::npos) << log.lines[2];
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(1.0 / 3, false));
    // The second report belongs to ClockTickSfx, and ButtonSfx must still be unknown then, even if
    // its worker finished long ago.
    EXPECT_EQ(seen[1], std::make_pair(2.0 / 3, false));
    EXPECT_EQ(seen[2], std::make_pair(1.0, true));
    ASSERT_NE(am.getSheet("BigSheet"), nullptr);
    EXPECT_EQ(am.getSheet("BigSheet")->pixelWidth(), 1500);
}

TEST_F(AssetManagerTest, AnEmptyQueueReportsOneOnce) {
    AssetManager am(2);
    // Whether the single report comes from loadQueue itself or from the first advance is left
    // open; both would pass.
    auto ratios = loadByFrames(am);
    EXPECT_EQ(ratios, (std::vector<double>{1.0}));
    std::vector<double> sync;
    am.loadAllNow([&](double r) { sync.push_back(r); });
    EXPECT_EQ(sync, (std::vector<double>{1.0}));
}

TEST_F(AssetManagerTest, FilesQueuedDuringALoadWaitForTheNextOne) {
    AssetManager am(1);
    am.enqueueCatalogue<soundCatalogue>((dir / "sounds").string());
    std::vector<double> first, second;
    ASSERT_TRUE(am.loadQueue([&](double r) {
        first.push_back(r);
        // When 1.0 is reported the manager must already count the first load as over, or the
        // loadQueue call inside the callback would be refused.
        if (r == 1.0) {
            // The final call may start the next load itself.
            EXPECT_TRUE(am.loadQueue([&](double r2) { second.push_back(r2); }));
        }
    }));
    // Queued while the first load is running, so these two files must not change its total. They
    // make up the second load, which reports 0.5 and 1.0 for itself.
    am.enqueueCatalogue<atlasCatalogue>((dir / "1x").string());
    EXPECT_FALSE(am.loadQueue([](double) {}));  // one load at a time
    while (am.isLoading()) am.advance();
    EXPECT_EQ(first, (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ(second, (std::vector<double>{0.5, 1.0}));
    EXPECT_TRUE(am.hasTexture("levelBtnUp"));
}

TEST_F(AssetManagerTest, ABrokenAtlasLeavesItsNamesMissingAndTheLoadStillEnds) {
    fs::path bad = dir / "bad";
    fs::create_directories(bad);
    // A sound atlas shares the folder and the queue with the broken one, to show that a failure
    // does not spread.
    writeAtlas(bad, "Good", 1);
    const struct {
        const char* what;
        std::string xml;       // written as Part2.xml
        const char* png;       // content of Part2.png, or null for none
        const char* logPart;   // something the log must say
    } cases[] = {
        {"not XML", "this is <not xml", nullptr, "Part2.xml"},
        {"cut short", "<TextureAtlas imagePath=\"Part2.png\"><SubTexture name=\"lost\"", nullptr,
         "Part2.xml"},
        {"another root", "<Atlas imagePath=\"Part2.png\"><SubTexture name=\"lost\" x=\"0\" y=\"0\" "
                         "width=\"4\" height=\"4\"/></Atlas>",
         nullptr, "TextureAtlas"},
        {"missing sheet", "<TextureAtlas imagePath=\"Part2.png\"><SubTexture name=\"lost\" x=\"0\" "
                          "y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>",
         nullptr, "Part2.png"},
        {"undecodable sheet", "<TextureAtlas imagePath=\"Part2.png\"><SubTexture name=\"lost\" "
                              "x=\"0\" y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>",
         "no PNG here", "Part2.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is reused between cases, so a sheet written by an earlier one must go before
        // a case that expects none.
        fs::remove(bad / "Part2.png");
        writeFile(bad / "Part2.xml", c.xml);
        if (c.png) writeFile(bad / "Part2.png", c.png);
        // The broken pair is queued ahead of the good one, so the load has to get past the failure
        // to reach the rest.
        const AssetEntry catalogue[] = {{"Part2XML", "Part2.xml"}, {"Part2", "Part2.png"},
                                        {"GoodXML", "Good.xml"},   {"Good", "Good.png"}};
        AssetManager am(1);
        am.enqueue(catalogue, bad.string());
        LogCapture log;
        auto ratios = loadByFrames(am);
        ASSERT_FALSE(ratios.empty());
        EXPECT_EQ(ratios.back(), 1.0);
        // The number of steps is left open for broken files; what must hold is that ratios do not
        // fall back and that 1.0 comes once, at the end.
        EXPECT_EQ(std::count(ratios.begin(), ratios.end(), 1.0), 1);
        EXPECT_TRUE(std::is_sorted(ratios.begin(), ratios.end()));
        EXPECT_FALSE(am.hasTexture("lost"));
        EXPECT_TRUE(log.has(c.logPart)) << (log.lines.empty() ? "no log" : log.lines[0]);
        // The good atlas of the same queue is whole.
        EXPECT_EQ(am.getTextures().size(), std::size(kSubs));
    }
}

TEST_F(AssetManagerTest, UnusableSubTexturesAreSkippedAndLogged) {
    fs::path d = dir / "1x";
    // The sheet is 64 pixels wide, so "tooWide" would end at 60 + 8 = 68. The others lack a height
    // or a name, or start left of the sheet. None of them may cost "fine" its place.
    writeFile(d / "Odd.xml", R"(<TextureAtlas imagePath="AssetsPart1.png">
      <SubTexture name="fine" x="0" y="0" width="8" height="8"/>
      <SubTexture name="noHeight" x="0" y="0" width="8"/>
      <SubTexture x="0" y="0" width="8" height="8"/>
      <SubTexture name="tooWide" x="60" y="0" width="8" height="8"/>
      <SubTexture name="negative" x="-1" y="0" width="8" height="8"/>
    </TextureAtlas>)");
    AssetManager am(1);
    am.enqueueAtlas((d / "Odd.xml").string(), (d / "AssetsPart1.png").string());
    LogCapture log;
    am.loadAllNow();
    EXPECT_EQ(am.getTextureNames(), (std::vector<std::string>{"fine"}));
    EXPECT_TRUE(log.has("tooWide"));
    EXPECT_TRUE(log.has("noHeight"));
    // The sheet is kept under its file's stem even though most entries cutting it were skipped.
    EXPECT_TRUE(am.getSheet("AssetsPart1"));
}

TEST_F(AssetManagerTest, ADescriptionAloneReadsTheSheetItNames) {
    AssetManager am(2);
    const AssetEntry onlyXml[] = {{"AssetsPart1XML", "AssetsPart1.xml"}};
    am.enqueue(onlyXml, (dir / "2x").string());
    std::vector<double> ratios;
    am.loadAllNow([&](double r) { ratios.push_back(r); });
    // The sheet read on behalf of the description is no queued file, so the progress has one step
    // and not two.
    EXPECT_EQ(ratios, (std::vector<double>{1.0}));
    ASSERT_TRUE(am.hasTexture("levelBtnUp"));
    // 40 pixels in the 2x sheet divided by the scale 2.
    EXPECT_DOUBLE_EQ(am.getTexture("levelBtnUp")->width(), 20);
    EXPECT_EQ(am.getTexture("levelBtnUp")->sheet, am.getSheet("AssetsPart1"));
}

TEST_F(AssetManagerTest, VerboseWritesOneLinePerFileAndQuietWritesNone) {
    for (bool verbose : {true, false}) {
        AssetManager am(1, verbose);
        am.enqueueCatalogue<atlasCatalogue>((dir / "1x").string());
        am.enqueueCatalogue<soundCatalogue>((dir / "sounds").string());
        LogCapture log;
        am.loadAllNow();
        // The quiet manager loads the same files without a fault, so here no line at all may
        // appear.
        if (!verbose) {
            EXPECT_TRUE(log.lines.empty());
            continue;
        }
        ASSERT_EQ(log.lines.size(), 4u);
        EXPECT_TRUE(log.has("AssetsPart1.xml"));
        EXPECT_TRUE(log.has("AssetsPart1.png"));
        EXPECT_TRUE(log.has("ClockTickSfx"));
        EXPECT_TRUE(log.has("ButtonSfx"));
    }
}

// A folder where a packaged file should be is a missing file: one line, and the load goes on
// (reading a folder as a stream threw out of the load).
TEST_F(AssetManagerTest, AFolderInPlaceOfAFileIsAMissingAsset) {
    const struct {
        const char* what;
        const char* folder;    // made in place of this file of 1x/
        const char* imagePath; // the description's imagePath
        bool texturesMissing;
        bool soundMissing;
    } cases[] = {
        {"the sheet", "AssetsPart1.png", "AssetsPart1.png", true, false},
        {"the description", "AssetsPart1.xml", "AssetsPart1.png", true, false},
        {"the sheet the description names", "Elsewhere", "Elsewhere", true, false},
        {"a sound", "ticktock.ogg", "AssetsPart1.png", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path d = dir / "case";
        fs::remove_all(d);
        fs::create_directories(d);
        writeAtlas(d, "AssetsPart1", 1);
        writeFile(d / "ticktock.ogg", "bytes");
        std::string xml;
        {
            // The inner block closes the reading stream before the same file is written again
            // below.
            std::ifstream in(d / "AssetsPart1.xml");
            std::stringstream ss;
            ss << in.rdbuf();
            xml = ss.str();
        }
        const std::string from = "imagePath=\"AssetsPart1.png\"";
        // The text to find is exactly what writeAtlas puts out; a change of its format there must
        // be made here too. In most cases the replacement equals the original, and only
        // "Elsewhere" points the description away from the real sheet.
        xml.replace(xml.find(from), from.size(), std::string("imagePath=\"") + c.imagePath + "\"");
        writeFile(d / "AssetsPart1.xml", xml);
        // For "Elsewhere" there is nothing to remove, which fs::remove reports as false without an
        // error.
        fs::remove(d / c.folder);
        fs::create_directories(d / c.folder / "inside");

        AssetManager am(1);
        const AssetEntry onlyXml[] = {{"AssetsPart1XML", "AssetsPart1.xml"}};
        am.enqueue(onlyXml, d.string());
        am.enqueueSound("ClockTickSfx", (d / "ticktock.ogg").string());
        LogCapture log;
        std::vector<double> ratios;
        am.loadAllNow([&](double r) { ratios.push_back(r); });
        // A file that turns out to be a folder still counts as a step, so both queued entries move
        // the progress on.
        EXPECT_EQ(ratios, (std::vector<double>{0.5, 1.0}));
        EXPECT_TRUE(log.has((d / c.folder).string() + ": it is a folder")) << log.lines.size();
        EXPECT_EQ(am.hasTexture("levelBtnUp"), !c.texturesMissing);
        EXPECT_EQ(am.hasSound("ClockTickSfx"), !c.soundMissing);
    }
}

TEST_F(AssetManagerTest, AMissingSoundIsLoggedAndLeftOut) {
    AssetManager am(1);
    am.enqueueSound("CheerFinal", (dir / "sounds" / "finalAudioCheer.ogg").string());
    am.enqueueSound("ButtonSfx", (dir / "sounds" / "button.ogg").string());
    LogCapture log;
    std::vector<double> ratios;
    am.loadAllNow([&](double r) { ratios.push_back(r); });
    // The missing file counts as done, so the ratio still reaches 1.0 and the sound after it is
    // loaded.
    EXPECT_EQ(ratios, (std::vector<double>{0.5, 1.0}));
    EXPECT_TRUE(log.has("CheerFinal"));
    EXPECT_FALSE(am.hasSound("CheerFinal"));
    EXPECT_TRUE(am.hasSound("ButtonSfx"));
}

}  // namespace
