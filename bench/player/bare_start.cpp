// The floor for the game's start-up: a program that does only what any start-up of the game
// must do, with the same libraries. It opens the same output (headless: SDL's software renderer
// on a 640 x 960 surface; --window: a window and the renderer the game's window driver picks, by
// the same rules, and the audio device as the game's mixer opens it), reads the files the game's
// start-up reads (the fonts, every atlas description and sheet of 2x/, the sounds, every entry of
// the bundle's zip), decodes exactly the pictures listed in the --sheets file (the ones the game's
// start-up decodes; see player_bench), each on a thread of its own, the way the game decodes them
// for that renderer, and exits. In a window it also shows the loading picture first, makes the
// pictures textures and draws one frame with all of them, decodes the sounds and starts the
// music, as the game does there; headless the game draws nothing and records its sounds, so the
// pictures are only decoded.
//
//   bare_start [--window] --assets DIR --sheets FILE
// FILE lists one picture a line, relative to DIR; a path through a .zip names an entry in it
// ("MapBundle2x.zip/atlas5.png"). A listed picture that is not there is an error.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <png.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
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

// A picture being decoded on a thread of its own: to a surface made a texture after, or, with
// the software renderer, as the game does it: straight into a locked streaming texture (its own
// pixels) with libpng's simplified reader.
struct Decoding {
    std::future<SDL_Surface*> surface;
    SDL_Texture* streamed = nullptr;
    std::future<bool> rows;

    static Decoding start(SDL_Renderer* r, bool stream, std::vector<unsigned char> bytes) {
        Decoding d;
        if (stream && bytes.size() >= 24) {
            const auto be32 = [&](size_t i) { return int(bytes[i]) << 24 | int(bytes[i + 1]) << 16 | int(bytes[i + 2]) << 8 | int(bytes[i + 3]); };
            const int w = be32(16), h = be32(20);
            d.streamed = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
            void* pixels = nullptr;
            int pitch = 0;
            if (d.streamed && SDL_LockTexture(d.streamed, nullptr, &pixels, &pitch) == 0) {
                d.rows = std::async(std::launch::async, [b = std::move(bytes), pixels, pitch] {
                    png_image image;
                    std::memset(&image, 0, sizeof image);
                    image.version = PNG_IMAGE_VERSION;
                    if (!png_image_begin_read_from_memory(&image, b.data(), b.size())) return false;
                    image.format = PNG_FORMAT_RGBA;
                    const bool ok = png_image_finish_read(&image, nullptr, pixels, pitch, nullptr) != 0;
                    png_image_free(&image);
                    return ok;
                });
                return d;
            }
            if (d.streamed) SDL_DestroyTexture(d.streamed);
            d.streamed = nullptr;
        }
        d.surface = std::async(std::launch::async, [b = std::move(bytes)] { return decodeSurface(b.data(), b.size()); });
        return d;
    }
    // False when the picture did not decode. With `upload`, `out` is its texture; without, the
    // decoded pixels are let go.
    bool finish(SDL_Renderer* r, bool upload, SDL_Texture*& out) {
        out = nullptr;
        if (!streamed) {
            SDL_Surface* s = surface.get();
            if (!s) return false;
            if (!upload) {
                SDL_FreeSurface(s);
                return true;
            }
            out = toTexture(r, s);
            return out != nullptr;
        }
        const bool ok = rows.get();
        SDL_UnlockTexture(streamed);
        if (ok) out = streamed;
        else SDL_DestroyTexture(streamed);
        return ok;
    }
};

// The listed pictures: plain files, and entries by zip. Each is taken off as it is decoded.
struct Sheets {
    std::map<std::string, int> files;
    std::map<std::string, std::map<std::string, int>> entries;  // zip -> entry -> times
    bool read(const std::string& path) {
        std::ifstream in(path);
        if (!in) return false;
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            const auto z = line.find(".zip/");
            if (z == std::string::npos) ++files[line];
            else ++entries[line.substr(0, z + 4)][line.substr(z + 5)];
        }
        return true;
    }
    // How many times to decode it (a sheet released and needed again is decoded again).
    static int take(std::map<std::string, int>& m, const std::string& key) {
        auto it = m.find(key);
        if (it == m.end()) return 0;
        const int n = it->second;
        m.erase(it);
        return n;
    }
};

