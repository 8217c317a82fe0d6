// Drawing through the software renderer onto a surface, read back pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/display/Button.hpp"
#include "tests/support/LogCapture.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/display/Stage.hpp"

using namespace engine;

namespace {

constexpr Uint32 kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kWhite = 0xFFFFFFFF;  // RRGGBBAA

// A sheet whose pixel (x, y) is fn(x, y) as 0xRRGGBBAA.
std::shared_ptr<TextureSheet> makeSheet(int w, int h, const std::function<Uint32(int, int)>& fn) {
    // RGBA32 names a byte order (R, G, B, A in memory) on either endianness, which is why the
    // pixels are written byte by byte below and read back the same way by Canvas::at.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint32 c = fn(x, y);
            // Rows are stepped by pitch rather than w * 4, since SDL may pad a row; columns are 4
            // bytes apart.
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // The colour is taken apart from the top byte down: 0xFF000080 becomes the bytes FF,
            // 00, 00, 80, which is red at alpha 128.
            p[0] = Uint8(c >> 24);
            p[1] = Uint8(c >> 16);
            p[2] = Uint8(c >> 8);
            p[3] = Uint8(c);
        }
    // The surface is handed over to the sheet and must not be freed here; the sheet may let it go
    // once its pixels have been uploaded.
    return std::make_shared<TextureSheet>(s);
}

// 8 x 4: red on the left half, green on the right.
TexturePtr redGreen() {
    // At texture scale 1 a pixel is one logical unit, so the picture measures 8 x 4 units. A new
    // sheet is made on each call, so a test that wants images to share a batch has to keep one
    // result and reuse it.
    return Texture::fromSheet(makeSheet(8, 4, [](int x, int) { return x < 4 ? kRed : kGreen; }), 1, "rg");
}
TexturePtr white(int w, int h) {
    return Texture::fromSheet(makeSheet(w, h, [](int, int) { return kWhite; }), 1, "white");
}

// Channels are held as int, not Uint8, so that a failure message prints numbers instead of
// characters and EXPECT_NEAR compares plain values. The defaulted comparison includes alpha, so an
// EXPECT_EQ on a pixel also checks that the canvas stayed opaque.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgba& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}
const Rgba kBlackPx{0, 0, 0, 255}, kRedPx{255, 0, 0, 255}, kGreenPx{0, 255, 0, 255},
    kWhitePx{255, 255, 255, 255};

// Fixture for drawing onto a 64 x 64 surface and reading the result straight from its memory.
// GoogleTest builds a new one per test, so the stage starts empty and the canvas black, but
// nothing is reset between the cases that a test loops over: those must call clear() and empty the
// stage themselves. The stage is a member, so it and the sheets its images hold outlive TearDown,
// and with it the renderer.
struct Canvas : ::testing::Test {
    static constexpr int W = 64, H = 64;
    SDL_Surface* target = nullptr;
    SDL_Renderer* ren = nullptr;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(W, H);

