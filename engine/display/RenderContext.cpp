#include "engine/display/RenderContext.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
[[gnu::always_inline]] inline Uint8 toByte(double v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(v * 255 + 0.5);
}

// 0xRRGGBB and an alpha as a vertex colour: on a little-endian machine the colour's bytes are
// the three of rgb swapped, below the alpha.
[[gnu::always_inline]] inline SDL_Color colorOf(unsigned rgb, double alpha) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint32_t w = __builtin_bswap32(static_cast<std::uint32_t>(rgb) << 8) |
                                std::uint32_t{toByte(alpha)} << 24;
        return std::bit_cast<SDL_Color>(w);
    }
    return {Uint8((rgb >> 16) & 0xFF), Uint8((rgb >> 8) & 0xFF), Uint8(rgb & 0xFF), toByte(alpha)};
}
}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer, double scaleX, double scaleY, double assetScale,
                             Storage* keep)
    : keep_(keep), renderer_(renderer), sx_(scaleX), sy_(scaleY), assetScale_(assetScale) {
    if (keep_) {
        verts_.swap(keep_->verts);
        idx_.swap(keep_->idx);
        quadIdx_.swap(keep_->quadIdx);
        idx_.clear();
        fillQuadPattern();
    }
    vOut_ = verts_.data();
    vEnd_ = vOut_ + verts_.size();
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_ && SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0) outW_ = outH_ = 0;
}

RenderContext::RenderContext(RenderContext&& o) noexcept
    : outW_(o.outW_), outH_(o.outH_), software_(o.software_), currentTex_(o.currentTex_),
      currentMode_(o.currentMode_), sheetsOnly_(o.sheetsOnly_), verts_(std::move(o.verts_)),
      idx_(std::move(o.idx_)), quadIdx_(std::move(o.quadIdx_)), vOut_(o.vOut_), vEnd_(o.vEnd_),
      quadsOnly_(o.quadsOnly_), keep_(o.keep_), renderer_(o.renderer_), sx_(o.sx_), sy_(o.sy_),
      assetScale_(o.assetScale_), drawCalls_(o.drawCalls_), quads_(o.quads_), cells_(o.cells_) {
    o.keep_ = nullptr;  // the storage goes back once, from this one
    o.vOut_ = o.vEnd_ = nullptr;
}

RenderContext::~RenderContext() {
    if (!keep_) return;
    idx_.clear();
    keep_->verts.swap(verts_);
    keep_->idx.swap(idx_);
    keep_->quadIdx.swap(quadIdx_);
}

void RenderContext::fillQuadPattern() {
    const size_t quads = verts_.size() / 4;
    size_t q = quadIdx_.size() / 6;
    if (q >= quads) return;
    quadIdx_.resize(quads * 6);
    for (int* ix = quadIdx_.data() + q * 6; q < quads; ++q, ix += 6) {
        const int b = static_cast<int>(q * 4);
        ix[0] = b, ix[1] = b + 1, ix[2] = b + 2, ix[3] = b, ix[4] = b + 2, ix[5] = b + 3;
    }
}

void RenderContext::grow(int n) {
    const size_t used = static_cast<size_t>(vOut_ - verts_.data());
    size_t size = std::max<size_t>(verts_.size() * 2, 4 * 256);
    while (size < used + static_cast<size_t>(n)) size *= 2;
    verts_.resize(size);
    fillQuadPattern();
    vOut_ = verts_.data() + used;
    vEnd_ = verts_.data() + verts_.size();
}

// Most batches are quads of a sheet, blended: those go out in one call and nothing else.
[[gnu::always_inline]] inline void RenderContext::submit() {
    if (vOut_ != verts_.data() && renderer_) {
        if (currentTex_ && currentMode_ == SDL_BLENDMODE_BLEND && sheetsOnly_ && quadsOnly_) {
            const unsigned nv = static_cast<unsigned>(vOut_ - verts_.data());
            SDL_RenderGeometry(renderer_, currentTex_, verts_.data(), static_cast<int>(nv), quadIdx_.data(),
                               static_cast<int>(nv / 4 * 6));
            ++drawCalls_;
        } else {
            submitWithState();
        }
    }
    vOut_ = verts_.data();
    if (!quadsOnly_) {
        idx_.clear();
        quadsOnly_ = true;
    }
}

