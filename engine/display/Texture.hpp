#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Geometry.hpp"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// One picture in memory (an atlas sheet, a text block, a particle texture).
// Its GPU copy is made on first draw, for the renderer that draws it; the CPU pixels are then
// released unless keepPixels() was asked for (ask before the first draw). A sheet drawn by a
// second renderer makes a new copy for it, which needs the pixels kept.
// Whoever destroys a renderer calls TextureSheet::releaseRenderer(r) first.
//
// A deferred sheet (deferred()) keeps only its PNG file's bytes and its size: its pixels are
// decoded when first needed (surface() or a draw), or ahead of that on a worker (prefetch());
// a need that comes while the worker decodes waits for it. release() drops its pixels and GPU
// copy, and the next need decodes the same pixels again. A sheet is decoded once at a time:
// there is never a second copy of its pixels beside the one being uploaded.
//
// With a stream target (setStreamTarget: the software renderer of a window), a deferred sheet
// decodes straight into its texture there: the texture is made and locked on the game's
// thread, the worker writes the PNG's rows into the texture's own pixels, and the first draw
// unlocks it. Its pixels are then held once, even while it is uploaded.
class TextureSheet : public std::enable_shared_from_this<TextureSheet> {
public:
    // Takes ownership of the surface (any format; converted to RGBA32).
    explicit TextureSheet(SDL_Surface* surface);
    ~TextureSheet();
    TextureSheet(const TextureSheet&) = delete;
    TextureSheet& operator=(const TextureSheet&) = delete;

    // A sheet of these PNG bytes, decoded when needed. Null when they are not a PNG whose
    // header gives a usable size. `source` names the file (or zip entry) they came from.
    static std::shared_ptr<TextureSheet> deferred(std::shared_ptr<const std::vector<std::uint8_t>> png,
                                                  std::string source = {});

    int pixelWidth() const { return w_; }
    int pixelHeight() const { return h_; }
    // The pixels (a deferred sheet not yet decoded is decoded now, or waited for); null once
    // uploaded and released, or when a deferred sheet's bytes cannot be decoded.
    SDL_Surface* surface() const;
    // Null if it cannot be made. Inline while the copy for this renderer is whole: every quad
    // drawn asks, and all but the first find it so.
    SDL_Texture* gpuTexture(SDL_Renderer* renderer) {
        return renderer && ready(renderer) ? texture_ : makeGpuTexture(renderer);
    }
    // The same while nothing is left to do for it, else null (and nothing done).
    SDL_Texture* readyTexture(SDL_Renderer* renderer) const { return ready(renderer) ? texture_ : nullptr; }
    void keepPixels(bool keep) { keepPixels_ = keep; }
    // Replaces the pixels of a sheet that keeps them (keepPixels) with `rgba` (RGBA32 rows of
    // exactly width x 4 bytes), and its GPU copy too, which is updated rather than made again.
    // False, changing nothing, when the size differs or the sheet has no pixels of its own.
    bool replacePixels(const std::uint8_t* rgba, int width, int height);
    // The same for the w x h rectangle at (x, y): `rgba` holds its rows, w x 4 bytes each. False,
    // changing nothing, when it does not lie inside the sheet or the sheet has no pixels of its own.
    bool replaceRegion(int x, int y, int w, int h, const std::uint8_t* rgba);

    bool isDeferred() const { return png_ != nullptr; }
    // Pixels or a GPU copy in memory (always true of a sheet that is not deferred).
    bool resident() const { return surface_ || texture_ || decoding_.valid(); }
    // Starts decoding a deferred sheet on a worker, unless it is resident already. While
    // prefetches are held (holdPrefetches), the start waits for the hold to end.
    void prefetch();
    // Held during a state switch, so that the new state's sheets start decoding only once the
    // old state's sheets that nothing uses any more are released: the two sets are not in
    // memory at once. Holds nest; ending the last one starts what was asked for meanwhile.
    static void holdPrefetches(bool hold);
    // A deferred sheet drops its pixels and GPU copy (waiting for a decode under way first).
    // Nothing for other sheets, which could not make their pixels again.
    void release();
    // Bytes of pixels held now for this sheet (CPU pixels and the GPU copy, each counted as
    // width x height x 4).
    std::size_t residentBytes() const;