    void SetUp() override {
        // No SDL subsystem is started: a software renderer on a surface needs neither a window nor
        // a video driver.
        ASSERT_EQ(SDL_Init(0), 0);
        target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(target, nullptr);
        // The renderer draws directly into target's pixels, which is what lets at() read them
        // without a copy through SDL_RenderReadPixels.
        ren = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(ren, nullptr);
        clear();
    }
    void TearDown() override {
        // This has to come before the renderer is destroyed. SDL frees a renderer's textures along
        // with it, while the stage still holds images whose sheets refer to such textures. The
        // same call also ends the renderer's role as stream target, so tests that set one need no
        // reset of their own. The surface goes last because the renderer draws on it.
        TextureSheet::releaseRenderer(ren);
        SDL_DestroyRenderer(ren);
        SDL_FreeSurface(target);
    }
    // Paints opaque black, which is why kBlackPx has alpha 255. draw() does not call this, so a
    // second draw lands on top of the first unless the test clears in between.
    void clear() {
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
    }
    // Renders the stage through a fresh context, with scale giving output pixels per logical unit.
    // Unlike the tests that draw on a context themselves, this calls no ctx.flush(): renderAll is
    // expected to send its last batch. The context is returned so that a test can read drawCalls()
    // and quads() for that frame.
    RenderContext draw(double scale = 1) {
        RenderContext ctx(ren, scale, scale, 1);
        stage->renderAll(ctx);
        // SDL may queue drawing commands, so the queue has to be run before at() looks at the
        // surface memory.
        SDL_RenderFlush(ren);
        return ctx;
    }
    // Reads one output pixel, not a logical unit: at draw(2) the logical point (1, 1) is found at
    // (2, 2). There is no bounds check, so x must stay in 0..63 and y as well.
    Rgba at(int x, int y) const {
        auto* p = static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

// Compares the colour channels within tol and leaves alpha out. Blended values need the slack:
// half of 255 is 127.5, and the rounding may go to 127 or 128.
void expectNear(const Rgba& got, const Rgba& want, int tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what << " got " << got;
    EXPECT_NEAR(got.g, want.g, tol) << what << " got " << got;
    EXPECT_NEAR(got.b, want.b, tol) << what << " got " << got;
}

TEST_F(Canvas, ImageLandsAtItsPosition) {
    auto i = std::make_shared<Image>(redGreen());
    i->setPosition(10, 10);
    stage->addChild(i);
    draw();
    // The 8 x 4 picture at (10, 10) covers x 10..17 and y 10..13, with the colour changing between
    // x 13 and x 14. The probes sit on both sides of these edges, so a shift by a single pixel
    // fails.
    EXPECT_EQ(at(10, 10), kRedPx);
    EXPECT_EQ(at(13, 13), kRedPx);
    EXPECT_EQ(at(14, 10), kGreenPx);
    EXPECT_EQ(at(17, 13), kGreenPx);
    EXPECT_EQ(at(9, 10), kBlackPx);
    EXPECT_EQ(at(18, 10), kBlackPx);
    EXPECT_EQ(at(10, 14), kBlackPx);
}

TEST_F(Canvas, RotationTurnsClockwiseAboutThePivot) {
    auto i = std::make_shared<Image>(redGreen());
    i->setPosition(30, 10);
    // With the pivot at the local origin, local (x, y) lands at (30 - y, 10 + x). The picture then
    // covers x 26..30 and y 10..18, red down to y 14 and green below it.
    i->setRotation(std::numbers::pi / 2);  // +x now points down, +y points left
    stage->addChild(i);
    draw();
    EXPECT_EQ(at(28, 11), kRedPx);
    EXPECT_EQ(at(28, 16), kGreenPx);
    EXPECT_EQ(at(32, 6), kBlackPx);  // where a counter-clockwise turn would put it
    // This is where the picture would be if the rotation were ignored.
    EXPECT_EQ(at(32, 12), kBlackPx);

    // About a centre pivot: a half turn swaps the halves in place.
    clear();
    // Pivot (4, 2) is the middle of the 8 x 4 picture, so at position (40, 40) it covers 36..44 x
    // 38..42 whatever the half turn does. Pixel (37, 39) comes from local x 6.5, which is green,
    // and (42, 40) from local x 1.5, which is red.
    i->setPivot(4, 2);
    i->setPosition(40, 40);
    i->setRotation(std::numbers::pi);
    draw();
    EXPECT_EQ(at(37, 39), kGreenPx);
    EXPECT_EQ(at(42, 40), kRedPx);
}

// Alpha is multiplied from container to child: 0.5 * 0.5 = 0.25, and 0.25 * 255 is about 64 over
// black. The texture is white, so a tint, which is multiplied in as well, comes out as the tint
// colour itself.
TEST_F(Canvas, AlphaBlendsAndMultipliesDownTheTree) {
    struct Case {
        const char* what;
        double parentAlpha, alpha;
        unsigned tint;
        Rgba expect;
    };
    for (Case c : {Case{"opaque", 1, 1, 0xFFFFFF, kWhitePx}, Case{"half", 1, 0.5, 0xFFFFFF, {128, 128, 128, 255}},
                   Case{"half of half", 0.5, 0.5, 0xFFFFFF, {64, 64, 64, 255}},
                   Case{"tinted", 1, 1, 0x3366FF, {0x33, 0x66, 0xFF, 255}},
                   Case{"zero", 1, 0, 0xFFFFFF, kBlackPx}}) {
        // The stage and the canvas outlive a case, so both are emptied first; otherwise the
        // translucent image would blend over the previous case's picture.
        stage->removeChildren();
        clear();
        auto group = std::make_shared<Container>();
        group->setAlpha(c.parentAlpha);
        auto i = std::make_shared<Image>(white(8, 8));
        i->setAlpha(c.alpha);
        i->setColor(c.tint);
        group->addChild(i);
        stage->addChild(group);
        draw();
        expectNear(at(4, 4), c.expect, 2, c.what);
    }
}

TEST_F(Canvas, PerPixelAlphaOfTheTextureBlends) {
    auto i = std::make_shared<Image>(
        Texture::fromSheet(makeSheet(4, 4, [](int, int) { return 0xFF000080u; }), 1));
    stage->addChild(i);
    // A blue background is painted by hand in place of clear(); draw() adds to it without wiping
    // it. Alpha 0x80 is 128/255, so red comes to 128 and 127 of the blue remains.
    SDL_SetRenderDrawColor(ren, 0, 0, 255, 255);
    SDL_RenderClear(ren);
    draw();
    expectNear(at(1, 1), {128, 0, 127, 255}, 2, "red at half over blue");
}

TEST_F(Canvas, QuadIsSolidAndBlends) {
    auto q = std::make_shared<Quad>(10, 5, 0x00FF00);
    q->setPosition(2, 3);
    auto half = std::make_shared<Quad>(4, 4, 0xFFFFFF);
    half->setPosition(20, 20);
    half->setAlpha(0.5);
    stage->addChild(q);
    stage->addChild(half);
    draw();
    // The 10 x 5 quad at (2, 3) covers x 2..11 and y 3..7: (11, 7) is its last pixel, while (12,
    // 7) and (2, 8) are the first ones beyond it.
    EXPECT_EQ(at(2, 3), kGreenPx);
    EXPECT_EQ(at(11, 7), kGreenPx);
    EXPECT_EQ(at(12, 7), kBlackPx);
    EXPECT_EQ(at(2, 8), kBlackPx);
    expectNear(at(21, 21), {128, 128, 128, 255}, 2, "half white quad");
}

TEST_F(Canvas, OutputScaleStretchesLogicalCoordinates) {
    auto i = std::make_shared<Image>(redGreen());
    i->setPosition(1, 1);
    stage->addChild(i);
    draw(2);
    // Position and size are both doubled: the picture at (1, 1) fills pixels 2..17 x 2..9, and the
    // colour changes at x 10. Pixel (1, 1) stays black, which it would not if the scale left the
    // position alone.
    EXPECT_EQ(at(2, 2), kRedPx);
    EXPECT_EQ(at(5, 8), kRedPx);
    EXPECT_EQ(at(14, 8), kGreenPx);
    EXPECT_EQ(at(17, 9), kGreenPx);
    EXPECT_EQ(at(18, 9), kBlackPx);
    EXPECT_EQ(at(17, 10), kBlackPx);
    EXPECT_EQ(at(1, 1), kBlackPx);
}

TEST_F(Canvas, RegionScaleAndTrimFrame) {
    auto sheet = makeSheet(8, 4, [](int x, int) { return x < 4 ? kRed : kGreen; });
    // The green half alone, at sheet scale 2: 2 x 2 logical, drawn 2 units in from its frame.
    auto t = std::make_shared<Texture>();
    t->sheet = sheet;
    // The region is in sheet pixels and the frame in logical units. The region starts at column 4,
    // so any red in the output means that the texture coordinates slipped to the left.
    t->region = {4, 0, 4, 4};
    t->scale = 2;
    t->frameX = 2;
    t->frameY = 1;
    t->frameWidth = 6;
    t->frameHeight = 4;
    auto i = std::make_shared<Image>(t);
    i->setPosition(10, 10);
    stage->addChild(i);
    // The size an image reports is that of the frame, 6 x 4, not of the 2 x 2 units that have
    // pixels; layout therefore sees the picture as it was before trimming.
    EXPECT_EQ(i->width(), 6);
    EXPECT_EQ(i->height(), 4);
    draw(4);  // 4 px per unit, so the 2 x 2 units are 8 x 8 px
    // Logical 12..14 x 11..13 -> pixels 48..56 x 44..52.
    EXPECT_EQ(at(49, 45), kGreenPx);
    EXPECT_EQ(at(55, 51), kGreenPx);
    EXPECT_EQ(at(47, 45), kBlackPx);
    EXPECT_EQ(at(49, 43), kBlackPx);
    EXPECT_EQ(at(56, 51), kBlackPx);
}

// Counts what reaches SDL for different scene shapes. A batch goes on for as long as the texture
// stays the same, so position, rotation and depth in the tree must not break it, while a change of
// texture must. The order in which children are drawn has to be kept, so alternating textures
// cannot be gathered into two batches.
TEST_F(Canvas, BatchingOneCallPerRunOfTheSameTexture) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> build;
        int calls, quads;
    };
    // Both textures are made once and captured by the builders; textures on separate sheets would
    // split the runs and change the counts.
    auto a = redGreen(), b = white(2, 2);
    std::vector<Case> cases = {
        {"100 images of one texture",
         [&](Stage& s) {
             for (int k = 0; k < 100; ++k) {
                 auto i = std::make_shared<Image>(a);
                 i->setPosition(k % 10 * 6, k / 10 * 6);
                 i->setRotation(k * 0.1);
                 s.addChild(i);
             }
         },
         1, 100},
        {"one texture across nested containers",
         [&](Stage& s) {
             auto c1 = std::make_shared<Container>(), c2 = std::make_shared<Container>();
             c1->addChild(std::make_shared<Image>(a));
             c1->addChild(c2);
             c2->addChild(std::make_shared<Image>(a));
             s.addChild(c1);
             s.addChild(std::make_shared<Image>(a));
         },
         1, 3},
        {"alternating textures",
         [&](Stage& s) {
             for (int k = 0; k < 10; ++k) s.addChild(std::make_shared<Image>(k % 2 ? a : b));
         },
         10, 10},
        {"images then solid quads",
         [&](Stage& s) {
             for (int k = 0; k < 5; ++k) s.addChild(std::make_shared<Image>(a));
             // Solid quads have no texture, so five images followed by five quads are two runs:
             // two calls for ten quads.
             for (int k = 0; k < 5; ++k) s.addChild(std::make_shared<Quad>(3, 3, 0x123456));
         },
         2, 10},
        {"hidden, alpha 0 and pixel-less are not drawn",
         [&](Stage& s) {
             auto hidden = std::make_shared<Image>(a);
             hidden->setVisible(false);
             auto clear = std::make_shared<Image>(a);
             clear->setAlpha(0);
             s.addChild(hidden);
             s.addChild(clear);
             // A texture without a sheet and an image without a texture have nothing to draw; they
             // count neither as a quad nor as a batch.
             s.addChild(std::make_shared<Image>(Texture::empty(5, 5)));
             s.addChild(std::make_shared<Image>(nullptr));
         },
         0, 0},
    };
    for (auto& c : cases) {
        // Only the counters are checked here, so the canvas is left uncleared between cases.
        stage->removeChildren();
        c.build(*stage);
        RenderContext ctx = draw();
        EXPECT_EQ(ctx.drawCalls(), c.calls) << c.what;
        EXPECT_EQ(ctx.quads(), c.quads) << c.what;
    }
}

// A run of images that switch sheets (now at every image, now after a few): each switch starts
// a batch, and every image lands where it belongs in its own colour, upright or turned.
TEST_F(Canvas, ImagesThatSwitchSheetsEachDrawTheirOwnPicture) {
    auto red = Texture::fromSheet(makeSheet(4, 4, [](int, int) { return kRed; }), 1, "red");
    auto green = Texture::fromSheet(makeSheet(4, 4, [](int, int) { return kGreen; }), 1, "green");
    // The runs are RR, G, R, G, RRR, GG, R, G, so eight batches are expected. Single images and
    // longer runs are mixed so that a switch is met both directly after another switch and after a
    // batch that has grown.
    const std::string sheets = "RRGRGRRRGGRG";
    for (double turn : {0.0, 0.5}) {
        stage->removeChildren();
        for (size_t k = 0; k < sheets.size(); ++k) {
            auto i = std::make_shared<Image>(sheets[k] == 'R' ? red : green);
            i->setPivot(2, 2);
            // Six images to a row with centres 10 pixels apart. The pivot is the middle of the 4 x
            // 4 picture, so turning it leaves the centre at this point, and the checks below use
            // the same formula.
            i->setPosition(k % 6 * 10 + 5, k / 6 * 10 + 5);
            i->setRotation(turn);
            stage->addChild(i);
        }
        clear();
        RenderContext ctx = draw();
        // The first image opens a batch, and each letter that differs from the one before it opens
        // another.
        int batches = 1;
        for (size_t k = 1; k < sheets.size(); ++k) batches += sheets[k] != sheets[k - 1];
        EXPECT_EQ(ctx.drawCalls(), batches) << "turned " << turn;
        for (size_t k = 0; k < sheets.size(); ++k) {
            const int x = k % 6 * 10 + 5, y = k / 6 * 10 + 5;
            EXPECT_EQ(at(x, y), sheets[k] == 'R' ? kRedPx : kGreenPx) << "image " << k << " turned " << turn;
            // Four pixels to the right is past the picture even when turned: its half diagonal is
            // about 2.8. A black pixel here shows that no picture was stretched towards its
            // neighbour.
            EXPECT_EQ(at(x + 4, y), kBlackPx) << "image " << k << " turned " << turn;
        }
    }
}