void RenderContext::switchBatch(SDL_Texture* tex, SDL_BlendMode mode) {
    submit();
    currentTex_ = tex;
    currentMode_ = mode;
    sheetsOnly_ = true;
}

// Inline in each caller: the quad's own work is a few dozen instructions, about what a call
// with eleven arguments costs.
[[gnu::always_inline]] inline void RenderContext::writeCell(SDL_Vertex* out, double x0, double y0,
                                                            double x1, double y1, const Matrix& m,
                                                            SDL_Color color, float u0, float v0,
                                                            float u1, float v1) const {
    // outputPoint's terms, each worked out once. When the other axis adds the very same value
    // at both ends of a side (a quad that is not turned), the side's two corners come out the
    // same, bit for bit, and are worked out once.
    const double ax0 = m.a * x0, ax1 = m.a * x1, cy0 = m.c * y0, cy1 = m.c * y1;
    const double bx0 = m.b * x0, bx1 = m.b * x1, dy0 = m.d * y0, dy1 = m.d * y1;
    auto px = [&](double ax, double cy) { return static_cast<float>((ax + cy + m.tx) * sx_); };
    auto py = [&](double bx, double dy) { return static_cast<float>((bx + dy + m.ty) * sy_); };
    if (sameBits(cy0, cy1) && sameBits(bx0, bx1)) {
        const float left = px(ax0, cy0), right = px(ax1, cy0), top = py(bx0, dy0), bottom = py(bx0, dy1);
        out[0] = {{left, top}, color, {u0, v0}};
        out[1] = {{right, top}, color, {u1, v0}};
        out[2] = {{right, bottom}, color, {u1, v1}};
        out[3] = {{left, bottom}, color, {u0, v1}};
    } else {
        out[0] = {{px(ax0, cy0), py(bx0, dy0)}, color, {u0, v0}};
        out[1] = {{px(ax1, cy0), py(bx1, dy0)}, color, {u1, v0}};
        out[2] = {{px(ax1, cy1), py(bx1, dy1)}, color, {u1, v1}};
        out[3] = {{px(ax0, cy1), py(bx0, dy1)}, color, {u0, v1}};
    }
}

