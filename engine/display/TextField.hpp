#pragma once
#include <string>

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Texture.hpp"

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

    // Size of the laid-out text in logical units.
    double textWidth();
    double textHeight();

    // Rasterisations so far (a test hook: a change costs one, a frame without change none).
    int rebuilds() const { return rebuilds_; }

    Rect localBounds() const override { return {0, 0, w_, h_}; }
    DisplayObject* hitTest(Point local) override;
    void render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) override;

private:
    void invalidate() { dirty_ = true; }
    void rebuild(double scale);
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
    double textW_ = 0, textH_ = 0;
    bool multiLine_ = false;  // lines of the last layout share the horizontal alignment
    int rebuilds_ = 0;
};

}  // namespace engine
