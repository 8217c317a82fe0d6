#pragma once
#include <string>
#include <vector>

#include "engine/display/DisplayObject.hpp"
#include "engine/display/GlyphSheet.hpp"
#include "engine/display/Texture.hpp"
#include "engine/text/TextLayout.hpp"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// A plain text field in a system font ("Arial" and the default map to Liberation Sans), drawn in
// a box of width x height, centred in it by default. Its text is read back as it was set.
class TextField : public DisplayObject {
public:
    TextField(double width, double height, const std::string& text = "",
              const std::string& fontName = "Arial", double fontSize = 12, unsigned color = 0x000000,
              bool bold = false);

    const std::string& text() const { return text_; }
    void setText(const std::string& s);
    void setFontName(const std::string& s);
    void setFontSize(double s);
    void setColor(unsigned rgb);
    void setBold(bool b);
    void setHAlign(HAlign a);
    void setVAlign(VAlign a);
    void setBoxSize(double w, double h);
    double boxWidth() const { return w_; }
    double boxHeight() const { return h_; }
    const std::string& fontName() const { return font_; }
    double fontSize() const { return size_; }
    unsigned color() const { return color_; }
    bool bold() const { return bold_; }

    // Renders ahead, onto the shared glyph sheet, the glyphs these texts would draw in this field
    // as it is styled now, at the scale it draws at (the default one before its first draw), so
    // that showing them later renders nothing; what it shows now is left as it is. Bounded: it
    // stops once the new glyphs' coverage reaches an eighth of what the kept glyphs may hold
    // (then false, the rest rendered when first drawn, as without it).
    bool prepareGlyphs(const std::vector<std::string>& texts);

    // Size of the laid-out text in logical units.
    double textWidth();
    double textHeight();

    // Rebuilds so far (a test hook: a change costs one, a frame without change none): a layout,
    // and a bitmap unless the text is drawn glyph by glyph.
    int rebuilds() const { return rebuilds_; }
    // Drawn glyph by glyph from the shared glyph sheet (a test hook): a text that has changed
    // once is, when its glyphs' ink boxes do not overlap (then the quads draw exactly what its
    // bitmap would). Drawn at another size than its pixels or turned, it uses the bitmap still.
    bool drawsGlyphs() const { return glyphMode_; }

    Rect localBounds() const override { return {0, 0, w_, h_}; }
    DisplayObject* hitTest(Point local) override;
    void render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) override;

private:
    void invalidate() { dirty_ = true; }
    void rebuild(double scale);
    text::Style style() const;
    bool placeGlyphs(const text::Layout& lay, const text::Style& st, double scale);
    bool glyphsLandAsBitmap(const RenderContext& ctx, const Matrix& m, double scale) const;
    bool landsAsBitmap(const RenderContext& ctx, const Matrix& m, double scale);
    void placeInBox();
    double w_, h_;
    std::string text_, font_;
    double size_;
    unsigned color_;
    bool bold_;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Center;
    bool dirty_ = true;
    double builtScale_ = 0;
    TexturePtr cache_;
    // Glyph by glyph: the glyphs' quads (positions in the bitmap's frame), and the layout for a
    // bitmap made only when one is needed.
    bool glyphMode_ = false;
    bool bitmapStale_ = false;
    std::vector<Texture> glyphs_;
    struct InkBox {
        int x0, y0, x1, y1;  // bitmap pixels, end exclusive
    };
    std::vector<InkBox> boxes_;  // of the glyphs placed so far (kept for its room)
    // The sheet's entries of the last two glyphs at each place of the text: a counter's digits
    // mostly stand where they stood, or where they stood the change before, and an entry stays
    // good (a sheet that is started anew leaves the old one its pixels).
    struct KeptGlyph {
        const void* face = nullptr;
        unsigned generation = 0, index = 0;
        int dx = 0, dy = 0;
        GlyphSheet::Entry entry;
        bool same(const text::GlyphSpot& s) const {
            return face == s.face && index == s.index && dx == s.dx && dy == s.dy && generation == s.generation;
        }
    };
    std::vector<KeptGlyph> kept_;  // two a place: the last, then the one before
    int bitmapW_ = 0, bitmapH_ = 0;  // the bitmap's size, pixels
    // The last glyphsLandAsBitmap answer and what it was asked with: a text that stands still
    // where it is drawn gets the same answer every frame.
    bool landChecked_ = false, landResult_ = false;
    Matrix landM_;
    double landSx_ = 0, landSy_ = 0;
    text::Layout layout_;
    double textW_ = 0, textH_ = 0;
    double offsetX_ = 0, offsetY_ = 0;  // the bitmap's top-left in the box, by the alignment
    bool offsetStale_ = true;
    bool multiLine_ = false;  // lines of the last layout share the horizontal alignment
    int rebuilds_ = 0;
};

}  // namespace engine