[[gnu::always_inline]] inline void RenderContext::pushCell(SDL_Texture* tex, double x0, double y0,
                                                           double x1, double y1, const Matrix& m,
                                                           SDL_Color color, float u0, float v0,
                                                           float u1, float v1) {
    begin(tex, SDL_BLENDMODE_BLEND);
    writeCell(room(4), x0, y0, x1, y1, m, color, u0, v0, u1, v1);
    if (!quadsOnly_) {
        const int b = batchVertices() - 4;
        const int ix[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        idx_.insert(idx_.end(), ix, ix + 6);
    }
    ++cells_;
}

void RenderContext::pushTurned(SDL_Texture* tex, double x0, double y0, double x1, double y1,
                               const Matrix& m, SDL_Color color, float u0, float v0, float u1,
                               float v1) {
    // SDL 2.26's software triangle filler overflows (and crashes) on large rotated triangles
    // that sample far into a big sheet. There, a large turned quad goes out as a grid of small
    // ones: the quad is a parallelogram, so the texture coordinates stay exact.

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

namespace {
// Whether the texture's fields and the sheet's size are those its kept quad was made of, bit for
// bit (a signed zero or a NaN that differs counts as a change).
[[gnu::always_inline]] inline bool drawnStill(const Texture& tex, const Texture::DrawnQuad& d, int pw, int ph) {
    static_assert(sizeof(Rect) == 32);
#if defined(__SSE2__)
    // The kept inputs are four aligned vectors; the texture's are loaded to match them.
    static_assert(offsetof(Texture::DrawnQuad, scale) == 32 && offsetof(Texture::DrawnQuad, frameX) == 40 &&
                  offsetof(Texture::DrawnQuad, frameY) == 48 && offsetof(Texture::DrawnQuad, pixelWidth) == 56 &&
                  offsetof(Texture::DrawnQuad, pixelHeight) == 60 && alignof(Texture::DrawnQuad) >= 16);
    const auto* r = reinterpret_cast<const __m128i*>(&tex.region);
    const auto* k = reinterpret_cast<const __m128i*>(&d);
    const __m128i e0 = _mm_cmpeq_epi32(_mm_loadu_si128(r), _mm_load_si128(k));
    const __m128i e1 = _mm_cmpeq_epi32(_mm_loadu_si128(r + 1), _mm_load_si128(k + 1));
    const __m128i e2 =
        _mm_cmpeq_epi32(_mm_castpd_si128(_mm_loadh_pd(_mm_load_sd(&tex.scale), &tex.frameX)), _mm_load_si128(k + 2));
    // Put so, the two sizes (side by side in the sheet) come in one load.
    const long long size = static_cast<long long>(static_cast<unsigned>(ph)) << 32 | static_cast<unsigned>(pw);
    const __m128i e3 = _mm_cmpeq_epi32(_mm_set_epi64x(size, std::bit_cast<long long>(tex.frameY)), _mm_load_si128(k + 3));
    return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3))) == 0xFFFF;
#else
    return pw == d.pixelWidth && ph == d.pixelHeight && std::memcmp(&tex.region, &d.region, sizeof(Rect)) == 0 &&
           std::memcmp(&tex.scale, &d.scale, sizeof(double)) == 0 &&
           std::memcmp(&tex.frameX, &d.frameX, sizeof(double)) == 0 &&
           std::memcmp(&tex.frameY, &d.frameY, sizeof(double)) == 0;
#endif
}

// Makes the texture's kept quad anew; false (nothing kept) when it shows nothing.
[[gnu::noinline, gnu::cold]] bool remakeDrawn(const Texture& tex, const TextureSheet& sheet) {
    const int pw = sheet.pixelWidth(), ph = sheet.pixelHeight();
    if (pw <= 0 || ph <= 0 || tex.region.width <= 0 || tex.region.height <= 0) return false;
    const double scale = tex.scale > 0 ? tex.scale : 1;
    static std::uint64_t lastMade = 0;
    Texture::DrawnQuad& d = tex.drawn;
    d.made = ++lastMade;
    d.region = tex.region, d.scale = tex.scale, d.frameX = tex.frameX, d.frameY = tex.frameY;
    d.pixelWidth = pw, d.pixelHeight = ph;
    d.x1 = tex.frameX + tex.region.width / scale, d.y1 = tex.frameY + tex.region.height / scale;
    d.u0 = static_cast<float>(tex.region.x / pw);
    d.v0 = static_cast<float>(tex.region.y / ph);
    d.u1 = static_cast<float>(tex.region.right() / pw);
    d.v1 = static_cast<float>(tex.region.bottom() / ph);
    return true;
}

// Whether tex.drawn holds the texture's quad (corners from frameX, frameY to x1, y1, and texture
// coordinates), made again when what it comes of changed (a region or scale set anew, a sheet of
// another size put in); false when the texture shows nothing.
[[gnu::always_inline]] inline bool drawnReady(const Texture& tex, const TextureSheet& sheet) {
    return drawnStill(tex, tex.drawn, sheet.pixelWidth(), sheet.pixelHeight()) || remakeDrawn(tex, sheet);
}

// Four vertices, in five moves: a plain copy of 80 bytes becomes a string move, slow to start.
[[gnu::always_inline]] inline void copyQuad(SDL_Vertex* to, const SDL_Vertex* from) {
    static_assert(sizeof(SDL_Vertex) * 4 == 80);
#if defined(__SSE2__)
    auto* t = reinterpret_cast<__m128i*>(to);
    const auto* f = reinterpret_cast<const __m128i*>(from);
    const __m128i a = _mm_loadu_si128(f), b = _mm_loadu_si128(f + 1), c = _mm_loadu_si128(f + 2),
                  d = _mm_loadu_si128(f + 3), e = _mm_loadu_si128(f + 4);
    _mm_storeu_si128(t, a), _mm_storeu_si128(t + 1, b), _mm_storeu_si128(t + 2, c);
    _mm_storeu_si128(t + 3, d), _mm_storeu_si128(t + 4, e);
#else
    std::memcpy(to, from, 4 * sizeof(SDL_Vertex));
#endif
}
}  // namespace

