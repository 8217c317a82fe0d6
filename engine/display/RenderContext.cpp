#include "engine/display/RenderContext.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Uint8 toByte(double v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(v * 255 + 0.5);
}
}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer, double scaleX, double scaleY, double assetScale,
                             Storage* keep)
    : keep_(keep), renderer_(renderer), sx_(scaleX), sy_(scaleY), assetScale_(assetScale) {
    if (keep_) {
        verts_.swap(keep_->verts);
        idx_.swap(keep_->idx);
        verts_.clear();
        idx_.clear();
    }
    verts_.reserve(4 * 256);
    idx_.reserve(6 * 256);
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_ && SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0) outW_ = outH_ = 0;
}

RenderContext::RenderContext(RenderContext&& o) noexcept
    : software_(o.software_), currentTex_(o.currentTex_), currentMode_(o.currentMode_),
      sheetsOnly_(o.sheetsOnly_),
      verts_(std::move(o.verts_)), idx_(std::move(o.idx_)), keep_(o.keep_), renderer_(o.renderer_),
      sx_(o.sx_), sy_(o.sy_), assetScale_(o.assetScale_), drawCalls_(o.drawCalls_), quads_(o.quads_) {
    o.keep_ = nullptr;  // the storage goes back once, from this one
}

RenderContext::~RenderContext() {
    if (!keep_) return;
    verts_.clear();
    idx_.clear();
    keep_->verts.swap(verts_);
    keep_->idx.swap(idx_);
}

void RenderContext::begin(SDL_Texture* tex, SDL_BlendMode mode) {
    if (tex != currentTex_ || mode != currentMode_) {
        flush();
        currentTex_ = tex;
        currentMode_ = mode;
        sheetsOnly_ = true;
    }
}

void RenderContext::pushQuad(SDL_Texture* tex, double x0, double y0, double x1, double y1,
                             const Matrix& m, SDL_Color color, float u0, float v0, float u1,
                             float v1) {
    // SDL 2.26's software triangle filler overflows (and crashes) on large rotated triangles
    // that sample far into a big sheet. There, a large turned quad goes out as a grid of small
    // ones: the quad is a parallelogram, so the texture coordinates stay exact.
    if (software_ && tex && (m.b != 0 || m.c != 0)) {
        // Squared side lengths first: most turned quads are small, and need no square root.
        const double ax = m.a * sx_, bx = m.b * sy_, cx = m.c * sx_, dx = m.d * sy_;
        const double w2 = (ax * ax + bx * bx) * (x1 - x0) * (x1 - x0);
        const double h2 = (cx * cx + dx * dx) * (y1 - y0) * (y1 - y0);
        constexpr double kCell2 = kSoftwareCell * kSoftwareCell;
        // Past this (or not finite) the quad comes from a damaged transform: it is not drawn.
        constexpr double kMaxSide2 = kSoftwareMaxSide * kSoftwareMaxSide;
        if (!(w2 <= kMaxSide2 && h2 <= kMaxSide2)) {
            ++quads_;
            return;
        }
        const int nx = w2 > kCell2 ? static_cast<int>(std::ceil(std::sqrt(w2) / kSoftwareCell)) : 1;
        const int ny = h2 > kCell2 ? static_cast<int>(std::ceil(std::sqrt(h2) / kSoftwareCell)) : 1;
        if (nx > 1 || ny > 1) {
            int i0 = 0, i1 = nx, j0 = 0, j1 = ny;
            visibleCells(x0, y0, x1, y1, m, nx, ny, i0, i1, j0, j1);
            for (int j = j0; j < j1; ++j) {
                const double ta = double(j) / ny, tb = double(j + 1) / ny;
                for (int i = i0; i < i1; ++i) {
                    const double sa = double(i) / nx, sb = double(i + 1) / nx;
                    pushCell(tex, x0 + (x1 - x0) * sa, y0 + (y1 - y0) * ta, x0 + (x1 - x0) * sb,
                             y0 + (y1 - y0) * tb, m, color, static_cast<float>(u0 + (u1 - u0) * sa),
                             static_cast<float>(v0 + (v1 - v0) * ta), static_cast<float>(u0 + (u1 - u0) * sb),
                             static_cast<float>(v0 + (v1 - v0) * tb));
                }
            }
            ++quads_;
            return;
        }
    }
    pushCell(tex, x0, y0, x1, y1, m, color, u0, v0, u1, v1);
    ++quads_;
}

