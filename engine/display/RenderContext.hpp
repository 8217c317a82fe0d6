#pragma once
#include <vector>

#include <SDL.h>

#include "engine/display/Texture.hpp"

namespace engine {

// Collects quads and submits them to SDL_RenderGeometry, one call per run of the same texture.
class RenderContext {
public:
    // scaleX/scaleY: output pixels per logical unit (the window stretch);
    // assetScale: 1 or 2, the scale at which text and pictures are rasterised.
    RenderContext(SDL_Renderer* renderer, double scaleX, double scaleY, double assetScale);

    SDL_Renderer* renderer() const { return renderer_; }
    double scaleX() const { return sx_; }
    double scaleY() const { return sy_; }
    double assetScale() const { return assetScale_; }

    // A textured quad: the texture's full logical rectangle, transformed by m (logical -> stage).
    void drawTexture(const Texture& tex, const Matrix& m, double alpha, unsigned rgb = 0xFFFFFF);
    // A solid quad of w x h logical units.
    void drawQuad(double w, double h, const Matrix& m, double alpha, unsigned rgb);
    // Raw vertices in stage coordinates (for particles); same batching.
    void drawVertices(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni,
                      SDL_BlendMode mode = SDL_BLENDMODE_BLEND);
    void flush();

    int drawCalls() const { return drawCalls_; }
    int quads() const { return quads_; }

private:
    SDL_Texture* currentTex_ = nullptr;
    SDL_BlendMode currentMode_ = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    SDL_Renderer* renderer_;
    double sx_, sy_, assetScale_;
    int drawCalls_ = 0, quads_ = 0;
    SDL_Texture* white_ = nullptr;  // for solid quads
};

}  // namespace engine