template <bool Keep>
[[gnu::always_inline]] inline void RenderContext::drawSheetQuad(const Texture& tex, const Matrix& m,
                                                                std::uint64_t version, double alpha,
                                                                unsigned rgb, KeptQuad* kept) {
    const TextureSheet* sheet = tex.sheet.get();
    if (!sheet) return;
    // Most quads go straight into the batch: the sheet's copy is whole, the batch is one of
    // quads with room for one more, and the quad is not one to cut. They take no call.
    SDL_Texture* t = sheet->readyTexture(renderer_);
    if (!t || !quadsOnly_ || vEnd_ - vOut_ < 4 || (software_ && (m.b != 0 || m.c != 0))) {
        if constexpr (Keep) kept->version = 0;
        drawTextureAnyhow(tex, m, alpha, rgb);
        return;
    }
    if (!drawnReady(tex, *sheet)) [[unlikely]]
        return;
    const Texture::DrawnQuad& d = tex.drawn;
    if constexpr (Keep) {
        // The same matrix, quad, colour and scale make the same corners, bit for bit.
        if (version != 0 && kept->version == version && kept->made == d.made && sameBits(kept->alpha, alpha) &&
            kept->rgb == rgb && sameBits(kept->sx, sx_) && sameBits(kept->sy, sy_)) {
            copyQuad(vOut_, kept->v);
        } else {
            writeCell(vOut_, d.frameX, d.frameY, d.x1, d.y1, m, colorOf(rgb, alpha), d.u0, d.v0, d.u1, d.v1);
            // Kept once the matrix stood still over two draws: what moves each frame (a clip's
            // parts) would only pay for the keeping.
            if (version != 0 && version == kept->seen) {
                copyQuad(kept->v, vOut_);
                kept->version = version, kept->made = d.made, kept->alpha = alpha, kept->rgb = rgb;
                kept->sx = sx_, kept->sy = sy_;
            }
            kept->seen = version;
        }
    } else {
        writeCell(vOut_, d.frameX, d.frameY, d.x1, d.y1, m, colorOf(rgb, alpha), d.u0, d.v0, d.u1, d.v1);
    }
    ++cells_;
    ++quads_;
    // Every other quad or so starts a batch: it is written past the batch before it all the same,
    // and moved to the start once that batch is out, so that nothing is held across the call.
    if (t != currentTex_ || currentMode_ != SDL_BLENDMODE_BLEND) {
        startBatchWithLast(t);
        return;
    }
    vOut_ += 4;
}

void RenderContext::drawTexture(const Texture& tex, const Matrix& m, double alpha, unsigned rgb) {
    drawSheetQuad<false>(tex, m, 0, alpha, rgb, nullptr);
}

void RenderContext::drawTexture(const Texture& tex, const Matrix& m, std::uint64_t version, double alpha,
                                unsigned rgb, KeptQuad& kept) {
    drawSheetQuad<true>(tex, m, version, alpha, rgb, &kept);
}

void RenderContext::startBatchWithLast(SDL_Texture* t) {
    const SDL_Vertex* last = vOut_;
    submit();
    currentTex_ = t;
    currentMode_ = SDL_BLENDMODE_BLEND;
    sheetsOnly_ = true;
    // The batch before held quads only (drawTexture comes here for no other), so its four-vertex
    // steps keep the two places apart or the same.
    if (vOut_ != last) copyQuad(vOut_, last);
    vOut_ += 4;
}

