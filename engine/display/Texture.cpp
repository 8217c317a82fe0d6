#include "engine/display/Texture.hpp"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
// Sheets that hold a GPU copy, so that a renderer going away can take its textures with it.
// Never destroyed: a sheet held by a static is released at exit, possibly after this list
// would have been, and its destructor still takes itself off the list.
std::vector<TextureSheet*>& uploaded() {
    static auto* list = new std::vector<TextureSheet*>;
    return *list;
}
bool reportingDecodes = false;
void reportDecode(const std::string& source) {
    if (reportingDecodes) log("texture: decoding " + source);
}
}  // namespace

void TextureSheet::reportDecodes(bool on) { reportingDecodes = on; }

TextureSheet::TextureSheet(SDL_Surface* surface) {
    if (!surface) return;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            log(std::string("texture: cannot convert surface: ") + SDL_GetError());
            return;
        }
        surface = converted;
    }
    surface_ = surface;
    w_ = surface->w;
    h_ = surface->h;
}

namespace {
// Decodes PNG bytes to an RGBA32 surface; null when they do not decode. Runs on any thread.
SDL_Surface* decodeRgba(const std::vector<std::uint8_t>& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (s && s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        s = converted;
    }
    return s;
}

// Decodes PNG bytes as RGBA32 rows into pixels (w x h, rows pitch bytes apart): the same
// pixels SDL_image gives (no gamma or colour-space change for the bake's 8-bit sRGB files).
// False when they do not decode to that size. Runs on any thread.
bool decodePngInto(const std::vector<std::uint8_t>& bytes, void* pixels, int pitch, int w, int h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    if (static_cast<int>(image.width) != w || static_cast<int>(image.height) != h || pitch < w * 4) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // The stride counts components, one byte each here.
    const bool ok = png_image_finish_read(&image, nullptr, pixels, pitch, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

struct StreamTarget {
    SDL_Renderer* renderer = nullptr;
    std::thread::id thread;  // the game's: SDL's textures are made there only
};
StreamTarget& streamTargetState() {
    static auto* t = new StreamTarget;  // never destroyed, like the upload list
    return *t;
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
}  // namespace

std::shared_ptr<TextureSheet> TextureSheet::deferred(std::shared_ptr<const std::vector<std::uint8_t>> png,
                                                     std::string source) {
    // The signature, then the IHDR chunk: length 13, "IHDR", width, height.
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!png || png->size() < 24 || !std::equal(kSignature, kSignature + 8, png->data()) ||
        std::memcmp(png->data() + 12, "IHDR", 4) != 0)
        return nullptr;
    const std::uint32_t w = bigEndian32(png->data() + 16), h = bigEndian32(png->data() + 20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return nullptr;
    return std::shared_ptr<TextureSheet>(
        new TextureSheet(DeferredTag{}, std::move(png), static_cast<int>(w), static_cast<int>(h), std::move(source)));
}

TextureSheet::TextureSheet(DeferredTag, std::shared_ptr<const std::vector<std::uint8_t>> png, int w, int h,
                           std::string source)
    : png_(std::move(png)), source_(std::move(source)), w_(w), h_(h) {}

std::string TextureSheet::sourceName() const {
    return !source_.empty() ? source_ : "a sheet of " + std::to_string(w_) + "x" + std::to_string(h_);
}

TextureSheet::~TextureSheet() {
    if (decoding_.valid()) {
        if (SDL_Surface* s = decoding_.get()) SDL_FreeSurface(s);
    }
    dropGpuTexture();
    if (surface_) SDL_FreeSurface(surface_);
}

namespace {
struct PrefetchHold {
    int depth = 0;
    std::vector<std::weak_ptr<TextureSheet>> waiting;
};
PrefetchHold& prefetchHold() {
    static auto* hold = new PrefetchHold;  // never destroyed, like the upload list
    return *hold;
}
}  // namespace

void TextureSheet::holdPrefetches(bool hold) {
    PrefetchHold& h = prefetchHold();
    if (hold) {
        ++h.depth;
        return;
    }
    if (h.depth == 0 || --h.depth > 0) return;
    std::vector<std::weak_ptr<TextureSheet>> waiting;
    waiting.swap(h.waiting);
    for (auto& w : waiting)
        if (auto sheet = w.lock()) sheet->prefetch();
}

void TextureSheet::setStreamTarget(SDL_Renderer* renderer) {
    streamTargetState().renderer = renderer;
    streamTargetState().thread = std::this_thread::get_id();
}

SDL_Renderer* TextureSheet::streamTarget() { return streamTargetState().renderer; }

bool TextureSheet::startStreaming(bool onWorker) {
    const StreamTarget& target = streamTargetState();
    if (!png_ || keepPixels_ || !target.renderer || target.thread != std::this_thread::get_id()) return false;
    SDL_Texture* t = SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w_, h_);
    if (!t) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(t);
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    dropGpuTexture();
    texture_ = t;
    owner_ = target.renderer;
    uploaded().push_back(this);
    if (reportingDecodes) reportDecode(sourceName());
    auto decode = [png = png_, pixels, pitch, w = w_, h = h_] { return decodePngInto(*png, pixels, pitch, w, h); };
    streaming_ = std::async(onWorker ? std::launch::async : std::launch::deferred, decode);
    return true;
}

// Logged once: failed_ keeps every later need from trying again.
void TextureSheet::markUndecodable() const {
    log("texture: cannot decode a sheet of " + std::to_string(w_) + "x" + std::to_string(h_) + " from its PNG bytes");
    failed_ = true;
}

bool TextureSheet::finishStreaming() {
    if (!streaming_.valid()) return true;
    const bool ok = streaming_.get();
    SDL_UnlockTexture(texture_);
    if (!ok) {
        markUndecodable();
        dropGpuTexture();
    }
    return ok;
}

void TextureSheet::prefetch() {
    if (!png_ || failed_ || surface_ || texture_ || decoding_.valid()) return;
    if (prefetchHold().depth > 0) {
        prefetchHold().waiting.push_back(weak_from_this());
        return;
    }
    if (startStreaming(true)) return;
    IMG_Init(IMG_INIT_PNG);  // the PNG loader set up here, not first touched on a worker
    if (reportingDecodes) reportDecode(sourceName());
    decoding_ = std::async(std::launch::async, [png = png_] {
        SDL_Surface* s = decodeRgba(*png);
        SDL_TLSCleanup();  // SDL keeps per-thread error text; this thread is not SDL's
        return s;
    });
}

bool TextureSheet::ensurePixels() const {
    if (surface_) return true;
    if (!png_ || failed_) return false;
    if (reportingDecodes && !decoding_.valid()) reportDecode(sourceName());
    SDL_Surface* s = decoding_.valid() ? decoding_.get() : decodeRgba(*png_);
    if (!s || s->w != w_ || s->h != h_) {
        if (s) SDL_FreeSurface(s);
        markUndecodable();
        return false;
    }
    surface_ = s;
    return true;
}

SDL_Surface* TextureSheet::surface() const {
    if (!surface_ && !texture_) ensurePixels();
    return surface_;
}

void TextureSheet::release() {
    if (!png_) return;
    if (decoding_.valid()) {
        if (SDL_Surface* s = decoding_.get()) SDL_FreeSurface(s);
    }
    dropGpuTexture();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

std::size_t TextureSheet::residentBytes() const {
    const std::size_t one = static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4;
    return (surface_ ? one : 0) + (texture_ ? one : 0);
}

bool TextureSheet::replacePixels(const std::uint8_t* rgba, int width, int height) {
    if (width != w_ || height != h_) return false;
    return replaceRegion(0, 0, width, height, rgba);
}

bool TextureSheet::replaceRegion(int x, int y, int w, int h, const std::uint8_t* rgba) {
    if (png_ || !surface_ || !keepPixels_ || !rgba || x < 0 || y < 0 || w <= 0 || h <= 0 || x > w_ - w ||
        y > h_ - h)
        return false;
    const size_t row = static_cast<size_t>(w) * 4;
    auto* dst = static_cast<std::uint8_t*>(surface_->pixels) + static_cast<size_t>(x) * 4;
    for (int r = 0; r < h; ++r)
        std::memcpy(dst + static_cast<size_t>(y + r) * surface_->pitch, rgba + r * row, row);
    if (!texture_) return true;
    // The GPU copy is in the format SDL chose when it was made: convert as it did then.
    const SDL_Rect rect{x, y, w, h};
    const std::uint8_t* src = dst + static_cast<size_t>(y) * surface_->pitch;
    Uint32 format = 0;
    bool ok = SDL_QueryTexture(texture_, &format, nullptr, nullptr, nullptr) == 0;
    if (ok && format == SDL_PIXELFORMAT_RGBA32) {
        ok = SDL_UpdateTexture(texture_, &rect, src, surface_->pitch) == 0;
    } else if (ok) {
        std::vector<std::uint8_t> converted(row * h);
        ok = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, src, surface_->pitch, format, converted.data(),
                               static_cast<int>(row)) == 0 &&
             SDL_UpdateTexture(texture_, &rect, converted.data(), static_cast<int>(row)) == 0;
    }
    if (!ok) dropGpuTexture();  // the next draw makes it again from the new pixels
    return true;
}

void TextureSheet::dropGpuTexture() {
    if (!texture_) return;
    if (streaming_.valid()) {  // the worker still writes into it
        streaming_.get();
        SDL_UnlockTexture(texture_);
    }
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    owner_ = nullptr;
    std::erase(uploaded(), this);
}

SDL_Texture* TextureSheet::makeGpuTexture(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    if (texture_ && owner_ == renderer) return finishStreaming() ? texture_ : nullptr;
    // A deferred sheet's first need for the stream target, not prefetched: straight in too.
    if (!surface_ && renderer == streamTarget() && !failed_ && !decoding_.valid() && startStreaming(false))
        return finishStreaming() ? texture_ : nullptr;
    if (!surface_ && png_) ensurePixels();  // a deferred sheet's first need, after a release, or for another renderer
    if (!surface_) {
        if (failed_) return nullptr;
        if (!warnedNoPixels_) {
            log("texture: pixels were released after upload; cannot upload for another renderer");
            warnedNoPixels_ = true;
        }
        return nullptr;
    }
    dropGpuTexture();  // made for another renderer, which is still alive (see releaseRenderer)
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!texture_) {
        log(std::string("texture: cannot create GPU texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    owner_ = renderer;
    uploaded().push_back(this);
    if (!keepPixels_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    return texture_;
}

void TextureSheet::releaseRenderer(SDL_Renderer* renderer) {
    if (streamTargetState().renderer == renderer) streamTargetState().renderer = nullptr;
    std::vector<TextureSheet*> list = uploaded();
    for (TextureSheet* s : list)
        if (s->owner_ == renderer) s->dropGpuTexture();
}

std::shared_ptr<TextureSheet> TextureSheet::fromMemory(const void* data, size_t size) {
    if (!data || size == 0) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
        log(std::string("texture: cannot decode image: ") + IMG_GetError());
        return nullptr;
    }
    auto sheet = std::make_shared<TextureSheet>(s);
    if (!sheet->surface()) return nullptr;
    return sheet;
}

std::shared_ptr<TextureSheet> TextureSheet::fromFile(const std::string& path) {
    reportDecode(path);
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        log("texture: cannot open " + path);
        return nullptr;
    }
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
        log("texture: cannot decode " + path + ": " + IMG_GetError());
        return nullptr;
    }
    auto sheet = std::make_shared<TextureSheet>(s);
    if (!sheet->surface()) return nullptr;
    return sheet;
}

std::shared_ptr<Texture> Texture::fromSheet(std::shared_ptr<TextureSheet> sheet, double scale,
                                            std::string name) {
    auto t = std::make_shared<Texture>();
    if (sheet) t->region = {0, 0, double(sheet->pixelWidth()), double(sheet->pixelHeight())};
    t->sheet = std::move(sheet);
    t->scale = scale > 0 ? scale : 1;
    t->name = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::empty(double width, double height, std::string name) {
    auto t = std::make_shared<Texture>();
    t->region = {0, 0, width, height};
    t->scale = 1;
    t->name = std::move(name);
    return t;
}

}  // namespace engine
