#pragma once
#include <memory>
#include <string>

#include "engine/display/Geometry.hpp"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// One decoded picture in memory (an atlas sheet, a text block, a particle texture).
// Its GPU copy is made on first draw, for the renderer that draws it; the CPU pixels are then
// released unless keepPixels() was asked for (ask before the first draw). A sheet drawn by a
// second renderer makes a new copy for it, which needs the pixels kept.
// Whoever destroys a renderer calls TextureSheet::releaseRenderer(r) first.
class TextureSheet {
public:
    // Takes ownership of the surface (any format; converted to RGBA32).
    explicit TextureSheet(SDL_Surface* surface);
    ~TextureSheet();
    TextureSheet(const TextureSheet&) = delete;
    TextureSheet& operator=(const TextureSheet&) = delete;

    int pixelWidth() const { return w_; }
    int pixelHeight() const { return h_; }
    SDL_Surface* surface() const { return surface_; }  // null once uploaded and released
    SDL_Texture* gpuTexture(SDL_Renderer* renderer);   // null if it cannot be made
    void keepPixels(bool keep) { keepPixels_ = keep; }

    // Destroys every GPU copy made for this renderer. Call before SDL_DestroyRenderer:
    // SDL frees a renderer's textures with it, and a sheet must not touch them afterwards.
    static void releaseRenderer(SDL_Renderer* renderer);

    // Loads a PNG (or anything SDL_image reads) from memory. Null on failure.
    static std::shared_ptr<TextureSheet> fromMemory(const void* data, size_t size);
    static std::shared_ptr<TextureSheet> fromFile(const std::string& path);

private:
    void dropGpuTexture();
    SDL_Surface* surface_ = nullptr;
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

    static std::shared_ptr<Texture> fromSheet(std::shared_ptr<TextureSheet> sheet, double scale,
                                              std::string name = {});
    // A size-only texture (no pixels).
    static std::shared_ptr<Texture> empty(double width, double height, std::string name = {});
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