void RenderContext::drawTextureAnyhow(const Texture& tex, const Matrix& m, double alpha, unsigned rgb) {
    if (!renderer_) return;
    if (!drawnReady(tex, *tex.sheet)) return;
    SDL_Texture* t = tex.sheet->gpuTexture(renderer_);
    if (!t) return;
    const Texture::DrawnQuad& q = tex.drawn;
    const SDL_Color c = colorOf(rgb, alpha);
    if (software_ && (m.b != 0 || m.c != 0)) {
        pushTurned(t, q.frameX, q.frameY, q.x1, q.y1, m, c, q.u0, q.v0, q.u1, q.v1);
        return;
    }
    pushCell(t, q.frameX, q.frameY, q.x1, q.y1, m, c, q.u0, q.v0, q.u1, q.v1);
    ++quads_;
}

void RenderContext::drawQuad(double w, double h, const Matrix& m, double alpha, unsigned rgb) {
    if (!renderer_ || w <= 0 || h <= 0) return;
    const SDL_Color c = colorOf(rgb, alpha);
    // No texture: SDL_RenderGeometry fills with the vertex colours.
    pushCell(nullptr, 0, 0, w, h, m, c, 0, 0, 0, 0);
    ++quads_;
}

void RenderContext::drawVertices(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx,
                                 int ni, SDL_BlendMode mode) {
    if (!renderer_ || !v || nv <= 0) return;
    begin(tex, mode);
    sheetsOnly_ = false;  // a texture of the caller's: its blend mode is not known
    if (quadsOnly_) {
        // The batch's quads so far get their indices written out, as its own will be.
        idx_.assign(quadIdx_.begin(), quadIdx_.begin() + batchVertices() / 4 * 6);
        quadsOnly_ = false;
    }
    const int base = batchVertices();
    SDL_Vertex* out = room(nv);
    for (int i = 0; i < nv; ++i) {
        out[i] = v[i];
        out[i].position.x = static_cast<float>(v[i].position.x * sx_);
        out[i].position.y = static_cast<float>(v[i].position.y * sy_);
    }
    const bool indexed = idx && ni > 0;
    const int n = indexed ? ni : nv;
    const size_t at = idx_.size();
    idx_.resize(at + static_cast<size_t>(n));
    int* ix = idx_.data() + at;
    for (int i = 0; i < n; ++i) ix[i] = base + (indexed ? idx[i] : i);
    quads_ += n / 6;
}

SDL_Vertex* RenderContext::quadRoom(SDL_Texture* tex, SDL_BlendMode mode, int quads) {
    begin(tex, mode);
    sheetsOnly_ = false;  // as drawVertices: the caller's texture, its blend mode set at flush
    const int nv = quads * 4;
    SDL_Vertex* out = room(nv);
    // A batch of quads keeps drawing with the shared pattern; one that holds triangles as well
    // gets the same indices written out.
    if (!quadsOnly_) {
        const int base = static_cast<int>(out - verts_.data());
        const size_t at = idx_.size();
        idx_.resize(at + static_cast<size_t>(quads) * 6);
        std::memcpy(idx_.data() + at, quadIdx_.data(), static_cast<size_t>(quads) * 6 * sizeof(int));
        for (int* ix = idx_.data() + at, *end = ix + quads * 6; ix != end; ++ix) *ix += base;
    }
    quads_ += quads;
    return out;
}

void RenderContext::flush() { submit(); }

void RenderContext::submitWithState() {
    const int nv = batchVertices();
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
    // SDL reads the indices during the call only, so a batch of quads shares the one pattern.
    if (quadsOnly_)
        SDL_RenderGeometry(renderer_, currentTex_, verts_.data(), nv, quadIdx_.data(), nv / 4 * 6);
    else
        SDL_RenderGeometry(renderer_, currentTex_, verts_.data(), nv, idx_.data(), static_cast<int>(idx_.size()));
    if (setTextureMode) {
        if (currentMode_ != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(currentTex_, SDL_BLENDMODE_BLEND);
    } else if (!currentTex_ && previous != currentMode_) {
        SDL_SetRenderDrawBlendMode(renderer_, previous);
    }
    ++drawCalls_;
}

}  // namespace engine
