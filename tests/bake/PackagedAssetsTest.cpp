// The packaged folder the build made from the real sources: every name at both scales with the
// same logical size, sheets within their limits, bundles complete, sounds as the game needs them.
#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include "BakeTestUtil.hpp"
#include "Image.hpp"
#include "Manifest.hpp"

// Checks the asset folder the build left at BAKE_ASSETS_OUT against the sources it was made from.
// Nothing is baked here, so the build's bake has to have run before. Small helpers turn atlas XML,
// PNG, zip, JSON and Ogg files into plain maps and structs, and the tests compare those with the
// manifests, the clip files and fixed limits. The helpers report trouble with EXPECT and still
// return a value, so a test goes on after a bad file until one of its own ASSERTs stops it.
extern "C" int stb_vorbis_decode_memory(const unsigned char* mem, int len, int* channels, int* sample_rate,
                                        short** output);

using namespace baketest;

namespace {

const fs::path kOut = BAKE_ASSETS_OUT;
const fs::path kSrc = fs::path(ZELVO_SOURCE_DIR) / "assets";

// A picture's place in its sheet, in sheet pixels and without the one-pixel ring around it.
struct Sub {
    int x, y, w, h;
};

// The imagePath check ties the XML to the PNG that the caller decodes next to it.
std::map<std::string, Sub> parseAtlas(const std::string& xml, const std::string& wantImage, const std::string& what) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size())) << what;
    pugi::xml_node root = doc.child("TextureAtlas");
    EXPECT_TRUE(root) << what;
    EXPECT_EQ(std::string(root.attribute("imagePath").value()), wantImage) << what;
    std::map<std::string, Sub> out;
    for (pugi::xml_node s : root.children("SubTexture")) {
        std::string name = s.attribute("name").value();
        // Tested before the assignment, because the map would quietly keep only the later of two
        // equal names.
        EXPECT_FALSE(out.count(name)) << what << ": " << name << " twice";
        // A missing attribute reads as 0, and a position of 0 then fails the lower bound in
        // expectInsideAndApart.
        out[name] = {s.attribute("x").as_int(), s.attribute("y").as_int(), s.attribute("width").as_int(),
                     s.attribute("height").as_int()};
    }
    return out;
}

// A picture at x = 1 with width 20 covers columns 1 to 20 and its ring columns 0 and 21, so the
// sheet must be at least 1 + 20 + 1 = 22 wide. The same holds for the rows.
void expectInsideAndApart(const std::map<std::string, Sub>& subs, const bake::Image& sheet, const std::string& what) {
    std::vector<std::pair<std::string, Sub>> v(subs.begin(), subs.end());
    for (size_t i = 0; i < v.size(); ++i) {
        const Sub& a = v[i].second;
        EXPECT_TRUE(a.x >= 1 && a.y >= 1 && a.x + a.w + 1 <= sheet.width && a.y + a.h + 1 <= sheet.height)
            << what << ": " << v[i].first << " (with its edge ring) leaves the sheet";
        // Starting at i + 1 compares each pair once. After a picture at x = 1 with width 20, a
        // neighbour on the right may start at 23 at the earliest: the rings then take columns 21
        // and 22 side by side.
        for (size_t j = i + 1; j < v.size(); ++j) {
            const Sub& b = v[j].second;
            // Rings included: one picture's ring never touches another picture.
            bool apart = a.x + a.w + 1 <= b.x - 1 || b.x + b.w + 1 <= a.x - 1 || a.y + a.h + 1 <= b.y - 1 ||
                         b.y + b.h + 1 <= a.y - 1;
            EXPECT_TRUE(apart) << what << ": " << v[i].first << " and " << v[j].first << " overlap";
        }
    }
}

bake::Image decode(const std::string& bytes) {
    bake::Image img;
    EXPECT_TRUE(bake::decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), img));
    return img;
}

