// Drawing and packing: exact pixel sizes, straight-alpha compositing, edge rings, several sheets.
#include <gtest/gtest.h>

#include "Atlas.hpp"
#include "BakeTestUtil.hpp"
#include "Image.hpp"
#include "Manifest.hpp"

using namespace baketest;

namespace {

// Checks drawing and packing through the pixels they leave. The composite tests blend plain
// pictures made by solid and read the bytes back. The SVG and renderer tests check output sizes
// against what was asked for. The pack tests give each picture a colour of its own, so the sheet
// itself shows whose edge was copied where. The last test runs the whole tool and decodes the PNG
// it wrote.
bake::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    bake::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = img.at(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return img;
}

// Traces the half over half case: the source covers 128/255 and the destination shows through at
// 128 * 127/255, about 64, so alpha is near 191. Red is then 128/191 of full, about 170, and blue
// takes the remaining 85.
TEST(Composite, StraightAlphaOverKeepsColourOfHalfTransparentPixels) {
    struct Case {
        std::uint8_t dstA, srcA;
        int wantR, wantB, wantA;
    } cases[] = {
        {0, 128, 255, 0, 128},    // over nothing: the source's own colour, not darkened
        {255, 255, 255, 0, 255},  // opaque over opaque: the source
        {255, 128, 128, 127, 255},  // half red over opaque blue: an even mix
        {128, 128, 170, 85, 191},   // half over half: red weighs twice (it is on top)
        {255, 0, 0, 255, 255},      // a clear source changes nothing
    };
    for (const auto& c : cases) {
        // The destination is blue even at alpha 0, so a blend that forgets to weigh by alpha leaks
        // blue into the first case.
        bake::Image dst = solid(1, 1, 0, 0, 255, c.dstA);
        bake::composite(dst, solid(1, 1, 255, 0, 0, c.srcA), 0, 0);
        // One step of tolerance allows for rounding. The casts to int make the failure text show
        // numbers, since a uint8_t prints as a character.
        EXPECT_NEAR(dst.at(0, 0)[0], c.wantR, 1) << int(c.dstA) << "/" << int(c.srcA);
        EXPECT_NEAR(dst.at(0, 0)[2], c.wantB, 1) << int(c.dstA) << "/" << int(c.srcA);
        EXPECT_NEAR(dst.at(0, 0)[3], c.wantA, 1) << int(c.dstA) << "/" << int(c.srcA);
    }
}

TEST(Composite, TintOpacityAndMirror) {
    bake::Image src(2, 1);
    src.at(0, 0)[0] = 200, src.at(0, 0)[3] = 255;  // left red
    src.at(1, 0)[1] = 200, src.at(1, 0)[3] = 255;  // right green
    bake::Image dst(2, 1);
    bake::DrawOptions o;
    o.flipX = true;
    // Red sits in the top byte: 200 * 0x80/255 gives about 100. The other bytes are ff, so green
    // must come through at exactly 200.
    o.tint = 0x80ffffff;  // halves red
    o.opacity = 0.5f;
    bake::composite(dst, src, 0, 0, o);
    EXPECT_EQ(dst.at(0, 0)[1], 200);  // green now on the left
    EXPECT_NEAR(dst.at(1, 0)[0], 100, 1);
    // 255 at opacity 0.5 is 127.5, so 127 and 128 both pass. Opacity lowers alpha alone; the green
    // checked above is not darkened.
    EXPECT_NEAR(dst.at(0, 0)[3], 128, 1);
}

TEST(Svg, RasterisesToTheExactPixelBoxWhateverTheScale) {
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="10" viewBox="0 0 30 10">)"
                            R"(<rect x="0" y="0" width="30" height="10" fill="#ff0000"/></svg>)";
    // 33 x 11 is a scale of 1.1, and 7 x 3 does not even keep the picture's 3:1 shape. The image
    // must still be the box asked for, with its centre pixel solid red.
    for (auto [w, h] : {std::pair{30, 10}, {60, 20}, {33, 11}, {7, 3}}) {
        bake::Image img;
        std::string err;
        ASSERT_TRUE(bake::rasterizeSvg(svg, w, h, img, err)) << err;
        EXPECT_EQ(img.width, w);
        EXPECT_EQ(img.height, h);
        EXPECT_EQ(img.at(w / 2, h / 2)[0], 255);
        EXPECT_EQ(img.at(w / 2, h / 2)[3], 255);
    }
    bake::Image img;
    std::string err;
    // With no width, height or viewBox there is no size to scale from, so this must fail rather
    // than give a blank image.
    EXPECT_FALSE(bake::rasterizeSvg("<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>", 4, 4, img, err));
}