    // Destroys every GPU copy made for this renderer. Call before SDL_DestroyRenderer:
    // SDL frees a renderer's textures with it, and a sheet must not touch them afterwards.
    static void releaseRenderer(SDL_Renderer* renderer);
    // The renderer whose textures deferred sheets decode into (null: none, decode to CPU
    // pixels as before). Only for a renderer whose locked textures are its own pixels (the
    // software renderer); its owner clears it before destroying it (releaseRenderer does).
    static void setStreamTarget(SDL_Renderer* renderer);
    static SDL_Renderer* streamTarget();

    // A developer's report: each decode of a deferred sheet or a file logs "texture: decoding
    // SOURCE" as it starts (on the game's thread). Off by default, so traces stay as they are.
    static void reportDecodes(bool on);

    // Loads a PNG (or anything SDL_image reads) from memory. Null on failure.
    static std::shared_ptr<TextureSheet> fromMemory(const void* data, size_t size);
    static std::shared_ptr<TextureSheet> fromFile(const std::string& path);

private:
    struct DeferredTag {};
    TextureSheet(DeferredTag, std::shared_ptr<const std::vector<std::uint8_t>> png, int w, int h,
                 std::string source);
    SDL_Texture* makeGpuTexture(SDL_Renderer* renderer);
    // Uploaded for this renderer, with no rows still being streamed in.
    bool ready(SDL_Renderer* renderer) const { return texture_ && owner_ == renderer && !streaming_.valid(); }
    void dropGpuTexture();
    bool ensurePixels() const;
    bool startStreaming(bool onWorker);
    bool finishStreaming();
    void markUndecodable() const;
    std::string sourceName() const;
    std::shared_ptr<const std::vector<std::uint8_t>> png_;  // a deferred sheet's file
    std::string source_;                                    // and its name, for the report
    // Decoding is a cache of the bytes: it may happen in a const call.
    mutable std::future<SDL_Surface*> decoding_;
    mutable bool failed_ = false;                           // its bytes did not decode
    mutable SDL_Surface* surface_ = nullptr;
    std::future<bool> streaming_;  // rows being written into texture_, still locked
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    int w_ = 0, h_ = 0;
    bool keepPixels_ = false;
    bool warnedNoPixels_ = false;
};

// A named region of a sheet, measured in logical units (pixels / scale).
// A texture without a sheet has a size but draws nothing (useful in logic tests).
struct Texture {
    std::shared_ptr<TextureSheet> sheet;
    Rect region;         // in sheet pixels
    double scale = 1;    // sheet pixels per logical unit
    // Optional trim frame, in logical units: the region's top-left corner sits at (frameX, frameY)
    // inside a full picture of frameWidth x frameHeight (both >= 0; the atlas XML stores the
    // negated offset in sheet pixels, so frameX = -xmlFrameX / scale).
    double frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
    std::string name;

    double width() const { return frameWidth > 0 ? frameWidth : region.width / scale; }
    double height() const { return frameHeight > 0 ? frameHeight : region.height / scale; }

    // The quad a draw makes of the fields above and the sheet's pixel size, kept from the last
    // draw: those fields are written directly (loaders, text, tools), so it is used only while
    // they and the sheet's size hold the very same bits as when it was made.
    // Before the first draw it holds a true quad (a 1 x 1 region of a 1 x 1 sheet), so that no
    // texture can find a quad there that was not made of its fields.
    struct alignas(16) DrawnQuad {
        Rect region{0, 0, 1, 1};
        double scale = 1, frameX = 0, frameY = 0;
        int pixelWidth = 1, pixelHeight = 1;
        double x1 = 1, y1 = 1;  // x0, y0 are frameX, frameY
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        // A new number from one counter each time a quad is made, so that one names what it
        // holds (0: the first one above); a copy of the texture copies it with the quad.
        std::uint64_t made = 0;
    };
    mutable DrawnQuad drawn;

    static std::shared_ptr<Texture> fromSheet(std::shared_ptr<TextureSheet> sheet, double scale,
                                              std::string name = {});
    // A size-only texture (no pixels).
    static std::shared_ptr<Texture> empty(double width, double height, std::string name = {});
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
