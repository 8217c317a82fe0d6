// The floor for the game's start-up: a program that does only what any start-up of the game
// must do, with the same libraries. It opens the same output (headless: SDL's software renderer
// on a 640 x 960 surface; --window: a window and the renderer the game's window driver picks),
// shows the loading picture, reads the atlas descriptions, the fonts and the sounds, decodes every
// picture the game's start-up decodes at scale 2 (the two atlas sheets, the bundle's sheets out
// of its zip), each on a thread of its own, makes them textures, draws one frame with all of them
// and prints "ready" on stdout.
//
//   bare_start [--window] --assets DIR
#include <SDL.h>
#include <SDL_image.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SDL_Surface* decodeSurface(const void* data, size_t size) {
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

SDL_Texture* toTexture(SDL_Renderer* r, SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

// Decodes on a thread of its own; the bytes move along.
std::future<SDL_Surface*> decodeAsync(std::vector<unsigned char> bytes) {
    return std::async(std::launch::async, [b = std::move(bytes)] { return decodeSurface(b.data(), b.size()); });
}

}  // namespace

int main(int argc, char** argv) {
    bool window = false;
    std::string assets = ".";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--window")) window = true;
        else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) assets = argv[++i];
    }
    if (SDL_Init(window ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0) != 0) return 1;
    IMG_Init(IMG_INIT_PNG);
    SDL_Window* win = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    if (window) {
        win = SDL_CreateWindow("bare", 0, 0, 640, 960, SDL_WINDOW_RESIZABLE);
        r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
        if (win && !r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    } else {
        target = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
        r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    }
    if (!r) return 1;

    std::vector<SDL_Texture*> textures;
    auto show = [&](SDL_Texture* t) {
        SDL_RenderClear(r);
        if (t) SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
    };
    const auto loading = readFile(assets + "/loading.png");
    SDL_Texture* splash = toTexture(r, decodeSurface(loading.data(), loading.size()));
    show(splash);

    for (const char* f : {"/2x/AssetsPart1.xml", "/2x/AssetsPart2.xml", "/2x/AssetsPart3.xml", "/particle/particle.pex",
                          "/particle/texture.png", "/fonts/AraAlmBon.otf",
                          "/fonts/LiberationSans-Regular.ttf", "/fonts/LiberationSans-Bold.ttf"})
        (void)readFile(assets + f);
    std::vector<std::future<SDL_Surface*>> decoding;
    for (const char* f : {"/2x/AssetsPart1.png", "/2x/AssetsPart2.png", "/2x/AssetsPart3.png"})
        decoding.push_back(decodeAsync(readFile(assets + f)));
    for (const char* f : {"music", "button", "ansBubble", "clap", "correctSfx", "countingSfx",
                          "fallingRock", "finalAudioCheer", "gameOver", "goatLose", "magicDust",
                          "starfishFound", "swoosh", "ticktock", "wrongAnswer"})
        (void)readFile(assets + "/sounds/" + f + ".ogg");

    // Every file of the bundle, its pictures decoded.
    auto zipBytes = readFile(assets + "/MapBundle2x.zip");
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &ze);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
    if (!za) return 1;
    for (zip_int64_t i = 0, n = zip_get_num_entries(za, 0); i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        std::vector<unsigned char> data(static_cast<size_t>(st.size));
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (!f) continue;
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        const std::string name = st.name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            decoding.push_back(decodeAsync(std::move(data)));
    }
    zip_discard(za);
    for (auto& d : decoding) textures.push_back(toTexture(r, d.get()));

    SDL_RenderClear(r);
    SDL_Rect box{0, 0, 64, 64};
    for (SDL_Texture* t : textures) {
        if (t) SDL_RenderCopy(r, t, nullptr, &box);
        box.x += 64;
    }
    SDL_RenderPresent(r);
    std::puts("ready");
    std::fflush(stdout);

    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyTexture(splash);
    SDL_DestroyRenderer(r);
    if (target) SDL_FreeSurface(target);
    if (win) SDL_DestroyWindow(win);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