// A texture's fields are written directly (loaders, text), and a draw keeps what it made of them
// and of its sheet's size: a texture changed after it was drawn draws on the next frame exactly
// as one made afresh with its new fields, whichever of them changed, at either output scale.
TEST_F(Canvas, ATextureChangedAfterItWasDrawnDrawsItsNewFields) {
    // Every pixel its own colour, so that a shift of a texture coordinate shows.
    auto gradient = [](int w, int h, Uint32 blue) {
        // The factors keep each channel within a byte for the largest sheet used, 16 x 8: 15 * 15
        // = 225 and 7 * 30 = 210. Blue is the same over a whole sheet and tells one sheet from the
        // other.
        return makeSheet(w, h, [=](int x, int y) { return Uint32(x * 15) << 24 | Uint32(y * 30) << 16 | blue << 8 | 0xFF; });
    };
    // Twice as wide and high as the 8 x 4 sheet it replaces, so texture coordinates worked out
    // with the old sheet's size would pick other pixels.
    auto wider = gradient(16, 8, 0x40);
    struct Case {
        const char* what;
        std::function<void(Texture&)> change;
    };
    const std::vector<Case> cases = {
        {"region moved", [](Texture& t) { t.region.x = 3, t.region.y = 1; }},
        {"region resized", [](Texture& t) { t.region.width = 5, t.region.height = 2; }},
        {"frame offset across", [](Texture& t) { t.frameX = 1.5; }},
        {"frame offset down", [](Texture& t) { t.frameY = 2; }},
        {"scale", [](Texture& t) { t.scale = 2; }},
        {"sheet of another size", [&](Texture& t) { t.sheet = wider; }},
        {"all at once", [&](Texture& t) { t.sheet = wider, t.region = {6, 2, 9, 5}, t.scale = 0.5, t.frameX = 3; }},
    };
    // Copies the whole canvas, because the next draw overwrites the surface that it is taken from.
    auto pixels = [&] {
        const auto* p = static_cast<const Uint8*>(target->pixels);
        return std::vector<Uint8>(p, p + target->pitch * H);
    };
    // Three images of the texture: the first quad of a frame and those after it take two ways.
    auto show = [&](const TexturePtr& t) {
        stage->removeChildren();
        for (int k = 0; k < 3; ++k) {
            auto i = std::make_shared<Image>(t);
            // Ten units apart is just enough for the tallest case: a region 5 high at scale 0.5 is
            // 10 units. At output scale 2 the canvas shows 32 units, and the third image then ends
            // at 31.
            i->setPosition(1, 1 + k * 10);
            stage->addChild(i);
        }
    };
    for (double scale : {1.0, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
            show(Texture::fromSheet(wider, 1));
            draw(scale);  // the wider sheet is uploaded beforehand, as a sheet drawn elsewhere is
            // A new texture for each case, since change() writes into it and the effects must not
            // add up.
            auto t = Texture::fromSheet(gradient(8, 4, 0xC0), 1);
            show(t);
            clear();
            draw(scale);
            const auto before = pixels();
            // The images on the stage are kept and the texture is altered beneath them, so
            // anything remembered from the previous draw is put to the test here.
            c.change(*t);
            clear();
            draw(scale);
            const auto after = pixels();
            // The same fields, in a texture never drawn.
            auto fresh = std::make_shared<Texture>();
            // Taken from the changed texture rather than by running change() on a new one, so that
            // both are certain to hold equal fields, the very same sheet included.
            fresh->sheet = t->sheet;
            fresh->region = t->region;
            fresh->scale = t->scale;
            fresh->frameX = t->frameX, fresh->frameY = t->frameY;
            show(fresh);
            clear();
            draw(scale);
            EXPECT_TRUE(after == pixels());
            // Guards the check above: if a change had no visible effect, a draw with stale values
            // would pass the comparison too.
            EXPECT_FALSE(after == before);
        }
    }
}

// What a frame draws follows every change since the last one, whether the object itself moved,
// a container above it did, or both, and also when the change is undone, or when the object
// goes to another container and back.
TEST_F(Canvas, EachFrameDrawsWhereTheObjectAndItsParentsAreNow) {
    // The tree is stage, outer, then inner and other side by side, with the image starting in
    // inner. The steps are cumulative: each one begins from the state that the previous one left,
    // so their order matters and a new step must keep the image on the canvas.
    auto outer = std::make_shared<Container>(), inner = std::make_shared<Container>();
    auto other = std::make_shared<Container>();
    auto img = std::make_shared<Image>(white(4, 4));
    img->setPivot(2, 2);
    inner->addChild(img);
    outer->addChild(inner);
    // Placed away from inner, so moving the image between the two shifts it without a change to
    // its own position: (10, 10) in other shows at (30, 34).
    other->setPosition(20, 24);
    outer->addChild(other);
    stage->addChild(outer);
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"as placed", [&] { img->setPosition(10, 10); }},
        {"to another container standing elsewhere", [&] { other->addChild(img); }},
        {"back to the first", [&] { inner->addChild(img); }},
        {"the object moves", [&] { img->setX(30); }},
        {"the container above moves", [&] { inner->setY(20); }},
        {"the top container turns and grows", [&] { outer->setRotation(0.3), outer->setScale(1.5); }},
        {"nothing changes", [] {}},
        {"the object and a container move at once", [&] { img->setY(4), outer->setX(-6); }},
        {"all undone", [&] { outer->setRotation(0), outer->setScale(1), outer->setX(0), inner->setY(0), img->setPosition(10, 10); }},
        {"to the other container again", [&] { other->addChild(img); }},
        {"back to the first, which stood still", [&] { inner->addChild(img); }},
        {"the container above moves and comes back", [&] { inner->setY(8), inner->setY(0); }},
        {"over again, and then the object moves", [&] { other->addChild(img), inner->addChild(img), img->setX(40); }},
        {"the top container moves", [&] { outer->setPosition(5, 12); }},
    };
    Point before;
    for (size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        s.change();
        clear();
        draw();
        // Local (2, 2) is the pivot and the middle of the 4 x 4 image, so it is white wherever the
        // picture went. The drawn pixel is thereby checked against localToGlobal, which must
        // follow the same changes of parents and positions.
        const Point now = img->localToGlobal({2, 2});
        EXPECT_EQ(at(int(now.x), int(now.y)), kWhitePx) << s.what;
        // The old place is only checked after a move of more than 6 pixels along an axis. Even at
        // scale 1.5 the image reaches about 4.2 pixels from its middle, so after such a move it
        // cannot still cover that point.
        if (k > 0 && (std::abs(now.x - before.x) > 6 || std::abs(now.y - before.y) > 6)) {
            EXPECT_EQ(at(int(before.x), int(before.y)), kBlackPx) << s.what << ": where it was";
        }
        before = now;
    }
}

// An object that, drawn the first time, puts more quads in its container (enough to move the
// list in memory): the walk goes on over the list as it is now, and draws them in that frame.
TEST_F(Canvas, AChildThatAddsToItsContainerWhileDrawnIsWalkedPast) {
    // Stands in for an object that changes its parent's child list from within the walk over that
    // list. An iterator or a fixed child count held by the container across render() would go
    // wrong here.
    struct Grower : DisplayObject {
        bool grown = false;
        void render(RenderContext&, const Matrix&, double) override {
            if (grown) return;
            // Set before the children are added, so a later frame finds nothing left to do.
            grown = true;
            for (int k = 0; k < 40; ++k) {
                auto q = std::make_shared<Quad>(1, 1, 0x00FF00);
                q->setPosition(k, 30);
                // The quads go behind this object in the child list, so the walk that is in
                // progress still has them ahead of it: 1 + 40 = 41 children, at x 0..39 in row 30.
                parent()->addChild(q);
            }
        }
    };
    auto box = std::make_shared<Container>();
    box->addChild(std::make_shared<Grower>());
    stage->addChild(box);
    draw();
    ASSERT_EQ(box->numChildren(), 41u);
    EXPECT_EQ(at(0, 30), kGreenPx);
    EXPECT_EQ(at(39, 30), kGreenPx);
}