// Sizes as the manifest gives them, which are the pixel sizes at scale 1.
struct ManifestEntry {
    int w, h, atlas;
};
// An entry without "atlas" gets 0, which the bundle test never reads because it accepts a texture
// in any sheet of the bundle.
std::map<std::string, ManifestEntry> manifest(const fs::path& file) {
    auto j = nlohmann::json::parse(slurp(file));
    std::map<std::string, ManifestEntry> out;
    for (const auto& e : j["textures"])
        out[e["name"].get<std::string>()] = {e["width"].get<int>(), e["height"].get<int>(), e.value("atlas", 0)};
    return out;
}

// Reads the whole archive into memory, keyed by entry name. When it cannot be opened the map is
// empty, and the caller's ASSERT on bundle.json ends the test.
std::map<std::string, std::string> unzip(const fs::path& file) {
    std::map<std::string, std::string> files;
    int err = 0;
    zip_t* za = zip_open(file.string().c_str(), ZIP_RDONLY, &err);
    EXPECT_NE(za, nullptr) << file;
    if (!za) return files;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        // st.size is the unpacked size, so one buffer takes the whole entry.
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        files[st.name] = data;
    }
    zip_close(za);
    return files;
}

// Works in two passes: first it reads and checks every sheet on its own, then it looks up each
// manifest entry in the collected maps. The closing loop goes the other way, from sheets to
// manifest.
TEST(PackagedAssets, EveryTextureMeasuresTheSameAtBothScales) {
    auto entries = manifest(kSrc / "textures.json");
    // Indexed by the scale itself, so slot 0 stays empty.
    std::map<int, std::map<std::string, Sub>> atScale[3];
    for (int scale : {1, 2}) {
        for (int atlas = 1; atlas <= bake::kGameAtlases; ++atlas) {
            std::string base = "AssetsPart" + std::to_string(atlas);
            fs::path dir = kOut / (std::to_string(scale) + "x");
            auto subs = parseAtlas(slurp(dir / (base + ".xml")), base + ".png", (dir / base).string());
            bake::Image sheet = decode(slurp(dir / (base + ".png")));
            EXPECT_LE(sheet.width, 2048);
            EXPECT_LE(sheet.height, 2048);
            expectInsideAndApart(subs, sheet, (dir / base).string());
            atScale[scale][atlas] = subs;
        }
    }
    for (const auto& [name, e] : entries) {
        for (int scale : {1, 2}) {
            auto& subs = atScale[scale][e.atlas];
            // Has to be fatal: subs[name] below would insert an empty rectangle for a missing
            // name, and later lookups would then find it.
            ASSERT_TRUE(subs.count(name)) << name << " missing from AssetsPart" << e.atlas << " at " << scale << "x";
            // An entry of 33 by 27 must measure 33 by 27 in the 1x sheet and 66 by 54 in the 2x
            // sheet.
            EXPECT_EQ(subs[name].w, e.w * scale) << name << " at " << scale << "x";
            EXPECT_EQ(subs[name].h, e.h * scale) << name << " at " << scale << "x";
            for (int other = 1; other <= bake::kGameAtlases; ++other) {
                if (other == e.atlas) continue;
                EXPECT_FALSE(atScale[scale][other].count(name)) << name << " is in two atlases";
            }
        }
        EXPECT_EQ(atScale[2][e.atlas][name].w, 2 * atScale[1][e.atlas][name].w) << name;
        EXPECT_EQ(atScale[2][e.atlas][name].h, 2 * atScale[1][e.atlas][name].h) << name;
    }
    // Nothing in the sheets that the manifest does not name.
    for (int scale : {1, 2})
        for (int atlas = 1; atlas <= bake::kGameAtlases; ++atlas)
            for (const auto& [name, s] : atScale[scale][atlas]) EXPECT_TRUE(entries.count(name)) << name;
}

