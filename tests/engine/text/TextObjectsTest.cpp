// The display's text objects: the system-font TextField and the right-to-left TextBlock, drawn
// through a RenderContext on SDL's software renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Container.hpp"
#include "engine/display/GlyphSheet.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/display/TextBlock.hpp"
#include "engine/display/TextField.hpp"
#include "engine/text/TextLayout.hpp"

using namespace engine;

namespace {

const std::string kTurtle = "هَلْ تَعِيشُ السُّلَحْفَاةُ فِي الصَّحْرَاءِ؟";
const std::string kYear = "أُنْشِئَتِ الْمَحْمِيَّةُ عَامَ 1993 لِحِمَايَةِ الْحَيَوَانَاتِ";

struct Ink {
    // In logical units; empty when nothing was drawn.
    double left = 0, top = 0, right = 0, bottom = 0;
    int pixels = 0;
    unsigned rgb = 0;  // colour of the most covered pixel
};

// A software renderer on an RGBA surface of W x H logical units at `scale` pixels per unit.
class Canvas {
public:
    Canvas(int w, int h, double scale) : scale_(scale) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(w * scale), int(h * scale), 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    ~Canvas() {
        TextureSheet::releaseRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    bool ok() const { return surface_ && renderer_; }

    // One frame: clear, draw `obj` where it is, flush. Returns the quads drawn.
    int frame(DisplayObject& obj) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        RenderContext ctx(renderer_, scale_, scale_, scale_);
        obj.render(ctx, obj.localMatrix(), 1.0);
        ctx.flush();
        SDL_RenderFlush(renderer_);
        return ctx.quads();
    }

    // The whole surface's bytes.
    std::vector<Uint8> pixels() const {
        std::vector<Uint8> out;
        for (int y = 0; y < surface_->h; ++y) {
            auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
            out.insert(out.end(), row, row + surface_->w * 4);
        }
        return out;
    }

    // Ink of the rows between logical y `from` and `to` (all rows by default).
    Ink ink(double from = 0, double to = 1e9) const {
        Ink out;
        int x0 = surface_->w, y0 = surface_->h, x1 = -1, y1 = -1, best = 0;
        const int r0 = std::max(0, int(from * scale_)), r1 = std::min(surface_->h, int(to * scale_));
        for (int y = r0; y < r1; ++y) {
            auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
            for (int x = 0; x < surface_->w; ++x) {
                const Uint8* p = row + x * 4;
                if (p[3] < 32) continue;
                ++out.pixels;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                if (p[3] > best) {
                    best = p[3];
                    out.rgb = (p[0] << 16) | (p[1] << 8) | p[2];
                }
            }
        }
        if (out.pixels) {
            out.left = x0 / scale_, out.top = y0 / scale_;
            out.right = (x1 + 1) / scale_, out.bottom = (y1 + 1) / scale_;
        }
        return out;
    }

private:
    double scale_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

class TextObjects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(text::registerSystemFonts()); }
    void TearDown() override { TextBlock::setDefaultScale(1); }
};