// An image that stood still for frames draws what it is now after any one change: its alpha or
// its container's, its colour, its texture's fields (set directly, or by another image of the
// same texture drawn first), another texture, the output's scale.
TEST_F(Canvas, AnImageThatStoodStillDrawsEachChangeOfWhatItIsDrawnWith) {
    // Each case names one change to a settled image, the output scale of the frame that follows,
    // and pixels to probe there. The white 8 x 4 image at (10, 10) covers 10..17 x 10..13; with
    // the region cut to width 4 it ends at 13, so (15, 11) turns black.
    struct Case {
        const char* what;
        std::function<void(Container&, Image&, const TexturePtr&)> change;
        double scale;
        std::vector<std::pair<Point, Rgba>> expect;  // output pixels after the change
    };
    const Rgba half{128, 128, 128, 255};
    const std::vector<Case> cases = {
        {"nothing changes", [](Container&, Image&, const TexturePtr&) {}, 1, {{{11, 11}, kWhitePx}, {{17, 13}, kWhitePx}}},
        {"its alpha", [](Container&, Image& i, const TexturePtr&) { i.setAlpha(0.5); }, 1, {{{11, 11}, half}}},
        {"its container's alpha", [](Container& c, Image&, const TexturePtr&) { c.setAlpha(0.5); }, 1, {{{11, 11}, half}}},
        {"its colour", [](Container&, Image& i, const TexturePtr&) { i.setColor(0x00FF00); }, 1, {{{11, 11}, kGreenPx}}},
        {"its texture's region", [](Container&, Image&, const TexturePtr& t) { t->region.width = 4; }, 1,
         {{{11, 11}, kWhitePx}, {{15, 11}, kBlackPx}}},
        {"its texture's region, drawn first by another image",
         [](Container& c, Image&, const TexturePtr& t) {
             auto other = std::make_shared<Image>(t);
             other->setPosition(40, 40);
             // Index 0 puts the other image in front of the settled one in drawing order. It meets
             // the changed texture first, and the settled image must still notice the change
             // afterwards rather than take the texture as already dealt with.
             c.addChildAt(other, 0);
             t->region.width = 4;
         },
         1, {{{11, 11}, kWhitePx}, {{15, 11}, kBlackPx}, {{41, 41}, kWhitePx}}},
        {"another texture",
         [](Container&, Image& i, const TexturePtr&) {
             i.setTexture(Texture::fromSheet(makeSheet(8, 4, [](int, int) { return kGreen; }), 1));
         },
         1, {{{11, 11}, kGreenPx}}},
        {"the output's scale", [](Container&, Image&, const TexturePtr&) {}, 2, {{{21, 21}, kWhitePx}, {{33, 27}, kWhitePx}}},
    };
    // Frames as the game draws them: over kept storage, so that even the first quad finds room.
    RenderContext::Storage keep;
    // A new context per frame, but over the same storage, so the arrays pass from frame to frame.
    // The scale belongs to the context and can therefore change between two frames while the image
    // itself stays untouched.
    auto frame = [&](double scale) {
        RenderContext ctx(ren, scale, scale, 1, &keep);
        stage->renderAll(ctx);
        SDL_RenderFlush(ren);
    };
    for (const Case& c : cases) {
        auto tex = white(8, 4);
        auto box = std::make_shared<Container>();
        auto img = std::make_shared<Image>(tex);
        img->setPosition(10, 10);
        box->addChild(img);
        stage->addChild(box);
        // Several frames with nothing changed let the image settle into whatever a draw keeps for
        // a still object; the change comes only after that.
        for (int f = 0; f < 4; ++f) frame(1);
        c.change(*box, *img, tex);
        clear();
        frame(c.scale);
        for (const auto& [p, want] : c.expect) {
            const Rgba got = at(int(p.x), int(p.y));
            EXPECT_NEAR(got.r, want.r, 2) << c.what << " at " << p.x << "," << p.y << " got " << got;
            EXPECT_NEAR(got.g, want.g, 2) << c.what << " at " << p.x << "," << p.y << " got " << got;
            EXPECT_NEAR(got.b, want.b, 2) << c.what << " at " << p.x << "," << p.y << " got " << got;
        }
        // The stage is shared by the cases, so this one's container has to leave before the next
        // is added.
        box->removeFromParent();
        clear();
    }
}

TEST_F(Canvas, RawVerticesAreScaledAndBatched) {
    // In output pixels, at scale 2, the triangle has its corners at (2, 2), (18, 2) and (2, 18).
    // Its slanted edge runs along x + y = 20, so (14, 4) is just inside and (20, 4) is outside.
    SDL_Vertex v[3] = {{{1, 1}, {255, 0, 0, 255}, {0, 0}},
                       {{9, 1}, {255, 0, 0, 255}, {0, 0}},
                       {{1, 9}, {255, 0, 0, 255}, {0, 0}}};
    RenderContext ctx(ren, 2, 2, 1);
    ctx.drawVertices(nullptr, v, 3, nullptr, 0);
    // The quad has no texture, like the triangle before it, so both fit in one call although they
    // come through different methods. One unit at (30, 30) becomes pixels 60..61.
    ctx.drawQuad(1, 1, Matrix{1, 0, 0, 1, 30, 30}, 1, 0x00FF00);
    // Drawing directly on a context leaves the last batch waiting; without this call the pixels
    // and the count below would not include it.
    ctx.flush();
    SDL_RenderFlush(ren);
    EXPECT_EQ(ctx.drawCalls(), 1);
    EXPECT_EQ(at(4, 4), kRedPx);  // logical (2, 2)
    EXPECT_EQ(at(14, 4), kRedPx);
    EXPECT_EQ(at(20, 4), kBlackPx);
    EXPECT_EQ(at(60, 60), kGreenPx);
}