TEST(PackagedAssets, BundlesHoldEveryClipAndTheirTexturesAtBothScales) {
    auto entries = manifest(kSrc / "clips" / "textures.json");
    std::set<std::string> clipNames;
    // textures.json lies among the clips but is their texture manifest, so it is left out of the
    // expected names.
    for (const auto& de : fs::directory_iterator(kSrc / "clips"))
        if (de.path().extension() == ".json" && de.path().filename() != "textures.json")
            clipNames.insert(de.path().stem().string());
    std::map<std::string, Sub> subsAt[3];
    for (int scale : {1, 2}) {
        fs::path zipFile = kOut / ("MapBundle" + std::to_string(scale) + "x.zip");
        auto files = unzip(zipFile);
        ASSERT_TRUE(files.count("bundle.json")) << zipFile;
        auto bundle = nlohmann::json::parse(files["bundle.json"]);
        EXPECT_EQ(bundle["scale"].get<int>(), scale);
        std::set<std::string> listed;
        for (const auto& c : bundle["clips"]) listed.insert(c.get<std::string>());
        // Comparing sets catches both a clip that was left out and one that has no source.
        EXPECT_EQ(listed, clipNames);
        for (const auto& c : clipNames) {
            ASSERT_TRUE(files.count("clips/" + c + ".json")) << c;
            // Both sides are parsed first, so spacing and the order of keys may differ while the
            // values may not.
            EXPECT_EQ(nlohmann::json::parse(files["clips/" + c + ".json"]),
                      nlohmann::json::parse(slurp(kSrc / "clips" / (c + ".json"))))
                << c;
        }
        // The number of sheets is taken from the bundle itself, unlike the game atlases, whose
        // count is fixed by kGameAtlases.
        for (const auto& a : bundle["atlases"]) {
            std::string base = a.get<std::string>();
            ASSERT_TRUE(files.count(base + ".png") && files.count(base + ".xml")) << base;
            auto subs = parseAtlas(files[base + ".xml"], base + ".png", zipFile.string() + ":" + base);
            bake::Image sheet = decode(files[base + ".png"]);
            EXPECT_LE(sheet.width, 2048);
            EXPECT_LE(sheet.height, 2048);
            expectInsideAndApart(subs, sheet, zipFile.string() + ":" + base);
            for (const auto& [n, s] : subs) {
                // All sheets of one scale are merged into a single map, so a repeated name has to
                // be caught before it overwrites the first.
                EXPECT_FALSE(subsAt[scale].count(n)) << n << " in two sheets";
                subsAt[scale][n] = s;
            }
        }
    }
    for (const auto& [name, e] : entries) {
        ASSERT_TRUE(subsAt[1].count(name) && subsAt[2].count(name)) << name;
        EXPECT_EQ(subsAt[1][name].w, e.w);
        EXPECT_EQ(subsAt[1][name].h, e.h);
        EXPECT_EQ(subsAt[2][name].w, 2 * e.w) << name;
        EXPECT_EQ(subsAt[2][name].h, 2 * e.h) << name;
    }
}

struct Pcm {
    int channels = 0, rate = 0;
    std::vector<short> samples;
    // The samples of all channels are interleaved, hence the division by channels: 88200 samples
    // in 2 channels at 44100 Hz last 1 second. A rate of 0, as after a failed decode, gives 0
    // instead of a division by zero.
    double seconds() const { return rate ? static_cast<double>(samples.size()) / channels / rate : 0; }
    // The loudest sample as a share of full scale. Widening to int first leaves room for 32768,
    // the size of the lowest short, which gives exactly 1.
    double peak() const {
        int m = 0;
        for (short s : samples) m = std::max(m, std::abs(static_cast<int>(s)));
        return m / 32768.0;
    }
};

Pcm decodeOgg(const fs::path& file) {
    std::string bytes = slurp(file);
    Pcm p;
    short* out = nullptr;
    int n = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                     &p.channels, &p.rate, &out);
    EXPECT_GT(n, 0) << file;
    // The decoder returns the count per channel, so the buffer holds n times channels values. A
    // negative result means failure and leaves samples empty.
    if (n > 0) p.samples.assign(out, out + static_cast<size_t>(n) * p.channels);
    // The decoder allocates this buffer with malloc and leaves it to the caller. It starts as
    // null, so freeing it after a failed decode does nothing.
    free(out);
    return p;
}