struct BoxCase {
    const char* name;
    HAlign h;
    VAlign v;
    double scale;
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class TextFieldBox : public TextObjects, public ::testing::WithParamInterface<BoxCase> {};

// The digits' ink sits where the alignment puts the laid-out text inside the box.
TEST_P(TextFieldBox, TextSitsInItsBoxAsAligned) {
    const BoxCase& c = GetParam();
    const double bx = 10, by = 20, bw = 120, bh = 50, size = 20;
    Canvas canvas(160, 90, c.scale);
    ASSERT_TRUE(canvas.ok()) << SDL_GetError();
    TextField f(bw, bh, "808", "Arial", size, 0xFFFFFF, true);
    f.setPosition(bx, by);
    f.setHAlign(c.h);
    f.setVAlign(c.v);
    canvas.frame(f);
    Ink ink = canvas.ink();
    ASSERT_GT(ink.pixels, 0);
    const double cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
    switch (c.h) {
        case HAlign::Center: EXPECT_NEAR(cx, bx + bw / 2, 1.5); break;
        case HAlign::Left: EXPECT_NEAR(ink.left, bx + 1, 1.5); break;
        case HAlign::Right: EXPECT_NEAR(ink.right, bx + bw - 1, 1.5); break;
    }
    switch (c.v) {
        // Digits stand on the baseline, under the accent space of the line.
        case VAlign::Center: EXPECT_NEAR(cy, by + bh / 2, 2.0); break;
        case VAlign::Top: EXPECT_NEAR(ink.top, by + 0.19 * size, 1.5); break;
        case VAlign::Bottom: EXPECT_NEAR(ink.bottom, by + bh - 0.245 * size, 1.5); break;
    }
    EXPECT_DOUBLE_EQ(f.textHeight(), size * (1854 + 434 + 67) / 2048.0);
}

INSTANTIATE_TEST_SUITE_P(
    Aligns, TextFieldBox,
    ::testing::Values(BoxCase{"defaultCentre1x", HAlign::Center, VAlign::Center, 1},
                      BoxCase{"defaultCentre2x", HAlign::Center, VAlign::Center, 2},
                      BoxCase{"leftTop", HAlign::Left, VAlign::Top, 2},
                      BoxCase{"rightBottom", HAlign::Right, VAlign::Bottom, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextObjects, TextFieldIsCentredByDefaultAndReadsBackItsText) {
    TextField f(60, 50, "0", "Arial", 8, 0xFFFFFF, true);
    Canvas canvas(100, 80, 1);
    f.setPosition(25, -10 + 20);
    canvas.frame(f);
    Ink ink = canvas.ink();
    ASSERT_GT(ink.pixels, 0);
    EXPECT_NEAR((ink.left + ink.right) / 2, 25 + 30, 1.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 10 + 25, 1.5);
    f.setText("12300");
    EXPECT_EQ(f.text(), "12300");
    EXPECT_EQ(std::stoi(f.text()), 12300);
}

// Line feeds break a field's text; each line follows the field's horizontal alignment.
TEST_F(TextObjects, TextFieldLinesShareItsHorizontalAlignment) {
    TextField f(120, 80, "1\n12300", "Arial", 20, 0xFFFFFF);
    Canvas canvas(120, 80, 1);
    canvas.frame(f);
    const double mid = 40;  // two lines of 23 units centred in 80: the break lies at the middle
    Ink top = canvas.ink(0, mid), bottom = canvas.ink(mid, 80);
    ASSERT_GT(top.pixels, 0);
    ASSERT_GT(bottom.pixels, 0);
    EXPECT_NEAR((top.left + top.right) / 2, 60, 1.5);
    EXPECT_NEAR((bottom.left + bottom.right) / 2, 60, 1.5);
    EXPECT_LT(top.right - top.left, (bottom.right - bottom.left) / 3);

    f.setHAlign(HAlign::Right);
    canvas.frame(f);
    EXPECT_NEAR(canvas.ink(0, mid).right, 120 - 1, 2.0);
    EXPECT_NEAR(canvas.ink(mid, 80).right, 120 - 1, 2.0);
}

// A field drawn once and then aligned anew, or given another box, or another text, draws where
// a field made so from the start draws.
TEST_F(TextObjects, ARealignedFieldDrawsAsOneMadeSo) {
    struct Step {
        HAlign h;
        VAlign v;
        double w, hgt;
        const char* text;
    };
    const std::vector<Step> steps = {
        {HAlign::Center, VAlign::Center, 120, 50, "808"}, {HAlign::Left, VAlign::Center, 120, 50, "808"},
        {HAlign::Left, VAlign::Bottom, 120, 50, "808"},   {HAlign::Left, VAlign::Bottom, 90, 60, "808"},
        {HAlign::Right, VAlign::Bottom, 90, 60, "808"},   {HAlign::Right, VAlign::Top, 90, 60, "808"},
        {HAlign::Right, VAlign::Top, 90, 60, "12"},
        {HAlign::Center, VAlign::Bottom, 140, 40, "12"},
    };
    for (double scale : {1.0, 2.0}) {
        TextField f(120, 50, "808", "Arial", 20, 0xFFFFFF, true);
        f.setPosition(10, 5);
        Canvas canvas(160, 90, scale);
        Step was = steps.front();
        canvas.frame(f);
        for (const Step& st : steps) {
            // One change at a time, as a game makes them.
            if (st.h != was.h) f.setHAlign(st.h);
            if (st.v != was.v) f.setVAlign(st.v);
            if (st.w != was.w || st.hgt != was.hgt) f.setBoxSize(st.w, st.hgt);
            if (std::string(st.text) != was.text) f.setText(st.text);
            was = st;
            canvas.frame(f);
            TextField fresh(st.w, st.hgt, st.text, "Arial", 20, 0xFFFFFF, true);
            fresh.setPosition(10, 5);
            fresh.setHAlign(st.h);
            fresh.setVAlign(st.v);
            Canvas b(160, 90, scale);
            b.frame(fresh);
            ASSERT_GT(b.ink().pixels, 0);
            EXPECT_TRUE(canvas.pixels() == b.pixels())
                << st.text << " in " << st.w << " x " << st.hgt << " at scale " << scale;
        }
    }
}

TEST_F(TextObjects, TextFieldHitTestIsItsBox) {
    TextField f(60, 50, "7");
    EXPECT_EQ(f.hitTest({1, 1}), &f);  // far from the glyph, still inside the box
    EXPECT_EQ(f.hitTest({59, 49}), &f);
    EXPECT_EQ(f.hitTest({60, 10}), nullptr);
    EXPECT_EQ(f.hitTest({-0.1, 10}), nullptr);
    f.setTouchable(false);
    EXPECT_EQ(f.hitTest({30, 25}), nullptr);
}

TEST_F(TextObjects, TextFieldRasterisesOncePerChangeAndPerScale) {
    TextField f(100, 40, "600", "Arial", 12, 0x000000);
    Canvas one(120, 60, 1), two(120, 60, 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(one.frame(f), 1);
    EXPECT_EQ(f.rebuilds(), 1);

    f.setText("600");  // unchanged
    f.setHAlign(HAlign::Left);
    f.setVAlign(VAlign::Top);
    f.setBoxSize(110, 50);
    one.frame(f);
    EXPECT_EQ(f.rebuilds(), 1) << "moving the text costs no rasterisation";

    f.setText("601");
    f.setFontSize(14);
    f.setBold(true);
    for (int i = 0; i < 3; ++i) one.frame(f);
    EXPECT_EQ(f.rebuilds(), 2);

    two.frame(f);
    two.frame(f);
    EXPECT_EQ(f.rebuilds(), 3) << "a new asset scale rasterises again, once";
}

TEST_F(TextObjects, TextFieldColourIsAppliedWithoutRasterising) {
    TextField f(100, 40, "88", "Arial", 20, 0xFF0000);
    Canvas canvas(120, 60, 1);
    canvas.frame(f);
    EXPECT_EQ(canvas.ink().rgb, 0xFF0000u);
    f.setColor(0x00FF00);
    canvas.frame(f);
    EXPECT_EQ(canvas.ink().rgb, 0x00FF00u);
    EXPECT_EQ(f.rebuilds(), 1);
}

TEST_F(TextObjects, EmptyTextFieldDrawsNothing) {
    TextField f(100, 40);
    Canvas canvas(120, 60, 1);
    EXPECT_EQ(canvas.frame(f), 0);
    EXPECT_EQ(canvas.ink().pixels, 0);
    EXPECT_DOUBLE_EQ(f.textWidth(), 0);
}

TEST_F(TextObjects, TextBlockDefaultsToTheArabicFontRightToLeft) {
    TextBlock b(kTurtle);
    EXPECT_EQ(b.style().family, "Ara Alm Bon");
    EXPECT_EQ(b.style().align, text::Align::Right);
    EXPECT_EQ(b.style().direction, text::Direction::RightToLeft);
    EXPECT_EQ(b.currentLayout().family, "Ara Alm Bon");
}

// Right alignment puts the ink's right edge on the block's x plus its wrap width.
TEST_F(TextObjects, TextBlockRightEdgeLiesAtXPlusWrapWidth) {
    for (double scale : {1.0, 2.0}) {
        TextBlock::setDefaultScale(scale);
        TextBlock b(kYear + " " + kTurtle);
        b.setFontSize(16);
        b.setWrapWidth(200);
        b.setLeading(-1);
        b.setPosition(20, 10);
        Canvas canvas(260, 200, scale);
        canvas.frame(b);
        Ink ink = canvas.ink();
        ASSERT_GT(ink.pixels, 0);
        EXPECT_GE(b.currentLayout().lines.size(), 3u);
        EXPECT_NEAR(ink.right, 20 + 200, 1.5) << "scale " << scale;
        EXPECT_GT(ink.left, 20 - 0.5);
        EXPECT_LT(ink.bottom, 10 + b.textHeight() + 1);
        Rect r = b.localBounds();
        EXPECT_DOUBLE_EQ(r.width, 200);
        EXPECT_DOUBLE_EQ(r.height, b.textHeight());
        EXPECT_DOUBLE_EQ(b.textHeight(), b.currentLayout().height);
    }
}

TEST_F(TextObjects, TextBlockCentredLinesShareTheWrapCentre) {
    TextBlock b(kTurtle);
    b.setFontSize(16);
    b.setWrapWidth(300);
    b.setAlign(text::Align::Center);
    Canvas canvas(300, 60, 2);
    canvas.frame(b);
    Ink ink = canvas.ink();
    ASSERT_GT(ink.pixels, 0);
    EXPECT_NEAR((ink.left + ink.right) / 2, 150, 1.5);
}

TEST_F(TextObjects, TextBlockWithoutWrapIsAsWideAsItsText) {
    TextBlock b("قصير");
    b.setFontSize(16);
    Rect r = b.localBounds();
    EXPECT_GT(r.width, 10);
    EXPECT_LT(r.width, 100);
    EXPECT_DOUBLE_EQ(r.width, b.textWidth());
    EXPECT_EQ(b.hitTest({r.width / 2, r.height / 2}), &b);
    EXPECT_EQ(b.hitTest({r.width + 1, r.height / 2}), nullptr);
}

TEST_F(TextObjects, TextBlockRasterisesOnlyOncePerChange) {
    TextBlock b(kTurtle);
    b.setFontSize(16);
    b.setWrapWidth(240);
    Canvas canvas(260, 120, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(canvas.frame(b), 1) << "one quad a frame";
    EXPECT_EQ(b.rebuilds(), 1);
    const Texture* first = b.cachedTexture().get();
    ASSERT_NE(first, nullptr);
    canvas.frame(b);
    EXPECT_EQ(b.cachedTexture().get(), first);

    // Several changes between two frames cost one rasterisation.
    b.setFontSize(17);
    b.setWrapWidth(200);
    b.setAlign(text::Align::Center);
    b.setLeading(-1);
    for (int i = 0; i < 3; ++i) canvas.frame(b);
    EXPECT_EQ(b.rebuilds(), 2);

    // Setting what is already there changes nothing.
    b.setText(kTurtle);
    b.setFontSize(17);
    b.setStyle(b.style());
    canvas.frame(b);
    EXPECT_EQ(b.rebuilds(), 2);

    // Colour is a tint of the cached texture.
    b.setColor(0x0000FF);
    canvas.frame(b);
    EXPECT_EQ(b.rebuilds(), 2);
    EXPECT_EQ(canvas.ink().rgb, 0x0000FFu);

    b.setText(kYear);
    canvas.frame(b);
    canvas.frame(b);
    EXPECT_EQ(b.rebuilds(), 3);
}

TEST_F(TextObjects, TextBlockSetStyleKeepsTheText) {
    TextBlock b(kTurtle);
    text::Style st = TextBlock::defaultStyle();
    st.size = 16;
    st.wrapWidth = 120;
    st.leading = -1;
    double before = b.textHeight();
    b.setStyle(st);
    EXPECT_EQ(b.text(), kTurtle);
    EXPECT_GE(b.currentLayout().lines.size(), 2u);
    EXPECT_NE(b.textHeight(), before);
    EXPECT_DOUBLE_EQ(b.style().leading, -1);
}

TEST_F(TextObjects, TextBlockTextureIsMadeAtTheDefaultScale) {
    TextBlock::setDefaultScale(2);
    TextBlock b(kTurtle);
    b.setFontSize(16);
    const auto& tex = b.cachedTexture();
    EXPECT_EQ(tex, nullptr);  // nothing made before it is needed
    double w = b.textWidth();
    ASSERT_NE(b.cachedTexture(), nullptr);
    EXPECT_DOUBLE_EQ(b.cachedTexture()->scale, 2);
    EXPECT_EQ(b.cachedTexture()->sheet->pixelWidth(), int(std::ceil(w * 2 - 1e-6)));
    EXPECT_NEAR(b.cachedTexture()->width(), w, 0.5);
    EXPECT_NEAR(b.cachedTexture()->height(), b.textHeight(), 0.5);
}

// A counter changing its digits keeps its texture when the size stays and draws the new text in
// it: every pixel as a text object made afresh with that text draws. A text of another size, or
// a texture someone else holds, gets a new texture, and the held one keeps its pixels.
TEST_F(TextObjects, AChangedTextOfTheSameSizeIsDrawnInItsOwnTexture) {
    struct Step {
        const char* text;
        bool sameTexture;
    };
    const std::vector<Step> steps = {{"1203", true}, {"4587", true}, {"10", false}, {"99", true}};
    for (double scale : {1.0, 2.0}) {
        TextBlock::setDefaultScale(scale);
        text::Style digits = TextBlock::defaultStyle();
        digits.family = "Liberation Sans";
        digits.size = 24;
        TextBlock block("0000", digits);
        TextField field(120, 40, "0000", "Arial", 24, 0xFFFFFF, true);
        for (DisplayObject* o : {static_cast<DisplayObject*>(&block), static_cast<DisplayObject*>(&field)})
            o->setX(7), o->setY(5);
        Canvas blockCanvas(140, 50, scale), fieldCanvas(140, 50, scale);
        blockCanvas.frame(block);
        fieldCanvas.frame(field);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.text) + " at scale " + std::to_string(scale));
            // Held weakly: the old texture's memory stays taken, so a new one cannot reuse its address.
            const std::weak_ptr<Texture> before = block.cachedTexture();
            block.setText(step.text);
            field.setText(step.text);
            blockCanvas.frame(block);
            fieldCanvas.frame(field);
            EXPECT_EQ(block.cachedTexture() == before.lock(), step.sameTexture);

            TextBlock freshBlock(step.text, digits);
            TextField freshField(120, 40, step.text, "Arial", 24, 0xFFFFFF, true);
            for (DisplayObject* o : {static_cast<DisplayObject*>(&freshBlock), static_cast<DisplayObject*>(&freshField)})
                o->setX(7), o->setY(5);
            Canvas a(140, 50, scale), b(140, 50, scale);
            a.frame(freshBlock);
            b.frame(freshField);
            EXPECT_GT(a.ink().pixels, 0);
            EXPECT_TRUE(blockCanvas.pixels() == a.pixels()) << "the text block draws other pixels";
            EXPECT_TRUE(fieldCanvas.pixels() == b.pixels()) << "the text field draws other pixels";
        }

        // Someone holds the texture: the change makes a new one and leaves the held one alone.
        TexturePtr held = block.cachedTexture();
        ASSERT_NE(held, nullptr);
        SDL_Surface* heldPixels = held->sheet->surface();
        ASSERT_NE(heldPixels, nullptr);
        const std::vector<Uint8> heldBefore(static_cast<Uint8*>(heldPixels->pixels),
                                            static_cast<Uint8*>(heldPixels->pixels) + heldPixels->pitch * heldPixels->h);
        block.setText("66");
        blockCanvas.frame(block);
        EXPECT_NE(block.cachedTexture(), held);
        EXPECT_TRUE(std::equal(heldBefore.begin(), heldBefore.end(), static_cast<Uint8*>(heldPixels->pixels)));
    }
}


// A text that changes is drawn glyph by glyph from the shared glyph sheet when its glyphs' ink
// does not overlap: every pixel as the text's bitmap (a field made afresh with that text) draws,
// where it sits on whole or part pixels, and under a parent that scales it (drawn from the bitmap
// then). Glyphs whose ink overlaps keep the bitmap.
TEST_F(TextObjects, ATextDrawnGlyphByGlyphDrawsItsBitmapsPixels) {
    struct Case {
        const char* text;
        double x, y, parentScale;
        bool glyphs;    // to be drawn glyph by glyph
        bool perGlyph;  // and drawn so in this place (one quad a glyph)
    };
    // The box of 60 x 36 at x 66 holds the text between 64 and 128 output pixels at scale 1, 128
    // and 256 at scale 2: its quad comes out at its own size there. At x 3.37 it does not.
    const std::vector<Case> cases = {
        {"1203", 66, 5, 1, true, true},      {"4587", 66.3, 7.71, 1, true, true},
        {"10", 66.5, 0.25, 1, true, true},   {"99.5", 66.37, 2.5, 1, true, true},
        {"99.5", 3.37, 2.5, 1, true, false}, {"6048", 7, 5, 1.5, true, false},
        {"AVAW", 66.6, 3, 1, false, false},
    };
    for (double scale : {1.0, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " at scale " + std::to_string(scale) + ", x " + std::to_string(c.x));
            auto make = [&](const std::string& s) {
                auto parent = std::make_shared<Container>();
                parent->setScale(c.parentScale);
                auto field = std::make_shared<TextField>(60, 36, s, "Arial", 24, 0xFFDD33, true);
                field->setPosition(c.x, c.y);
                parent->addChild(field);
                return std::pair{parent, field};
            };
            auto [changed, field] = make("0");
            auto [fresh, freshField] = make(c.text);
            Canvas a(200, 60, scale), b(200, 60, scale);
            a.frame(*changed);
            field->setText(c.text);
            const int quads = a.frame(*changed);
            b.frame(*fresh);
            EXPECT_FALSE(freshField->drawsGlyphs());
            EXPECT_EQ(field->drawsGlyphs(), c.glyphs);
            EXPECT_EQ(quads > 1, c.perGlyph) << quads << " quads";
            EXPECT_GT(b.ink().pixels, 0);
            EXPECT_TRUE(a.pixels() == b.pixels()) << "the changed text draws other pixels";
        }
    }
}

// A text drawn glyph by glyph that moves, or whose parent scales it, is judged again where it
// now lands: one quad a glyph only where they draw its bitmap's pixels, frame after frame.
TEST_F(TextObjects, AMovedGlyphByGlyphTextIsJudgedWhereItLands) {
    struct Place {
        double x, y, parentScale;
        bool perGlyph;
    };
    const std::vector<Place> places = {
        {66, 5, 1, true},     {66, 5, 1, true},      {3.37, 2.5, 1, false}, {3.37, 2.5, 1, false},
        {66.3, 7.71, 1, true}, {66.3, 7.71, 1.5, false}, {66.3, 7.71, 1, true}, {3.37, 2.5, 1, false},
    };
    for (double scale : {1.0, 2.0}) {
        auto parent = std::make_shared<Container>();
        auto field = std::make_shared<TextField>(60, 36, "0", "Arial", 24, 0xFFDD33, true);
        parent->addChild(field);
        Canvas a(200, 60, scale);
        a.frame(*parent);
        field->setText("1203");
        for (const Place& p : places) {
            SCOPED_TRACE("x " + std::to_string(p.x) + " at scale " + std::to_string(scale));
            parent->setScale(p.parentScale);
            field->setPosition(p.x, p.y);
            const int quads = a.frame(*parent);
            ASSERT_TRUE(field->drawsGlyphs());
            EXPECT_EQ(quads > 1, p.perGlyph) << quads << " quads";
            auto freshParent = std::make_shared<Container>();
            freshParent->setScale(p.parentScale);
            auto fresh = std::make_shared<TextField>(60, 36, "1203", "Arial", 24, 0xFFDD33, true);
            fresh->setPosition(p.x, p.y);
            freshParent->addChild(fresh);
            Canvas b(200, 60, scale);
            b.frame(*freshParent);
            EXPECT_TRUE(a.pixels() == b.pixels()) << "the moved text draws other pixels";
        }
    }
}

// A counter goes back to digits it drew before, also after the shared sheet started anew in
// between (other texts filled it): every change draws what a field made afresh draws.
TEST_F(TextObjects, ACounterDrawsItsPixelsAcrossANewGlyphSheet) {
    const std::vector<std::string> steps = {"1203", "1204", "1203", "4203", "1204", "1203", "fill", "1203",
                                            "1209", "1204", "1203"};
    static const int kFace = 0;  // a face no text has
    const std::vector<std::uint8_t> ink(40 * 40, 200);
    for (double scale : {1.0, 2.0}) {
        TextField field(60, 36, "0", "Arial", 24, 0xFFDD33, true);
        field.setPosition(66, 5);
        Canvas a(200, 60, scale);
        a.frame(field);
        for (const std::string& step : steps) {
            SCOPED_TRACE(step + " at scale " + std::to_string(scale));
            if (step == "fill") {
                GlyphSheet& sheet = GlyphSheet::shared();
                const auto first = sheet.place({&kFace, 0, 0, 0, 0, 0, 0, 0, 0, 40, 40, ink.data()}).sheet;
                for (unsigned i = 1; sheet.place({&kFace, 0, i, 0, 0, 0, 0, 0, 0, 40, 40, ink.data()}).sheet == first;)
                    ASSERT_LT(++i, 1000u);
                continue;
            }
            field.setText(step);
            const int quads = a.frame(field);
            ASSERT_TRUE(field.drawsGlyphs());
            EXPECT_GT(quads, 1);
            TextField fresh(60, 36, step, "Arial", 24, 0xFFDD33, true);
            fresh.setPosition(66, 5);
            Canvas b(200, 60, scale);
            b.frame(fresh);
            EXPECT_TRUE(a.pixels() == b.pixels()) << "the counter draws other pixels";
        }
    }
}

// Glyphs rendered ahead for the texts a field is to show are the very glyphs it draws then: a
// count through them renders no glyph anew and draws every pixel that a field made afresh draws
// with its glyphs rendered there and then. A field restyled after preparing draws as one made
// so (where the box puts the text leaves its glyphs' origins as they were).
TEST_F(TextObjects, GlyphsPreparedAheadDrawAsRenderedWhenDrawn) {
    std::vector<std::string> fives;
    for (int n = 5; n <= 1200; n += 5) fives.push_back(std::to_string(n));
    const std::vector<std::string> few = {"12", "345", "6789", "1011"};
    struct Case {
        const char* name;
        double size;  // one no other case draws at, at either scale
        bool bold;
        bool drawnFirst;  // prepared after a first draw (at its scale), else at the default scale
        std::vector<std::string> texts;
        std::function<void(TextField&)> restyle;  // after preparing
        bool rendersNone;                         // while the texts are shown
    };
    const std::vector<Case> cases = {
        {"a count by fives, before a first draw", 23, true, false, fives, nullptr, true},
        {"a count by fives, after a first draw", 25, true, true, fives, nullptr, true},
        {"kerned ones and a point, plain", 21, false, true, {"11", "111", "7117", "4.11", "1.5"}, nullptr, true},
        {"left-aligned after preparing", 19, true, true, few, [](TextField& f) { f.setHAlign(HAlign::Left); }, true},
        {"bigger after preparing", 17, true, true, few, [](TextField& f) { f.setFontSize(20); }, false},
        {"plain after preparing", 15, true, true, few, [](TextField& f) { f.setBold(false); }, false},
    };
    auto pixelsOf = [](const Canvas& c) {
        const std::vector<Uint8> p = c.pixels();
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(p.data()), p.size()));
    };
    for (double scale : {1.0, 2.0}) {
        TextBlock::setDefaultScale(scale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            Canvas a(200, 60, scale), b(200, 60, scale);
            // What each text draws with its glyphs rendered as it is drawn (none kept).
            text::setGlyphCacheEnabled(false);
            std::vector<std::size_t> want;
            for (const std::string& t : c.texts) {
                TextField fresh(60, 36, t, "Arial", c.size, 0xFFDD33, c.bold);
                if (c.restyle) c.restyle(fresh);
                fresh.setPosition(66, 5);
                b.frame(fresh);
                ASSERT_GT(b.ink().pixels, 0) << t;
                want.push_back(pixelsOf(b));
            }
            text::setGlyphCacheEnabled(true);

            TextField field(60, 36, "0", "Arial", c.size, 0xFFDD33, c.bold);
            field.setPosition(66, 5);
            if (c.drawnFirst) a.frame(field);
            const auto before = text::detail::glyphsRendered();
            EXPECT_TRUE(field.prepareGlyphs(c.texts));
            EXPECT_GT(text::detail::glyphsRendered(), before) << "nothing was rendered ahead";
            if (!c.drawnFirst) a.frame(field);
            if (c.restyle) c.restyle(field);
            size_t byGlyphs = 0;
            for (size_t i = 0; i < c.texts.size(); ++i) {
                SCOPED_TRACE(c.texts[i]);
                const auto shown = text::detail::glyphsRendered();
                field.setText(c.texts[i]);
                a.frame(field);
                if (c.rendersNone) {
                    EXPECT_EQ(text::detail::glyphsRendered(), shown) << "rendered anew";
                }
                byGlyphs += field.drawsGlyphs();
                ASSERT_EQ(pixelsOf(a), want[i]) << "the prepared text draws other pixels";
            }
            EXPECT_GT(byGlyphs, 0u) << "none drawn from the glyph sheet";
        }
    }
}