// Each batch draws in its own blend mode, whatever the texture or the renderer was left at
// before, and the renderer's draw mode is given back as it was found.
TEST_F(Canvas, EachBatchBlendsInItsOwnModeAndLeavesTheStateAsFound) {
    auto red = Texture::fromSheet(makeSheet(4, 4, [](int, int) { return kRed; }), 1, "red");
    // Asking for the texture uploads the sheet now, so that the raw pointer can be passed to
    // drawVertices like a caller's own.
    SDL_Texture* sheetTex = red->sheet->gpuTexture(ren);
    ASSERT_NE(sheetTex, nullptr);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_Texture* own = SDL_CreateTextureFromSurface(ren, s);  // a caller's, not a sheet's
    SDL_FreeSurface(s);
    ASSERT_NE(own, nullptr);
    // Left in copying mode on purpose: the batch that uses it asks for blending and must not take
    // over the mode it finds.
    SDL_SetTextureBlendMode(own, SDL_BLENDMODE_NONE);
    // A half-transparent red square 8 wide at x on green: blended it keeps half the green,
    // added it keeps all of it, copied it keeps none.
    auto square = [](float x, SDL_Vertex* v) {
        // The sheets are opaque red; the half transparency comes from this vertex colour, which
        // SDL multiplies into the texture.
        const SDL_Color c{255, 255, 255, 128};
        v[0] = {{x, 0}, c, {0, 0}}, v[1] = {{x + 8, 0}, c, {1, 0}};
        v[2] = {{x + 8, 8}, c, {1, 1}}, v[3] = {{x, 8}, c, {0, 1}};
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // The second frame begins with the texture modes that the first one left behind, which is
    // where a mode that was not restored or not set again would show.
    for (int frame = 0; frame < 2; ++frame) {
        SDL_SetRenderDrawColor(ren, 0, 255, 0, 255);
        SDL_RenderClear(ren);
        SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
        SDL_Vertex v[4];
        RenderContext ctx(ren, 1, 1, 1);
        square(0, v);
        // This batch and the next use the same texture and differ only in blend mode. The mode
        // must therefore split a run just as a texture does, which gives four calls for the four
        // squares.
        ctx.drawVertices(sheetTex, v, 4, idx, 6, SDL_BLENDMODE_ADD);
        ctx.drawTexture(*red, Matrix{2, 0, 0, 2, 16, 0}, 0.5);
        square(32, v);
        ctx.drawVertices(own, v, 4, idx, 6, SDL_BLENDMODE_BLEND);
        ctx.drawQuad(8, 8, Matrix{1, 0, 0, 1, 48, 0}, 0.5, 0xFF0000);
        ctx.flush();
        SDL_RenderFlush(ren);
        EXPECT_EQ(ctx.drawCalls(), 4);
        struct Case {
            int x;
            Rgba want;
            const char* what;
        };
        // Each probe is the middle of an 8-pixel square. Added, the red gains 128 and the green
        // stays at 255; blended, the green drops to 127. A plain copy would leave no green.
        for (const Case& k : {Case{4, {128, 255, 0, 255}, "a sheet's texture, added"},
                              Case{20, {128, 127, 0, 255}, "the same texture, blended"},
                              Case{36, {128, 127, 0, 255}, "a caller's copying texture, blended"},
                              Case{52, {128, 127, 0, 255}, "a solid quad, blended"}})
            expectNear(at(k.x, 4), k.want, 2, k.what);
        // The sheet's texture has to be back in blending mode even though it was drawn with ADD,
        // and the renderer back in the NONE that was set at the top of the frame.
        SDL_BlendMode mode;
        SDL_GetTextureBlendMode(sheetTex, &mode);
        EXPECT_EQ(mode, SDL_BLENDMODE_BLEND) << "frame " << frame;
        SDL_GetRenderDrawBlendMode(ren, &mode);
        EXPECT_EQ(mode, SDL_BLENDMODE_NONE) << "frame " << frame;
    }
    // No sheet owns this texture, so the test destroys it, while the renderer it was made on still
    // exists.
    SDL_DestroyTexture(own);
}

TEST_F(Canvas, FramesOverKeptStorageReuseItsArraysAndDrawTheSame) {
    // 2,000 quads in one run: arrays past malloc's mmap threshold, which a fresh context regrew.
    RenderContext::Storage keep;
    const SDL_Vertex* firstVerts = nullptr;
    const int* firstQuadIdx = nullptr;
    for (int frame = 0; frame < 3; ++frame) {
        // The colour changes from frame to frame, so vertices left over in the reused arrays would
        // show up as the wrong colour.
        const unsigned rgb = frame == 1 ? 0x00FF00 : 0xFF0000;
        clear();
        {
            // The context has a scope of its own because the arrays are looked at in keep after it
            // has ended; that is when they have been handed back.
            RenderContext ctx(ren, 1, 1, 1, &keep);
            for (int i = 0; i < 2000; ++i)
                ctx.drawQuad(1, 1, Matrix{1, 0, 0, 1, double(i % 50), double(i / 50)}, 1, rgb);
            ctx.flush();
            EXPECT_EQ(ctx.drawCalls(), 1);
        }
        SDL_RenderFlush(ren);
        // The quads fill 50 columns and 40 rows. (0, 0) is the first, (49, 39) the last, and (17,
        // 23) is number 23 * 50 + 17 = 1167.
        for (auto [x, y] : {std::pair{0, 0}, {49, 39}, {17, 23}})
            EXPECT_EQ(at(x, y), frame == 1 ? kGreenPx : kRedPx) << "frame " << frame << " at " << x << "," << y;
        EXPECT_EQ(at(50, 5), kBlackPx);
        // Four vertices and six indices to a quad: 2,000 quads need room for 8,000 and 12,000.
        EXPECT_GE(keep.verts.size(), 8000u) << "handed back with its room";
        EXPECT_GE(keep.quadIdx.size(), 12000u) << "and the indices of as many quads";
        if (frame == 0) {
            firstVerts = keep.verts.data();
            firstQuadIdx = keep.quadIdx.data();
        } else {
            // Equal addresses show that the later frames wrote into the same memory. The size
            // alone could not tell this from arrays of equal size that were made anew.
            EXPECT_EQ(keep.verts.data(), firstVerts) << "frame " << frame << " made new arrays";
            EXPECT_EQ(keep.quadIdx.data(), firstQuadIdx);
        }
    }
}

// One batch may hold quads (drawn or written in quadRoom's room) and drawVertices' own
// triangles, indexed or not, in any order and across the growth of its arrays; a batch of quads only follows a mixed one, in the same frame
// or the next over kept storage. Each piece is a run of 1 x 1 squares on a 2-pixel grid (or a
// flush), and every square lands where it belongs.
TEST_F(Canvas, QuadsAndRawTrianglesShareABatchAndEachDrawsWhereItBelongs) {
    // The four ways of putting squares into a batch, plus Flush, which ends the batch. Room writes
    // vertices straight into the context's array and the other three go through its draw calls.
    enum Kind { Quads, Room, Indexed, Triangles, Flush };
    struct Piece {
        Kind kind;
        int squares;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
    };
    const std::vector<Case> cases = {
        {"quads past the first room, indexed squares, more quads", {{Quads, 300}, {Indexed, 5}, {Quads, 300}}},
        {"quads only, after a mixed frame", {{Quads, 20}}},
        {"triangles first, then quads and indexed squares", {{Triangles, 3}, {Quads, 10}, {Indexed, 2}}},
        {"quads only again", {{Quads, 700}}},
        {"indexed squares, then triangles", {{Indexed, 4}, {Triangles, 4}}},
        {"a mixed batch, then one of quads only", {{Quads, 2}, {Indexed, 30}, {Flush, 0}, {Quads, 3}}},
        {"room after triangles, then quads", {{Triangles, 3}, {Room, 5}, {Quads, 2}, {Room, 1}}},
        {"room, indexed squares, room past the first room", {{Room, 4}, {Indexed, 2}, {Room, 400}, {Quads, 1}}},
        {"quads and room only", {{Quads, 3}, {Room, 7}, {Quads, 3}}},
    };
    RenderContext::Storage keep;
    // The cases share keep and run in order, as some of them depend on what the one before left in
    // it: a frame of quads only is placed after a mixed one. Reordering them would lose that.
    for (size_t f = 0; f < cases.size(); ++f) {
        const Case& c = cases[f];
        // Red and green alternate by frame, so a square left over from the previous frame's arrays
        // counts as wrong.
        const SDL_Color col = f % 2 ? SDL_Color{0, 255, 0, 255} : SDL_Color{255, 0, 0, 255};
        const Rgba want = f % 2 ? kGreenPx : kRedPx;
        clear();
        // k runs on over all pieces of a case and numbers the squares; calls starts at the one
        // batch that is open at the end and grows by one with each Flush.
        int k = 0, calls = 1;  // squares so far, batches
        {
            RenderContext ctx(ren, 1, 1, 1, &keep);
            for (const Piece& p : c.pieces) {
                if (p.kind == Flush) {
                    ctx.flush();
                    ++calls;
                    continue;
                }
                std::vector<SDL_Vertex> v;
                std::vector<int> idx;
                // Room for p.squares * 4 vertices. It is filled completely before the context is
                // used again, because a later draw may grow the array and move it, leaving this
                // pointer dangling.
                SDL_Vertex* room = p.kind == Room ? ctx.quadRoom(nullptr, SDL_BLENDMODE_BLEND, p.squares) : nullptr;
                for (int s = 0; s < p.squares; ++s, ++k) {
                    // Square k sits at column k % 32 and row k / 32 of a 2-pixel grid, so black
                    // gaps separate the squares. The canvas holds 32 * 32 = 1,024 of them; the
                    // largest case uses 700.
                    const float x = float(k % 32 * 2), y = float(k / 32 * 2);
                    if (p.kind == Quads) {
                        ctx.drawQuad(1, 1, Matrix{1, 0, 0, 1, x, y}, 1, unsigned(col.r) << 16 | unsigned(col.g) << 8);
                        continue;
                    }
                    const SDL_Vertex tl{{x, y}, col, {0, 0}}, tr{{x + 1, y}, col, {0, 0}},
                        br{{x + 1, y + 1}, col, {0, 0}}, bl{{x, y + 1}, col, {0, 0}};
                    if (p.kind == Room) {
                        // The corners go round the quad, top left, top right, bottom right, bottom
                        // left, in the order that the context's shared quad indices rely on.
                        room[s * 4] = tl, room[s * 4 + 1] = tr, room[s * 4 + 2] = br, room[s * 4 + 3] = bl;
                    } else if (p.kind == Triangles) {
                        v.insert(v.end(), {tl, tr, br, tl, br, bl});
                    } else {
                        const int b = static_cast<int>(v.size());
                        v.insert(v.end(), {tl, tr, br, bl});
                        // Indices count from the start of this piece's own vertices: the second
                        // square gets 4, 5, 6, 4, 6, 7. The context has to shift them by the
                        // vertices already in the batch, and a wrong shift would draw this piece
                        // over an earlier one.
                        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
                    }
                }
                if (p.kind != Quads && p.kind != Room)
                    ctx.drawVertices(nullptr, v.data(), static_cast<int>(v.size()), idx.empty() ? nullptr : idx.data(),
                                     static_cast<int>(idx.size()));
            }
            ctx.flush();
            EXPECT_EQ(ctx.drawCalls(), calls) << c.what;
            // Raw triangles are included in the count at two to a quad, so the total equals the
            // number of squares whichever way they were drawn.
            EXPECT_EQ(ctx.quads(), k) << c.what;
        }
        SDL_RenderFlush(ren);
        // Mismatches are summed so that a broken batch gives one failure instead of up to 4,096.
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The reverse of the placing above: pixel (6, 2) belongs to square 3 + 1 * 32 =
                // 35. Only the pixel with both coordinates even is covered by a square, and only
                // if that square was drawn.
                const int s = x / 2 + y / 2 * 32;
                const bool square = x % 2 == 0 && y % 2 == 0 && s < k;
                wrong += at(x, y) != (square ? want : kBlackPx);
            }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

TEST_F(Canvas, ButtonPressedLookShrinksAboutTheCentreAndDisabledLookDims) {
    auto b = std::make_shared<Button>(white(20, 20));
    b->setPosition(20, 20);
    stage->addChild(b);
    draw();
    EXPECT_EQ(at(20, 20), kWhitePx);
    EXPECT_EQ(at(39, 39), kWhitePx);

    // The touch goes through the stage in logical coordinates and hits the middle of the button,
    // which covers 20..40 both ways.
    stage->touch(TouchPhase::Began, 30, 30);
    ASSERT_TRUE(b->pressed());
    clear();
    draw();
    // 0.9 about (30, 30): 21..39.
    EXPECT_EQ(at(20, 20), kBlackPx);
    EXPECT_EQ(at(39, 39), kBlackPx);
    EXPECT_EQ(at(22, 22), kWhitePx);
    EXPECT_EQ(at(30, 30), kWhitePx);
    // The pressed look exists only in the drawing. The button's own scale stays 1, so code that
    // reads or animates it is not disturbed.
    EXPECT_EQ(b->scaleX(), 1);
    stage->touch(TouchPhase::Ended, 30, 30);
    clear();
    draw();
    EXPECT_EQ(at(20, 20), kWhitePx) << "released: full size again";
    EXPECT_EQ(at(39, 39), kWhitePx) << "released: full size again";

    b->setEnabled(false);
    clear();
    draw();
    expectNear(at(30, 30), {128, 128, 128, 255}, 2, "disabled");
    // Dimming likewise leaves the alpha property as it was set.
    EXPECT_EQ(b->alpha(), 1);
}

TEST_F(Canvas, ButtonWithADownTextureShowsItWhilePressed) {
    auto green = Texture::fromSheet(makeSheet(20, 20, [](int, int) { return kGreen; }), 1);
    auto b = std::make_shared<Button>(white(20, 20), "", green);
    stage->addChild(b);
    stage->touch(TouchPhase::Began, 10, 10);
    draw();
    EXPECT_EQ(at(0, 0), kGreenPx);  // full size: no shrink with a down texture
    EXPECT_EQ(at(10, 10), kGreenPx);
    stage->touch(TouchPhase::Ended, 10, 10);
    // No clear is needed before this draw: the opaque white face has the same size as the green
    // one and covers it fully.
    draw();
    EXPECT_EQ(at(10, 10), kWhitePx);
}

// --- texture sheets ------------------------------------------------------------------------

TEST_F(Canvas, PixelsAreReleasedAfterUploadUnlessKept) {
    auto released = redGreen();
    auto kept = Texture::fromSheet(makeSheet(8, 4, [](int, int) { return kWhite; }), 1);
    // Has to be set before the first draw, since the upload is the moment at which a sheet lets
    // its pixels go.
    kept->sheet->keepPixels(true);
    EXPECT_NE(released->sheet->surface(), nullptr);
    auto i1 = std::make_shared<Image>(released);
    auto i2 = std::make_shared<Image>(kept);
    i2->setY(10);
    stage->addChild(i1);
    stage->addChild(i2);
    draw();
    // After the upload the texture is the only copy of this sheet's picture, which saves memory
    // but ties it to the one renderer.
    EXPECT_EQ(released->sheet->surface(), nullptr);
    EXPECT_NE(kept->sheet->surface(), nullptr);
    EXPECT_EQ(released->sheet->pixelWidth(), 8);  // the size stays known

    // A second renderer: the kept sheet uploads again; the released one cannot and draws nothing.
    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    // A separate renderer cannot use textures made by the first one, so each sheet needs its
    // pixels again to appear here.
    SDL_Renderer* ren2 = SDL_CreateSoftwareRenderer(other);
    SDL_SetRenderDrawColor(ren2, 0, 0, 0, 255);
    SDL_RenderClear(ren2);
    RenderContext ctx(ren2, 1, 1, 1);
    stage->renderAll(ctx);
    SDL_RenderFlush(ren2);
    auto px = [&](int x, int y) {
        auto* p = static_cast<const Uint8*>(other->pixels) + y * other->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(1, 1), kBlackPx);
    EXPECT_EQ(px(1, 11), kWhitePx);
    // Asking twice for the same renderer must return the same texture, not upload a second one.
    EXPECT_EQ(kept->sheet->gpuTexture(ren2), kept->sheet->gpuTexture(ren2));  // made once
    // The same order as in TearDown: the kept sheet lives on and must forget its texture on ren2
    // before SDL frees it.
    TextureSheet::releaseRenderer(ren2);
    SDL_DestroyRenderer(ren2);
    SDL_FreeSurface(other);
    // Back on the first renderer, the kept sheet still draws.
    clear();
    // Letting go of ren2 must not have touched the texture that the sheet holds for the first
    // renderer.
    draw();
    EXPECT_EQ(at(1, 11), kWhitePx);
}

TEST(TextureSheet, AnySurfaceFormatIsConvertedToRgba32) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 24, SDL_PIXELFORMAT_BGR24);
    auto* p = static_cast<Uint8*>(s->pixels);
    // Only the first of the two pixels is written. BGR24 stores blue first, so a conversion that
    // merely copied bytes would give 10, 20, 30 instead of 30, 20, 10. The format has no alpha,
    // and the sheet must fill in 255.
    p[0] = 10; p[1] = 20; p[2] = 30;  // B, G, R
    TextureSheet sheet(s);
    ASSERT_NE(sheet.surface(), nullptr);
    EXPECT_EQ(sheet.surface()->format->format, Uint32(SDL_PIXELFORMAT_RGBA32));
    auto* q = static_cast<Uint8*>(sheet.surface()->pixels);
    EXPECT_EQ(q[0], 30);
    EXPECT_EQ(q[1], 20);
    EXPECT_EQ(q[2], 10);
    EXPECT_EQ(q[3], 255);
    EXPECT_EQ(sheet.pixelWidth(), 2);
    EXPECT_EQ(sheet.pixelHeight(), 1);
}