TEST(Renderer, EveryEntryIsItsLogicalSizeTimesTheScale) {
    fs::path dir = scratch("renderer");
    writeGoodFixture(dir);
    bake::EmojiSet emoji(BAKE_ICONS);
    bake::Manifest m = bake::loadManifest(dir / "textures.json", "textures.json", dir, true, &emoji);
    bake::Renderer r(m, &emoji);
    for (const auto& e : m.entries)
        for (int scale : {1, 2}) {
            bake::Image img = r.render(e, scale);
            EXPECT_EQ(img.width, e.width * scale) << e.name;
            EXPECT_EQ(img.height, e.height * scale) << e.name;
        }
    // A ref with a tint draws the same shape, recoloured.
    bake::Image goat = r.render(*m.find("goat"), 2), blue = r.render(*m.find("goatBlue"), 2);
    // Counts pixels whose alpha agrees, and covered pixels whose red dropped. Despite its name,
    // bluer looks only at the red channel.
    int same = 0, bluer = 0;
    for (int y = 0; y < goat.height; ++y)
        for (int x = 0; x < goat.width; ++x) {
            same += goat.at(x, y)[3] == blue.at(x, y)[3];
            bluer += goat.at(x, y)[3] > 0 && blue.at(x, y)[0] < goat.at(x, y)[0];
        }
    // Alpha must agree at every pixel, clear ones included, so a tint that shifts or softens the
    // outline by one pixel fails.
    EXPECT_EQ(same, goat.width * goat.height);
    EXPECT_GT(bluer, 100);
    // Asked last, so that it covers the renders of all entries at both scales and the two goats.
    EXPECT_TRUE(r.warnings().empty());
}

TEST(Pack, EdgeRingsRepeatTheEdgeAndNothingOverlaps) {
    std::vector<bake::Picture> pics;
    // Widths run from 5 to 38 and heights cycle through 9, 16, 23 and 30, so the packer meets
    // mixed shapes. Red is 10 * i, which names the picture a ring pixel came from.
    for (int i = 0; i < 12; ++i) pics.push_back({"p" + std::to_string(i), solid(5 + i * 3, 9 + (i % 4) * 7, 10 * i, 200, 0, 255)});
    bake::Sheet sheet;
    ASSERT_TRUE(bake::packSheet(pics, 2048, 2048, sheet));
    ASSERT_EQ(sheet.regions.size(), pics.size());
    for (size_t i = 0; i < pics.size(); ++i) {
        // Regions are matched to pictures by index, so packSheet has to report them in input order
        // however it places them.
        const auto& r = sheet.regions[i];
        EXPECT_EQ(r.name, pics[i].name);
        EXPECT_EQ(r.width, pics[i].image.width);
        EXPECT_EQ(r.height, pics[i].image.height);
        // The ring around the picture (and its corners) holds the picture's own colour.
        for (int x = r.x - 1; x <= r.x + r.width; ++x)
            for (int y : {r.y - 1, r.y + r.height}) EXPECT_EQ(sheet.image.at(x, y)[0], 10 * i) << r.name;
        for (int y = r.y - 1; y <= r.y + r.height; ++y)
            for (int x : {r.x - 1, r.x + r.width}) EXPECT_EQ(sheet.image.at(x, y)[0], 10 * i) << r.name;
        for (size_t j = i + 1; j < pics.size(); ++j) {
            const auto& s = sheet.regions[j];
            // Compares the regions grown by their rings; being clear on one axis is enough. A
            // picture 5 wide at x = 1 has its ring on columns 0 to 6, so a neighbour's ring may
            // start at 7 and its region at 8: 1 + 5 + 1 <= 8 - 1.
            bool apart = r.x + r.width + 1 <= s.x - 1 || s.x + s.width + 1 <= r.x - 1 || r.y + r.height + 1 <= s.y - 1 ||
                         s.y + s.height + 1 <= r.y - 1;
            EXPECT_TRUE(apart) << r.name << " " << s.name;
        }
    }
    // Tight: no more than twice the pictures' own area with their rings.
    long long area = 0;
    // The sum here is 6930, so the sheet may hold at most 13860 pixels. Even 128 x 128 (16384)
    // would fail: the 2048 limits are a ceiling, and the packer has to pick a smaller sheet
    // itself.
    for (const auto& p : pics) area += static_cast<long long>(p.image.width + 3) * (p.image.height + 3);
    EXPECT_LE(static_cast<long long>(sheet.image.width) * sheet.image.height, 2 * area);
}

