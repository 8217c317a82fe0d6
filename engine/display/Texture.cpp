#include "engine/display/Texture.hpp"

#include <algorithm>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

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
}  // namespace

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

TextureSheet::~TextureSheet() {
    dropGpuTexture();
    if (surface_) SDL_FreeSurface(surface_);
}

void TextureSheet::dropGpuTexture() {
    if (!texture_) return;
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    owner_ = nullptr;
    std::erase(uploaded(), this);
}

SDL_Texture* TextureSheet::gpuTexture(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    if (texture_ && owner_ == renderer) return texture_;
    if (!surface_) {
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