TEST(TextureSheet, LoadsPngFromMemoryAndFileAndRejectsGarbage) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 1, 2, 3, 255));
    std::string path = std::string(ZELVO_BINARY_DIR) + "/display_test_sheet.png";
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);

    std::vector<char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    ASSERT_FALSE(bytes.empty());
    // Both loaders get the same picture, once as bytes and once as a path, and must agree on its
    // size and pixels.
    for (auto sheet : {TextureSheet::fromMemory(bytes.data(), bytes.size()), TextureSheet::fromFile(path)}) {
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->pixelWidth(), 3);
        EXPECT_EQ(sheet->pixelHeight(), 2);
        auto* q = static_cast<Uint8*>(sheet->surface()->pixels);
        EXPECT_EQ(q[0], 1);
        EXPECT_EQ(q[2], 3);
        auto t = Texture::fromSheet(sheet, 2, "x");
        // Logical size is pixels divided by the texture scale: 3 / 2 = 1.5, so halves are kept and
        // not rounded away.
        EXPECT_EQ(t->width(), 1.5);
        EXPECT_EQ(t->height(), 1);
    }
    std::remove(path.c_str());
    const char junk[] = "not a picture at all";
    // Input that cannot be decoded, no input, and a path with no file behind it are all answered
    // with null; callers have to check for it.
    EXPECT_EQ(TextureSheet::fromMemory(junk, sizeof junk), nullptr);
    EXPECT_EQ(TextureSheet::fromMemory(nullptr, 0), nullptr);
    EXPECT_EQ(TextureSheet::fromFile(path + ".missing"), nullptr);
}

// Made before the list of uploaded sheets, as a sheet held by a game static is: released at
// exit after that list would be, it still takes itself off it (AddressSanitizer shows a use of
// the freed list there). Its renderer is never destroyed, so the sheet stays on the list.
std::shared_ptr<TextureSheet> gSheetHeldUntilExit;
// Plain pointers have no destructor, so the renderer and its surface are still there when the
// static sheet is released at exit and gives up its texture.
SDL_Surface* gTargetKeptUntilExit = nullptr;
SDL_Renderer* gRendererKeptUntilExit = nullptr;

TEST(TextureSheet, AnUploadedSheetHeldByAStaticUntilExitIsReleasedCleanly) {
    gTargetKeptUntilExit = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(gTargetKeptUntilExit, nullptr);
    gRendererKeptUntilExit = SDL_CreateSoftwareRenderer(gTargetKeptUntilExit);
    ASSERT_NE(gRendererKeptUntilExit, nullptr);
    gSheetHeldUntilExit = makeSheet(4, 4, [](int, int) { return kRed; });
    // The upload is what puts the sheet on the list; without it the release at exit would have
    // nothing to take off.
    EXPECT_NE(gSheetHeldUntilExit->gpuTexture(gRendererKeptUntilExit), nullptr);
}

TEST(TextureSheet, EmptyTextureHasASizeButNoSheet) {
    auto t = Texture::empty(12, 7, "ghost");
    EXPECT_EQ(t->sheet, nullptr);
    EXPECT_EQ(t->width(), 12);
    EXPECT_EQ(t->height(), 7);
    EXPECT_EQ(t->name, "ghost");
}

}  // namespace