void RenderContext::visibleCells(double x0, double y0, double x1, double y1, const Matrix& m,
                                 int nx, int ny, int& i0, int& i1, int& j0, int& j1) const {
    if (outW_ <= 0 || outH_ <= 0) return;  // output size unknown: every cell
    // The quad is o + s*u + t*v on the output (s, t in 0..1); the output's corners, taken back
    // to (s, t), bound the cells that can show.
    auto out = [&](double lx, double ly) {
        Point p = m.apply(lx, ly);
        return Point{p.x * sx_, p.y * sy_};
    };
    const Point o = out(x0, y0), pu = out(x1, y0), pv = out(x0, y1);
    const double ux = pu.x - o.x, uy = pu.y - o.y, vx = pv.x - o.x, vy = pv.y - o.y;
    const double det = ux * vy - uy * vx;
    if (!(std::abs(det) > 0)) {  // no area: nothing shows
        i1 = i0;
        return;
    }
    double s0 = HUGE_VAL, s1 = -HUGE_VAL, t0 = HUGE_VAL, t1 = -HUGE_VAL;
    for (auto [qx, qy] : {std::pair{0.0, 0.0}, {double(outW_), 0.0}, {0.0, double(outH_)},
                          {double(outW_), double(outH_)}}) {
        const double dx = qx - o.x, dy = qy - o.y;
        const double s = (dx * vy - dy * vx) / det, t = (ux * dy - uy * dx) / det;
        s0 = std::min(s0, s), s1 = std::max(s1, s);
        t0 = std::min(t0, t), t1 = std::max(t1, t);
    }
    // One cell of slack each way for rounding at the edges.
    auto first = [](double v, int n) { return static_cast<int>(std::clamp(std::floor(v * n) - 1, 0.0, double(n))); };
    auto last = [](double v, int n) { return static_cast<int>(std::clamp(std::ceil(v * n) + 1, 0.0, double(n))); };
    i0 = first(s0, nx), i1 = last(s1, nx);
    j0 = first(t0, ny), j1 = last(t1, ny);
}

