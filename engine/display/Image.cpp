/*
 * Two rectangles for the display tree, one textured and one plain: both take touches within their
 * local bounds and queue a quad in the render context's batch.
 */
#include "engine/display/Image.hpp"

#include "engine/display/RenderContext.hpp"

namespace engine {

Image::Image(TexturePtr texture) : texture_(std::move(texture)) {}

Rect Image::localBounds() const {
    if (!texture_) return {};
    return {0, 0, texture_->width(), texture_->height()};
}

DisplayObject* Image::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

void Image::render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) {
    if (!visible() || !texture_) return;
    // Opacity multiplies down the tree: 0.5 under a parent at 0.5 draws at 0.25.
    double a = parentAlpha * alpha();
    if (a <= 0) return;
    // While version, texture quad, alpha, colour and output scale all match, the context copies
    // the corners in kept_ instead of transforming them again.
    ctx.drawTexture(*texture_, toScreen, versionOf(toScreen), a, color_, kept_);
}

Quad::Quad(double width, double height, unsigned rgb) : w_(width), h_(height), color_(rgb) {}

DisplayObject* Quad::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

void Quad::render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) {
    if (!visible()) return;
    double a = parentAlpha * alpha();
    if (a <= 0) return;
    // A width or height of zero or less draws nothing.
    ctx.drawQuad(w_, h_, toScreen, a, color_);
}

}  // namespace engine
