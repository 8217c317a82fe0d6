#pragma once
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/display/Texture.hpp"

namespace engine {

// Collects quads and submits them to SDL_RenderGeometry, one call per run of the same texture and
// blend mode. Solid quads use no texture (SDL fills them with the vertex colour), so a run of
// solid quads is one call too. Nothing reaches the renderer before flush() or a change of texture.
class RenderContext {
public:
    // Vertex and index storage that outlives a context: a context made with it takes the arrays
    // over and hands them back, with their room, when it goes, so a frame after the first
    // allocates nothing (a large frame's arrays are past malloc's mmap threshold, and growing
    // them anew faulted in fresh pages every frame).
    struct Storage {
        std::vector<SDL_Vertex> verts;  // room: all of it is written in place
        std::vector<int> idx;           // a batch's indices, when it holds more than quads
        std::vector<int> quadIdx;       // 0,1,2, 0,2,3, then the same from 4, for all of verts
    };

    // scaleX/scaleY: output pixels per logical unit (the window stretch);
    // assetScale: 1 or 2, the scale at which text and pictures are rasterised.
    RenderContext(SDL_Renderer* renderer, double scaleX, double scaleY, double assetScale,
                  Storage* keep = nullptr);
    ~RenderContext();
    RenderContext(RenderContext&& other) noexcept;
    RenderContext& operator=(RenderContext&&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    double scaleX() const { return sx_; }
    double scaleY() const { return sy_; }
    double assetScale() const { return assetScale_; }

    // Where the point (x, y) of a quad drawn with m lands on the output: its vertex's position.
    SDL_FPoint outputPoint(const Matrix& m, double x, double y) const {
        const Point p = m.apply(x, y);
        return {static_cast<float>(p.x * sx_), static_cast<float>(p.y * sy_)};
    }

    // A textured quad: the texture's full logical rectangle, transformed by m (logical -> stage).
    void drawTexture(const Texture& tex, const Matrix& m, double alpha, unsigned rgb = 0xFFFFFF);
    // An object's last quad, kept to be copied again while what it was made of holds: the
    // object's matrix (by its version, 0 when not known), the texture's quad, alpha, colour and
    // the output scale. Most objects stand still, and their four corners come out the same.
    struct KeptQuad {
        std::uint64_t version = 0;  // 0: nothing kept
        std::uint64_t seen = 0;     // the matrix's version at the last draw
        std::uint64_t made = 0;     // the texture's quad it came of
        double alpha = 0, sx = 0, sy = 0;
        unsigned rgb = 0;
        SDL_Vertex v[4];
    };
    // The same, given the version of m (0: unknown) and the caller's kept quad.
    void drawTexture(const Texture& tex, const Matrix& m, std::uint64_t version, double alpha, unsigned rgb,
                     KeptQuad& kept);
    // A solid quad of w x h logical units.
    void drawQuad(double w, double h, const Matrix& m, double alpha, unsigned rgb);
    // Raw vertices with positions in logical stage coordinates (scaled here like every quad);
    // same batching. Without indices, every three vertices make a triangle.
    void drawVertices(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni,
                      SDL_BlendMode mode = SDL_BLENDMODE_BLEND);
    // Room in the batch of tex and mode for `quads` quads of four corners each (0,1,2 and 0,2,3),
    // positions in OUTPUT pixels, for the caller to write whole before its next call here; what
    // drawVertices with those quads scaled would send, without the copy. quads > 0.
    SDL_Vertex* quadRoom(SDL_Texture* tex, SDL_BlendMode mode, int quads);
    void flush();

    // Counted since construction or the last resetStats().
    int drawCalls() const { return drawCalls_; }
    int quads() const { return quads_; }
    // Quads as sent to the renderer: a large turned one on the software renderer goes out as
    // the cells of it that can show.
    int cells() const { return cells_; }
    void resetStats() { drawCalls_ = quads_ = cells_ = 0; }

private:
    void begin(SDL_Texture* tex, SDL_BlendMode mode) {
        if (tex != currentTex_ || mode != currentMode_) switchBatch(tex, mode);
    }
    void switchBatch(SDL_Texture* tex, SDL_BlendMode mode);
    // The batch to the renderer (flush's work); submitWithState when a blend mode needs setting.
    void submit();
    void submitWithState();
    // Room for n more vertices at the end of the batch; the caller writes them all.
    SDL_Vertex* room(int n) {
        if (vEnd_ - vOut_ < n) grow(n);
        SDL_Vertex* v = vOut_;
        vOut_ += n;
        return v;
    }
    void grow(int n);
    void fillQuadPattern();  // quadIdx_ as long as verts_ needs
    int batchVertices() const { return static_cast<int>(vOut_ - verts_.data()); }
    template <bool Keep>
    void drawSheetQuad(const Texture& tex, const Matrix& m, std::uint64_t version, double alpha, unsigned rgb,
                       KeptQuad* kept);
    // drawTexture's ways for the quads it does not write in the batch as it is.
    void drawTextureAnyhow(const Texture& tex, const Matrix& m, double alpha, unsigned rgb);
    // The four vertices just past the batch start the next one, of t.
    [[gnu::noinline]] void startBatchWithLast(SDL_Texture* t);
    // The quad's four corners at out.
    void writeCell(SDL_Vertex* out, double x0, double y0, double x1, double y1, const Matrix& m,
                   SDL_Color color, float u0, float v0, float u1, float v1) const;
    // The quad's four corners, with its indices when the batch keeps them.
    void pushCell(SDL_Texture* tex, double x0, double y0, double x1, double y1, const Matrix& m,
                  SDL_Color color, float u0, float v0, float u1, float v1);
    // A turned textured quad on the software renderer: cut into cells when large.
    void pushTurned(SDL_Texture* tex, double x0, double y0, double x1, double y1, const Matrix& m,
                    SDL_Color color, float u0, float v0, float u1, float v1);
    // Of the cells a quad is cut into, those that may touch the output ([i0, i1) x [j0, j1)).
    void visibleCells(double x0, double y0, double x1, double y1, const Matrix& m, int nx, int ny,
                      int& i0, int& i1, int& j0, int& j1) const;
    // Largest side, in output pixels, of a turned textured quad on the software renderer.
    static constexpr double kSoftwareCell = 128;
    // Largest side of a turned textured quad the software renderer draws at all.
    static constexpr double kSoftwareMaxSide = 1 << 22;
    int outW_ = 0, outH_ = 0;  // the software renderer's output, in pixels
    bool software_ = false;
    SDL_Texture* currentTex_ = nullptr;
    SDL_BlendMode currentMode_ = SDL_BLENDMODE_BLEND;
    bool sheetsOnly_ = true;  // the batch's texture came from a sheet only (not drawVertices, quadRoom)
    // The batch's vertices are verts_[0, vOut_); the vector's whole size is room. A batch of
    // quads only is drawn with quadIdx_; one that also holds drawVertices' own triangles has
    // its indices written out in idx_.
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<int> quadIdx_;
    SDL_Vertex* vOut_ = nullptr;
    SDL_Vertex* vEnd_ = nullptr;
    bool quadsOnly_ = true;
    Storage* keep_ = nullptr;
    SDL_Renderer* renderer_;
    double sx_, sy_, assetScale_;
    int drawCalls_ = 0, quads_ = 0, cells_ = 0;
};

}  // namespace engine