// As the game's window driver: the software renderer presents its own framebuffer, so when it is
// asked for or fallen back to, SDL is told not to probe an OpenGL context for it.
SDL_Renderer* openRenderer(SDL_Window* win) {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    if (!r) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    bool window = false;
    std::string assets = ".", sheetsFile;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--window")) window = true;
        else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) assets = argv[++i];
        else if (!std::strcmp(argv[i], "--sheets") && i + 1 < argc) sheetsFile = argv[++i];
    }
    Sheets listed;
    if (sheetsFile.empty() || !listed.read(sheetsFile)) {
        std::fprintf(stderr, "bare_start: --sheets FILE is needed (the pictures to decode)\n");
        return 2;
    }
    if (SDL_Init(window ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0) != 0) return 1;
    IMG_Init(IMG_INIT_PNG);
    SDL_Window* win = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    if (window) {
        win = SDL_CreateWindow("bare", 0, 0, 640, 960, SDL_WINDOW_RESIZABLE);
        r = win ? openRenderer(win) : nullptr;
    } else {
        target = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
        r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    }
    if (!r) return 1;
    // In a window the game plays its sounds: the same device, opened as its mixer opens it.
    const bool sound = window;
    if (sound) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            std::fprintf(stderr, "bare_start: no audio device: %s\n", SDL_GetError());
            return 1;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    }

    std::vector<SDL_Texture*> textures;
    auto show = [&](SDL_Texture* t) {
        SDL_RenderClear(r);
        if (t) SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
    };
    // The loading picture first, as the game shows it before anything else loads. Headless, the
    // game draws nothing (unless a script takes a shot): its pictures are decoded, never uploaded.
    const bool draw = window;
    for (int n = Sheets::take(listed.files, "loading.png"); n > 0; --n) {
        const auto loading = readFile(assets + "/loading.png");
        SDL_Surface* s = decodeSurface(loading.data(), loading.size());
        if (!s) {
            std::fprintf(stderr, "bare_start: loading.png did not decode\n");
            return 1;
        }
        if (!draw) {
            SDL_FreeSurface(s);
            continue;
        }
        textures.push_back(toTexture(r, s));
        show(textures.back());
    }

    for (const char* f : {"fonts/AraAlmBon.otf", "fonts/LiberationSans-Regular.ttf", "fonts/LiberationSans-Bold.ttf"})
        (void)readFile(assets + "/" + f);
    // The game's queue reads every atlas of its scale, as the bake wrote them into 2x/.
    std::vector<std::string> atlasXml, atlasPng;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(assets + "/2x", ec)) {
        const std::string name = "2x/" + e.path().filename().string();
        if (e.path().extension() == ".xml") atlasXml.push_back(name);
        else if (e.path().extension() == ".png") atlasPng.push_back(name);
    }
    std::sort(atlasXml.begin(), atlasXml.end());
    std::sort(atlasPng.begin(), atlasPng.end());
    for (const std::string& f : atlasXml) (void)readFile(assets + "/" + f);
    // The game decodes into the software renderer's textures (TextureSheet::setStreamTarget).
    SDL_RendererInfo info;
    const bool stream = window && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    auto decodeAsync = [&](std::vector<unsigned char> bytes) { return Decoding::start(r, stream, std::move(bytes)); };
    std::vector<Decoding> decoding;
    // The atlas sheets are all read; only the listed ones are decoded.
    for (const std::string& f : atlasPng) {
        auto bytes = readFile(assets + "/" + f);
        for (int n = Sheets::take(listed.files, f); n > 0; --n) decoding.push_back(decodeAsync(bytes));
    }
    std::vector<std::vector<unsigned char>> soundBytes;  // the music first
    for (const char* f : {"music", "button", "ansBubble", "clap", "correctSfx", "countingSfx",
                          "fallingRock", "finalAudioCheer", "gameOver", "goatLose", "magicDust",
                          "starfishFound", "swoosh", "ticktock", "wrongAnswer"})
        soundBytes.push_back(readFile(assets + "/sounds/" + f + ".ogg"));
    // Decoded as the game registers them (on its thread): the music streamed, the rest whole.
    Mix_Music* music = nullptr;
    std::vector<Mix_Chunk*> chunks;
    for (size_t i = 0; sound && i < soundBytes.size(); ++i) {
        SDL_RWops* rw = SDL_RWFromConstMem(soundBytes[i].data(), static_cast<int>(soundBytes[i].size()));
        if (i == 0) music = Mix_LoadMUS_RW(rw, 1);
        else chunks.push_back(Mix_LoadWAV_RW(rw, 1));
        if (i == 0 ? !music : !chunks.back()) {
            std::fprintf(stderr, "bare_start: a sound did not decode: %s\n", Mix_GetError());
            return 1;
        }
    }
    if (music) Mix_PlayMusic(music, -1);
    // Any other listed file.
    for (auto& [f, times] : listed.files) {
        auto bytes = readFile(assets + "/" + f);
        if (bytes.empty()) {
            std::fprintf(stderr, "bare_start: no picture %s\n", f.c_str());
            return 1;
        }
        for (int n = times; n > 0; --n) decoding.push_back(decodeAsync(bytes));
    }

    // Every entry of the bundle read, as the game reads them; the listed pictures decoded.
    listed.entries.try_emplace("MapBundle2x.zip");
    for (auto& [zipName, wanted] : listed.entries) {
        auto zipBytes = readFile(assets + "/" + zipName);
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t* src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &ze);
        zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
        if (!za) {
            std::fprintf(stderr, "bare_start: cannot open %s\n", zipName.c_str());
            return 1;
        }
        for (zip_int64_t i = 0, n = zip_get_num_entries(za, 0); i < n; ++i) {
            zip_stat_t st;
            if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
            std::vector<unsigned char> data(static_cast<size_t>(st.size));
            zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
            if (!f) continue;
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
            for (int k = Sheets::take(wanted, st.name); k > 0; --k) decoding.push_back(decodeAsync(data));
        }
        zip_discard(za);
        if (!wanted.empty()) {
            std::fprintf(stderr, "bare_start: no entry %s in %s\n", wanted.begin()->first.c_str(), zipName.c_str());
            return 1;
        }
    }
    for (auto& d : decoding) {
        SDL_Texture* t = nullptr;
        if (!d.finish(r, draw, t)) {
            std::fprintf(stderr, "bare_start: a listed picture did not decode\n");
            return 1;
        }
        if (t) textures.push_back(t);
    }

    if (draw) {
        SDL_RenderClear(r);
        SDL_Rect box{0, 0, 64, 64};
        for (SDL_Texture* t : textures) {
            SDL_RenderCopy(r, t, nullptr, &box);
            box.x += 64;
        }
        SDL_RenderPresent(r);
    }
    std::puts("ready");
    std::fflush(stdout);

    if (sound) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
        if (music) Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    if (target) SDL_FreeSurface(target);
    if (win) SDL_DestroyWindow(win);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
