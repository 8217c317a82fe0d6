#pragma once
// What the fuzz targets share: a scratch folder of this process, a quiet debug log and a small
// software canvas to draw on.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <SDL.h>
#include <unistd.h>

#include "engine/display/RenderContext.hpp"
#include "engine/display/Stage.hpp"

namespace fuzzsupport {

inline std::string_view text(const std::uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of its own for this process, emptied at each call and removed when the run ends.
inline std::filesystem::path scratch(const std::string& what) {
    struct Base {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("zelvo-fuzz-" + std::to_string(::getpid()));
        ~Base() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Base base;
    std::filesystem::path dir = base.path / what;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

inline void writeFile(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A software canvas of the 320 x 480 stage at a quarter of its size (a damaged description may
// cover it ten thousand times over); draws a stage's whole tree as a frame would.
class Canvas {
public:
    Canvas() {
        SDL_Init(0);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 80, 120, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    ~Canvas() {
        engine::TextureSheet::releaseRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void draw(engine::Stage& stage) {
        if (!renderer_) return;
        engine::RenderContext ctx(renderer_, 0.25, 0.25, 1);
        stage.renderAll(ctx);
        ctx.flush();
        SDL_RenderFlush(renderer_);
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// The canvas of this process (made once: each input draws on it).
inline Canvas& canvas() {
    static Canvas* c = new Canvas;  // kept to exit: SDL is not shut down under the fuzzer
    return *c;
}

}  // namespace fuzzsupport