TEST(PackagedAssets, TheFifteenSoundsAreThereShortAndUnclipped) {
    // Base names of the game's sound table.
    const std::map<std::string, std::pair<double, double>> lengths = {
        {"music", {16, 30}},        {"correctSfx", {0.2, 1.0}},  {"goatLose", {0.5, 1.5}},   {"fallingRock", {0.8, 2.0}},
        {"button", {0.02, 0.15}},   {"starfishFound", {0.5, 1.2}}, {"countingSfx", {0.005, 0.030}},
        {"swoosh", {0.25, 0.6}},    {"ansBubble", {0.05, 0.3}}, {"gameOver", {1.0, 2.5}},   {"ticktock", {0.05, 0.99}},
        {"magicDust", {0.6, 2.0}},  {"wrongAnswer", {0.3, 0.8}}, {"clap", {1.2, 2.5}},      {"finalAudioCheer", {2.0, 4.0}},
    };
    std::set<std::string> present;
    for (const auto& de : fs::directory_iterator(kOut / "sounds")) present.insert(de.path().filename().string());
    // Equal counts, together with the check for each name below, mean there is no extra file in
    // the folder.
    EXPECT_EQ(present.size(), lengths.size());
    for (const auto& [name, range] : lengths) {
        fs::path f = kOut / "sounds" / (name + ".ogg");
        ASSERT_TRUE(fs::is_regular_file(f)) << f;
        Pcm p = decodeOgg(f);
        EXPECT_GE(p.seconds(), range.first) << name;
        EXPECT_LE(p.seconds(), range.second) << name;
        // Normalised to about -3 dBFS: never near clipping, never faint.
        EXPECT_LE(p.peak(), 0.78) << name;
        // A peak of -3 dBFS is about 0.71 of full scale. The range from 0.2 to 0.78 leaves room on
        // both sides, since lossy coding shifts peaks a little.
        EXPECT_GE(p.peak(), 0.2) << name;
    }
}

TEST(PackagedAssets, FontsAndTheirLicencesAreBesideEachOther) {
    // The size limit catches an empty or cut-off font file; a missing one makes file_size throw,
    // which also fails the test.
    for (const char* f : {"AraAlmBon.otf", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"})
        EXPECT_GT(fs::file_size(kOut / "fonts" / f), 10000u) << f;
    EXPECT_NE(slurp(kOut / "fonts" / "AraAlmBon-LICENSE.txt").find("Open Font License"), std::string::npos);
    EXPECT_NE(slurp(kOut / "fonts" / "LiberationSans-LICENSE.txt").find("OFL"), std::string::npos);
    // The packaged font must be a byte-for-byte copy of the system's Noto Kufi Arabic Bold, so the
    // machine running this test needs that font at this path, in the same release the build used.
    EXPECT_EQ(slurp(kOut / "fonts" / "AraAlmBon.otf"), slurp("/usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf"));
}

TEST(PackagedAssets, LoadingPictureAndParticleTexture) {
    // Opacity is sampled, not scanned in full: steps of 37 rows and 29 columns visit 26 by 23
    // points, 598 pixels in all.
    bake::Image loading = decode(slurp(kOut / "loading.png"));
    EXPECT_EQ(loading.width, 640);
    EXPECT_EQ(loading.height, 960);
    // Opaque everywhere: it covers the screen while the game starts.
    for (int y = 0; y < loading.height; y += 37)
        for (int x = 0; x < loading.width; x += 29) ASSERT_EQ(loading.at(x, y)[3], 255) << x << "," << y;
    bake::Image star = decode(slurp(kOut / "particle" / "texture.png"));
    EXPECT_EQ(star.width, 64);
    EXPECT_EQ(star.height, 64);
    EXPECT_GT(star.at(32, 30)[3], 200);  // solid middle
    EXPECT_EQ(star.at(0, 0)[3], 0);      // soft, clear corners
    pugi::xml_document pex;
    ASSERT_TRUE(pex.load_file((kOut / "particle" / "particle.pex").c_str()));
    auto root = pex.child("particleEmitterConfig");
    // Normal blending: an additive burst would vanish on the pale boards and the sand.
    EXPECT_EQ(root.child("blendFuncSource").attribute("value").as_int(), 770);
    // 770 and 771 are OpenGL's GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA. A destination of 1, as in
    // the test fixture's emitter, is GL_ONE and would add the colours up.
    EXPECT_EQ(root.child("blendFuncDestination").attribute("value").as_int(), 771);
}

}  // namespace