TEST(Pack, TooBigForOneSheetFailsOrSpillsToMoreSheets) {
    std::vector<bake::Picture> pics;
    for (int i = 0; i < 6; ++i) pics.push_back({"big" + std::to_string(i), solid(60, 60, 1, 2, 3, 255)});
    bake::Sheet one;
    // Six rings of 62 x 62 need 23064 pixels and the sheet has 16384, so no arrangement can work.
    EXPECT_FALSE(bake::packSheet(pics, 128, 128, one));
    std::vector<bake::Sheet> many;
    ASSERT_TRUE(bake::packSheets(pics, 128, 128, many));
    EXPECT_EQ(many.size(), 2u);  // four 62 x 62 rings fit in 128 x 128, two more in the next
    size_t total = 0;
    for (const auto& s : many) {
        EXPECT_LE(s.image.width, 128);
        EXPECT_LE(s.image.height, 128);
        total += s.regions.size();
    }
    EXPECT_EQ(total, pics.size());
    // 200 is wider than a whole sheet. Opening more sheets cannot help, so packSheets must report
    // failure instead of dropping the picture or trying for ever.
    pics.push_back({"huge", solid(200, 20, 0, 0, 0, 255)});
    EXPECT_FALSE(bake::packSheets(pics, 128, 128, many));
}

TEST(Pack, AtlasXmlListsEveryRegionSortedByName) {
    bake::Sheet s;
    s.image = bake::Image(10, 10);
    // Given out of order, and with an ampersand that must be escaped in the XML. The whole text is
    // compared, so attribute order and white space count too.
    s.regions = {{"b", 1, 2, 3, 4}, {"a&b", 5, 6, 7, 8}};
    EXPECT_EQ(bake::atlasXml(s, "AssetsPart1.png"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"AssetsPart1.png\">\n"
              "  <SubTexture name=\"a&amp;b\" x=\"5\" y=\"6\" width=\"7\" height=\"8\"/>\n"
              "  <SubTexture name=\"b\" x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>\n</TextureAtlas>\n");
}

TEST(ContactSheet, DrawsEveryTextureWithItsName) {
    fs::path dir = scratch("contact");
    writeGoodFixture(dir / "assets");
    fs::path png = dir / "sheet.png";
    BakeRun r = runBake({"--contact-sheet", png.string(), "--scale", "2", "--assets", (dir / "assets").string(), "--emoji",
                  BAKE_ICONS});
    ASSERT_EQ(r.status, 0) << r.output;
    bake::Image img;
    std::string bytes = slurp(png);
    ASSERT_TRUE(bake::decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), img));
    EXPECT_GT(img.width, 100);
    EXPECT_GT(img.height, 2 * 30 + 20);  // the tallest picture at 2x and a line of names
}

}  // namespace