void RenderContext::pushCell(SDL_Texture* tex, double x0, double y0, double x1, double y1,
                             const Matrix& m, SDL_Color color, float u0, float v0, float u1,
                             float v1) {
    begin(tex, SDL_BLENDMODE_BLEND);
    // Made here and appended in one go: growing the vectors by resize (out of line, and
    // value-initialising what is overwritten at once) cost as much as the quad's arithmetic.
    SDL_Vertex out[4];
    auto put = [&](SDL_Vertex& vx, double lx, double ly, float u, float v) {
        vx.position = outputPoint(m, lx, ly);
        vx.color = color;
        vx.tex_coord = {u, v};
    };
    put(out[0], x0, y0, u0, v0);
    put(out[1], x1, y0, u1, v0);
    put(out[2], x1, y1, u1, v1);
    put(out[3], x0, y1, u0, v1);
    const int b = static_cast<int>(verts_.size());
    verts_.insert(verts_.end(), out, out + 4);
    const int ix[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    idx_.insert(idx_.end(), ix, ix + 6);
    ++cells_;
}

void RenderContext::drawTexture(const Texture& tex, const Matrix& m, double alpha, unsigned rgb) {
    if (!tex.sheet || !renderer_) return;
    const int pw = tex.sheet->pixelWidth(), ph = tex.sheet->pixelHeight();
    if (pw <= 0 || ph <= 0 || tex.region.width <= 0 || tex.region.height <= 0) return;
    SDL_Texture* t = tex.sheet->gpuTexture(renderer_);
    if (!t) return;
    const double scale = tex.scale > 0 ? tex.scale : 1;
    const double x0 = tex.frameX, y0 = tex.frameY;
    const double x1 = x0 + tex.region.width / scale, y1 = y0 + tex.region.height / scale;
    const float u0 = static_cast<float>(tex.region.x / pw);
    const float v0 = static_cast<float>(tex.region.y / ph);
    const float u1 = static_cast<float>(tex.region.right() / pw);
    const float v1 = static_cast<float>(tex.region.bottom() / ph);
    SDL_Color c{Uint8((rgb >> 16) & 0xFF), Uint8((rgb >> 8) & 0xFF), Uint8(rgb & 0xFF), toByte(alpha)};
    pushQuad(t, x0, y0, x1, y1, m, c, u0, v0, u1, v1);
}

void RenderContext::drawQuad(double w, double h, const Matrix& m, double alpha, unsigned rgb) {
    if (!renderer_ || w <= 0 || h <= 0) return;
    SDL_Color c{Uint8((rgb >> 16) & 0xFF), Uint8((rgb >> 8) & 0xFF), Uint8(rgb & 0xFF), toByte(alpha)};
    // No texture: SDL_RenderGeometry fills with the vertex colours.
    pushQuad(nullptr, 0, 0, w, h, m, c, 0, 0, 0, 0);
}

void RenderContext::drawVertices(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx,
                                 int ni, SDL_BlendMode mode) {
    if (!renderer_ || !v || nv <= 0) return;
    begin(tex, mode);
    sheetsOnly_ = false;  // a texture of the caller's: its blend mode is not known
    const int base = static_cast<int>(verts_.size());
    for (int i = 0; i < nv; ++i) {
        SDL_Vertex vx = v[i];
        vx.position.x = static_cast<float>(vx.position.x * sx_);
        vx.position.y = static_cast<float>(vx.position.y * sy_);
        verts_.push_back(vx);
    }
    if (idx && ni > 0) {
        for (int i = 0; i < ni; ++i) idx_.push_back(base + idx[i]);
        quads_ += ni / 6;
    } else {
        for (int i = 0; i < nv; ++i) idx_.push_back(base + i);
        quads_ += nv / 6;
    }
}

void RenderContext::flush() {
    if (idx_.empty() || !renderer_) {
        verts_.clear();
        idx_.clear();
        return;
    }
    // SDL checks its arguments on every state call, and each costs about as much as queueing a
    // small batch: a state is set only where it is not already the one wanted. A texture of a
    // sheet holds the blend mode from its upload (gpuTexture), and another mode is always put
    // back after its batch.
    SDL_BlendMode previous = currentMode_;
    const bool setTextureMode = currentTex_ && (currentMode_ != SDL_BLENDMODE_BLEND || !sheetsOnly_);
    if (setTextureMode) {
        SDL_SetTextureBlendMode(currentTex_, currentMode_);
    } else if (!currentTex_) {
        // Untextured geometry uses the renderer's draw blend mode.
        SDL_GetRenderDrawBlendMode(renderer_, &previous);
        if (previous != currentMode_) SDL_SetRenderDrawBlendMode(renderer_, currentMode_);
    }
    SDL_RenderGeometry(renderer_, currentTex_, verts_.data(), static_cast<int>(verts_.size()),
                       idx_.data(), static_cast<int>(idx_.size()));
    if (setTextureMode) {
        if (currentMode_ != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(currentTex_, SDL_BLENDMODE_BLEND);
    } else if (!currentTex_ && previous != currentMode_) {
        SDL_SetRenderDrawBlendMode(renderer_, previous);
    }
    ++drawCalls_;
    verts_.clear();
    idx_.clear();
}

}  // namespace engine