// Preparing is bounded: texts whose new glyphs would take more than its share of the kept
// glyphs' room stop it short (false), with some of their glyphs rendered, not all.
TEST_F(TextObjects, PreparingGlyphsStopsAtItsShareOfTheKeptGlyphs) {
    std::vector<std::string> letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
    for (char c = 'a'; c <= 'z'; ++c) letters.emplace_back(1, c);
    TextField big(400, 200, "", "Arial", 150, 0xFFFFFF, false);
    const auto before = text::detail::glyphsRendered();
    EXPECT_FALSE(big.prepareGlyphs(letters));
    const auto rendered = text::detail::glyphsRendered() - before;
    EXPECT_GT(rendered, 0u);
    EXPECT_LT(rendered, letters.size());
    TextField small(100, 40, "", "Arial", 14, 0xFFFFFF, false);
    EXPECT_TRUE(small.prepareGlyphs(letters));
}

// The glyph sheet keeps its pixels: a renderer that goes takes only its copy, and the next one
// draws the same text, and glyphs put on the sheet after its upload, as a text made afresh.
TEST_F(TextObjects, GlyphSheetOutlivesARendererAndTakesGlyphsAfterItsUpload) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // Between 64 and 128 output pixels at scale 1 (128 and 256 at 2): drawn glyph by glyph.
        auto place = [](TextField& f) { f.setPosition(66, 2); };
        TextField field(60, 40, "0", "Arial", 22, 0xFFFFFF, true);
        place(field);
        std::vector<Uint8> first;
        {
            Canvas gone(140, 50, scale);
            gone.frame(field);
            field.setText("2468");
            EXPECT_GT(gone.frame(field), 1);
            ASSERT_TRUE(field.drawsGlyphs());
            first = gone.pixels();
        }
        for (const char* s : {"2468", "1357"}) {
            field.setText(s);
            TextField fresh(60, 40, s, "Arial", 22, 0xFFFFFF, true);
            place(fresh);
            Canvas next(140, 50, scale), check(140, 50, scale);
            EXPECT_GT(next.frame(field), 1);
            check.frame(fresh);
            EXPECT_GT(check.ink().pixels, 0);
            EXPECT_TRUE(next.pixels() == check.pixels()) << s << " draws other pixels";
            if (std::string(s) == "2468") {
                EXPECT_TRUE(first == check.pixels());
            }
        }
    }
}

}  // namespace
