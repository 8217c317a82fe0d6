#pragma once
#include <string>

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Texture.hpp"
#include "engine/text/TextLayout.hpp"

namespace engine {

// A block of (usually right-to-left Arabic) text: embedded font, size, colour, wrap width,
// leading, alignment. Laid out and rasterised once per change at the asset scale, then drawn
// as one cached texture. Its height is that of the laid-out lines.
class TextBlock : public DisplayObject {
public:
    explicit TextBlock(const std::string& utf8 = "", text::Style style = defaultStyle());

    // Family "Ara Alm Bon", right to left, right-aligned; the other fields as text::Style has them.
    static text::Style defaultStyle();

    const std::string& text() const { return text_; }
    void setText(const std::string& s);
    const text::Style& style() const { return style_; }
    void setStyle(const text::Style& s);  // keeps the text
    void setFontSize(double size);
    void setColor(unsigned rgb);
    void setWrapWidth(double w);
    void setAlign(text::Align a);
    void setLeading(double l);

    // The scale the cached texture is made at (set once at start-up from the asset scale).
    static void setDefaultScale(double s);
    static double defaultScale();

    double textWidth() const;   // of the layout
    double textHeight() const;  // of the laid-out lines
    const text::Layout& currentLayout() const;

    // Rasterisations so far (a test hook: a change costs one, a frame without change none).
    int rebuilds() const { return rebuilds_; }
    const TexturePtr& cachedTexture() const { return cache_; }

    // A texture of a text bitmap (drawn at `scale` pixels per logical unit); null when empty.
    static TexturePtr textureFromBitmap(const text::Bitmap& bitmap, double scale);
    // The same, drawn into `reuse` when it is a text texture of that size and scale that nothing
    // else holds (a counter changing its digits keeps its texture); else a new texture.
    static TexturePtr textureFromBitmap(const text::Bitmap& bitmap, double scale, TexturePtr reuse);

    Rect localBounds() const override;
    DisplayObject* hitTest(Point local) override;
    void render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) override;

private:
    void ensure() const;
    std::string text_;
    text::Style style_;
    mutable bool dirty_ = true;
    mutable text::Layout layout_;
    mutable TexturePtr cache_;
    mutable double builtScale_ = 0;
    mutable int rebuilds_ = 0;
};

}  // namespace engine
