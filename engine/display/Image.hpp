#pragma once
#include "engine/display/DisplayObject.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/display/Texture.hpp"

namespace engine {

// A textured rectangle the size of its texture (times its scale).
class Image : public DisplayObject {
public:
    explicit Image(TexturePtr texture);
    const TexturePtr& texture() const { return texture_; }
    // Swapping keeps position, pivot and scale; the size follows the new texture.
    void setTexture(TexturePtr t) { texture_ = std::move(t); }
    // Multiplied with the texture colour (0xRRGGBB); white = unchanged.
    void setColor(unsigned rgb) { color_ = rgb; }
    unsigned color() const { return color_; }

    Rect localBounds() const override;
    DisplayObject* hitTest(Point local) override;
    void render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) override;

private:
    TexturePtr texture_;
    unsigned color_ = 0xFFFFFF;
    RenderContext::KeptQuad kept_;  // the last frame's quad, while it holds
};

// A plain coloured rectangle.
class Quad : public DisplayObject {
public:
    Quad(double width, double height, unsigned rgb = 0xFFFFFF);
    void setColor(unsigned rgb) { color_ = rgb; }
    unsigned color() const { return color_; }
    Rect localBounds() const override { return {0, 0, w_, h_}; }
    DisplayObject* hitTest(Point local) override;
    void render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) override;

private:
    double w_, h_;
    unsigned color_;
};

}  // namespace engine