namespace {

// A large turned picture cut from far down a big sheet: SDL's software triangle filler cannot
// take it in one piece, so it goes out in cells; the picture must still land whole and exact.
TEST(SoftwareRenderer, LargeTurnedPictureFromABigSheetDrawsWhole) {
    ASSERT_EQ(SDL_Init(0), 0);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(ren, nullptr);
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    // Green where the picture is cut (x 0..600, y 960..1560), red around it.
    auto sheet = makeSheet(2044, 2044, [](int x, int y) {
        // Red directly beside the cut makes a cell that reads its texture from the wrong place
        // visible, as the picture itself is green throughout.
        return x < 600 && y >= 960 && y < 1560 ? kGreen : kRed;
    });
    auto tex = std::make_shared<Texture>();
    tex->sheet = sheet;
    tex->region = {0, 960, 600, 600};
    auto img = std::make_shared<Image>(tex);
    img->setPivot(300, 300);
    img->setPosition(320, 480);
    // Half the picture's side times this angle is 300 * 0.008 = 2.4 pixels: enough to rule out a
    // plain rectangle copy, yet the probes, 20 or more pixels inside the edges, stay on the
    // picture.
    img->setRotation(0.008);
    auto stage = std::make_shared<Stage>(640, 960);
    stage->addChild(img);
    RenderContext ctx(ren, 1, 1, 1);
    stage->renderAll(ctx);
    SDL_RenderFlush(ren);
    auto at = [&](int x, int y) {
        auto* p = static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    for (auto [x, y] : {std::pair{320, 480}, {60, 240}, {580, 720}, {300, 760}, {40, 700}})
        EXPECT_EQ(at(x, y), kGreenPx) << x << "," << y;
    EXPECT_EQ(at(5, 5), kBlackPx);
    // quads() counts pictures as they were asked for, however many cells they are cut into;
    // cells() counts the pieces.
    EXPECT_EQ(ctx.quads(), 1);
    TextureSheet::releaseRenderer(ren);
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(target);
}

// Turned pictures scaled far beyond the output, as damaged clips made them: only the cells that
// can show go out (a 1e5 scale cut 3,000 x 3,000 of them), and a side too long to hold in the
// cell arithmetic (it overflowed an int) is not drawn at all.
TEST(SoftwareRenderer, AHugeTurnedPictureSendsOnlyTheCellsThatShow) {
    ASSERT_EQ(SDL_Init(0), 0);
    // mostCells is an upper bound on the pieces sent. It is 0 where nothing may go out: at x -1e7
    // a picture 400,000 pixels wide ends far short of the output, and in the last two cases the
    // sides are too long to be cut at all.
    const struct {
        const char* what;
        double scale, rotation, x;
        bool fillsTheOutput;
        int mostCells;
    } cases[] = {
        {"scale 1e5 over the output", 1e5, 0.3, 320, true, 200},
        {"scale 1e5 off the output", 1e5, 0.3, -1e7, false, 0},
        {"scale 2.5e28", 2.5e28, 0.5, 320, false, 0},
        {"scale 1e300", 1e300, 0.5, 320, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* ren = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(ren, nullptr);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        {
            auto img = std::make_shared<Image>(white(4, 4));
            img->setPivot(2, 2);
            img->setPosition(c.x, 480);
            img->setScale(c.scale);
            img->setRotation(c.rotation);
            RenderContext ctx(ren, 1, 1, 1);
            // Called directly with the image's own matrix and alpha 1, so no stage takes part.
            // That is also why the context is flushed by hand.
            img->render(ctx, img->localMatrix(), 1);
            ctx.flush();
            SDL_RenderFlush(ren);
            EXPECT_EQ(ctx.quads(), 1);
            EXPECT_LE(ctx.cells(), c.mostCells);
            if (c.fillsTheOutput) {
                // A picture this large must really have been cut; a single piece would mean that
                // the limit above was met without any cutting.
                EXPECT_GT(ctx.cells(), 1);
            }
        }
        auto at = [&](int x, int y) {
            auto* p = static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4;
            return Rgba{p[0], p[1], p[2], p[3]};
        };
        // The four corners show that dropping unseen cells did not drop ones at the rim of the
        // output.
        for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 959}, {639, 959}, {320, 480}, {130, 700}})
            EXPECT_EQ(at(x, y), c.fillsTheOutput ? kWhitePx : kBlackPx) << x << "," << y;
        TextureSheet::releaseRenderer(ren);
        SDL_DestroyRenderer(ren);
        SDL_FreeSurface(target);
    }
}

}  // namespace

// --- deferred sheets ------------------------------------------------------------------------

namespace {
// PNG bytes of a w x h picture whose pixel (x, y) is colour(x, y) (0xRRGGBBAA).
std::shared_ptr<const std::vector<std::uint8_t>> pngOf(int w, int h, Uint32 (*colour)(int, int)) {
    // Unlike RGBA32, this format is defined on the whole 32-bit value with red in the top byte, so
    // a 0xRRGGBBAA colour can be stored as it is on either endianness.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = colour(x, y);
    // SDL_RWFromMem cannot grow its buffer, so it is made larger than the raw pixels, with 4,096
    // bytes to spare for headers and for data that does not compress.
    std::vector<std::uint8_t> buf(static_cast<size_t>(w) * h * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    // The 0 keeps the stream open after saving, because its position is still needed to learn how
    // many bytes were written.
    EXPECT_EQ(IMG_SavePNG_RW(s, rw, 0), 0) << IMG_GetError();
    buf.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(buf));
}
// Red repeats after about 85 columns and green after about 51 rows, since the products are cut to
// a byte: x 86 gives 258 & 0xFF = 2. Blue 0x40 and full alpha are fixed.
Uint32 gradient(int x, int y) { return (Uint32(x * 3 & 0xFF) << 24) | (Uint32(y * 5 & 0xFF) << 16) | 0x4000FF; }
Uint32 leftRed(int x, int) { return x < 200 ? 0xFF0000FF : 0x00FF00FF; }

// Asking for the surface makes a deferred sheet decode, so calling this also makes the sheet
// resident. An empty result means that there were no pixels to be had.
std::vector<Uint8> pixelsOf(const TextureSheet& sheet) {
    const SDL_Surface* s = sheet.surface();
    if (!s) return {};
    const auto* p = static_cast<const Uint8*>(s->pixels);
    return {p, p + static_cast<size_t>(s->h) * s->pitch};
}
}  // namespace

TEST(DeferredSheet, KnowsItsSizeBeforeDecodingAndDecodesTheSamePixelsAfterARelease) {
    auto png = pngOf(300, 170, gradient);
    auto sheet = TextureSheet::deferred(png);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->pixelWidth(), 300);
    EXPECT_EQ(sheet->pixelHeight(), 170);
    EXPECT_FALSE(sheet->resident()) << "nothing decoded until needed";
    EXPECT_EQ(sheet->residentBytes(), 0u);
    const std::vector<Uint8> first = pixelsOf(*sheet);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(sheet->resident());
    // Four bytes to a pixel: 300 * 170 * 4 = 204,000.
    EXPECT_EQ(sheet->residentBytes(), 300u * 170 * 4);
    auto eager = TextureSheet::fromMemory(png->data(), png->size());
    EXPECT_EQ(first, pixelsOf(*eager)) << "the same pixels as a sheet decoded at once";
    for (bool prefetched : {false, true}) {
        // A release drops the decoded pixels but not the PNG bytes, so the sheet can decode again,
        // either in advance through prefetch or when the pixels are asked for.
        sheet->release();
        EXPECT_FALSE(sheet->resident());
        EXPECT_EQ(sheet->residentBytes(), 0u);
        if (prefetched) sheet->prefetch();
        EXPECT_EQ(pixelsOf(*sheet), first) << (prefetched ? "prefetched" : "decoded on demand");
    }
}

TEST(DeferredSheet, BytesThatAreNoPngOrSayNoSizeMakeNoSheet) {
    auto good = pngOf(4, 4, gradient);
    std::vector<std::uint8_t> zeroWide = *good;
    // In a PNG the width is stored in bytes 16..19, after the 8-byte signature and the length and
    // type of the first chunk. The 20-byte case below ends right after it, before the height.
    zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = 0;
    const std::vector<std::uint8_t> cases[] = {{}, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
                                               std::vector<std::uint8_t>(good->begin(), good->begin() + 20),
                                               zeroWide};
    for (const auto& c : cases)
        EXPECT_EQ(TextureSheet::deferred(std::make_shared<const std::vector<std::uint8_t>>(c)), nullptr)
            << c.size() << " bytes";
    EXPECT_EQ(TextureSheet::deferred(nullptr), nullptr);
}

TEST(DeferredSheet, ACorruptBodyDrawsNothingAndIsLoggedOnce) {
    auto png = pngOf(64, 64, gradient);
    // The signature and the whole header chunk take 33 bytes, so 40 are enough to learn the size,
    // and the sheet is made; the failure comes only when pixels are needed.
    std::vector<std::uint8_t> broken(png->begin(), png->begin() + 40);  // header, then cut short
    auto sheet = TextureSheet::deferred(std::make_shared<const std::vector<std::uint8_t>>(broken));
    ASSERT_NE(sheet, nullptr);
    testsupport::LogCapture log;
    EXPECT_EQ(sheet->surface(), nullptr);
    // The failure is remembered: neither asking again nor a prefetch tries the decode once more,
    // which is why a single line is logged.
    EXPECT_EQ(sheet->surface(), nullptr);
    sheet->prefetch();
    EXPECT_EQ(sheet->surface(), nullptr);
    EXPECT_FALSE(sheet->resident());
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(Canvas, EachDecodeIsReportedByItsSourceOnlyWhenAsked) {
    // Reporting and the stream target are settings shared by all sheets. The destructor resets
    // them even when an ASSERT leaves the test early, so they cannot leak into the next case or
    // test.
    struct Reporting {
        explicit Reporting(bool on) { TextureSheet::reportDecodes(on); }
        ~Reporting() {
            TextureSheet::reportDecodes(false);
            TextureSheet::setStreamTarget(nullptr);
        }
    };
    auto png = pngOf(8, 6, gradient);
    const std::string file = std::string(ZELVO_BINARY_DIR) + "/display_test_report.png";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(png->data(), 1, png->size(), f);
        std::fclose(f);
    }
    struct Case {
        const char* what;
        bool on, streamed;  // reporting; decoded straight into the renderer's textures
    };
    for (const Case& c : {Case{"quiet by default", false, false}, Case{"quiet by default, streamed", false, true},
                          Case{"reported", true, false}, Case{"reported, streamed", true, true}}) {
        Reporting reporting(c.on);
        if (c.streamed) TextureSheet::setStreamTarget(ren);
        // The second argument is the source that the report names; the unnamed sheet is reported
        // by its size instead.
        auto named = TextureSheet::deferred(png, "pics/Bundle.zip/atlas3.png");
        auto unnamed = TextureSheet::deferred(png);
        ASSERT_NE(named, nullptr);
        ASSERT_NE(unnamed, nullptr);
        // What a draw needs: pixels, or the texture the pixels went into.
        auto need = [&](TextureSheet& s) { return c.streamed ? s.gpuTexture(ren) != nullptr : s.surface() != nullptr; };
        testsupport::LogCapture log;
        named->prefetch();
        EXPECT_TRUE(need(*named)) << c.what;  // waits for the prefetch: one decode, one line
        named->prefetch();                    // resident: no decode
        named->release();
        EXPECT_TRUE(need(*named)) << c.what;  // decoded again, on demand
        EXPECT_TRUE(need(*unnamed)) << c.what;
        EXPECT_NE(TextureSheet::fromFile(file), nullptr);
        // Four decodes in the order they were caused: the named sheet by its prefetch and again
        // after its release, the unnamed one, and the file. The second prefetch adds no line, as
        // the sheet was resident.
        const std::vector<std::string> expected =
            c.on ? std::vector<std::string>{"texture: decoding pics/Bundle.zip/atlas3.png",
                                            "texture: decoding pics/Bundle.zip/atlas3.png",
                                            "texture: decoding a sheet of 8x6", "texture: decoding " + file}
                 : std::vector<std::string>{};
        EXPECT_EQ(log.lines, expected) << c.what;
    }
    std::remove(file.c_str());
}

TEST_F(Canvas, AnImageMadeWhileItsSheetStillDecodesDrawsRightOnItsFirstFrame) {
    for (bool releasedFirst : {false, true}) {
        auto sheet = TextureSheet::deferred(pngOf(400, 300, leftRed));
        ASSERT_NE(sheet, nullptr);
        if (releasedFirst) {
            ASSERT_NE(sheet->surface(), nullptr);
            sheet->release();
        }
        // The draw follows without any wait in the test, so it has to wait for the decode itself
        // instead of leaving the image out for a frame.
        sheet->prefetch();  // as making a clip or asking for a texture does; the draw comes at once
        auto img = std::make_shared<Image>(Texture::fromSheet(sheet, 8));
        stage->addChild(img);
        clear();
        draw();
        // At scale 8 the 200 red columns are 25 units wide, so (10, 10) is red and (40, 10) green.
        // Row 30 is still inside, as the picture is 37.5 units high.
        EXPECT_EQ(at(10, 10), kRedPx) << (releasedFirst ? "after a release" : "first decode");
        EXPECT_EQ(at(40, 10), kGreenPx);
        EXPECT_EQ(at(10, 30), kRedPx);
        EXPECT_EQ(at(55, 45), kBlackPx) << "400 x 300 pixels at scale 8: 50 x 37.5 units";
        stage->removeChild(img);
        // With its texture in place the sheet does not decode again just because the surface is
        // asked for; after release() that texture is gone too.
        EXPECT_EQ(sheet->surface(), nullptr) << "uploaded, so the pixels were let go";
        sheet->release();
        EXPECT_FALSE(sheet->resident()) << "and the GPU copy goes on release";
    }
}

namespace {
std::vector<Uint8> canvasBytes(const SDL_Surface* s) {
    const auto* p = static_cast<const Uint8*>(s->pixels);
    return {p, p + static_cast<size_t>(s->h) * s->pitch};
}
// A picture with every alpha, so that blending and filtering show any difference.
Uint32 translucentGradient(int x, int y) {
    return (Uint32(x * 3 & 0xFF) << 24) | (Uint32(y * 5 & 0xFF) << 16) | (Uint32((x + y) & 0xFF) << 8) |
           Uint32((x * 7 + y) & 0xFF);
}
}  // namespace

TEST_F(Canvas, ASheetDecodedStraightIntoItsTextureDrawsAsAnUploadedOne) {
    auto png = pngOf(400, 300, translucentGradient);
    auto show = [&](const std::shared_ptr<TextureSheet>& sheet) {
        // The odd scale and the fractional position make SDL sample between pixel edges, so a
        // texture that differs in content or set-up would change the bytes on the canvas.
        auto img = std::make_shared<Image>(Texture::fromSheet(sheet, 7.3));
        img->setPosition(1.5, 2.25);
        stage->addChild(img);
        clear();
        draw();
        stage->removeChild(img);
        return canvasBytes(target);
    };
    // Has to run before the stream target is set; afterwards decodes go straight into a texture
    // and there would be no uploaded picture to compare with.
    const std::vector<Uint8> uploaded = show(TextureSheet::deferred(png));  // decoded, then uploaded

    TextureSheet::setStreamTarget(ren);
    struct Case {
        const char* what;
        bool releasedFirst, prefetched;
    };
    for (const Case& c : {Case{"made while it decodes", false, true}, Case{"first needed by its draw", false, false},
                          Case{"released, then made while it decodes again", true, true},
                          Case{"released, then needed by its draw", true, false}}) {
        auto sheet = TextureSheet::deferred(png);
        ASSERT_NE(sheet, nullptr);
        if (c.releasedFirst) {
            // Decodes into the texture and then drops it, so the draw further down relies on a
            // second decode of the same sheet.
            ASSERT_NE(sheet->gpuTexture(ren), nullptr) << c.what;
            sheet->release();
            EXPECT_FALSE(sheet->resident()) << c.what;
        }
        if (c.prefetched) {
            sheet->prefetch();
            // 480,000 bytes is one copy of the picture. Had the pixels been kept as well as the
            // texture, the count would be double.
            EXPECT_EQ(sheet->residentBytes(), 400u * 300 * 4) << c.what << ": its texture, and no pixels beside it";
            EXPECT_EQ(sheet->surface(), nullptr) << c.what;
        }
        EXPECT_EQ(show(sheet), uploaded) << c.what;
        EXPECT_EQ(sheet->residentBytes(), 400u * 300 * 4) << c.what;
    }
    EXPECT_EQ(TextureSheet::streamTarget(), ren);
    // TearDown makes this call again; it is made here so that its effect on the stream target can
    // be checked while the test is running.
    TextureSheet::releaseRenderer(ren);
    EXPECT_EQ(TextureSheet::streamTarget(), nullptr) << "a renderer going away is no target any more";
}

TEST_F(Canvas, ACorruptSheetDecodedStraightIntoATextureDrawsNothingAndIsLoggedOnce) {
    auto png = pngOf(64, 64, gradient);
    std::vector<std::uint8_t> broken(png->begin(), png->begin() + 40);
    TextureSheet::setStreamTarget(ren);
    // The decode fails during the prefetch in one round and during the first draw in the other;
    // both ways must end in the same state.
    for (bool prefetched : {true, false}) {
        auto sheet = TextureSheet::deferred(std::make_shared<const std::vector<std::uint8_t>>(broken));
        ASSERT_NE(sheet, nullptr);
        testsupport::LogCapture log;
        if (prefetched) sheet->prefetch();
        stage->addChild(std::make_shared<Image>(Texture::fromSheet(sheet, 1)));
        clear();
        draw();
        // A second frame over the failed sheet: it must neither try again nor log again.
        draw();
        EXPECT_EQ(at(10, 10), kBlackPx) << prefetched;
        EXPECT_FALSE(sheet->resident()) << "its texture is gone with the failure";
        EXPECT_EQ(sheet->gpuTexture(ren), nullptr);
        EXPECT_EQ(log.lines.size(), 1u) << prefetched;
        stage->removeChildren();
    }
}
