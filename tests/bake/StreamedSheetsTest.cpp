// Every sheet the build packs, at both scales, decoded straight into a software renderer's
// texture holds the same pixels as SDL_image's decode that the upload path uses.
#include <gtest/gtest.h>
#include <zip.h>

#include <SDL.h>
#include <SDL_image.h>

#include "BakeTestUtil.hpp"
#include "engine/display/Texture.hpp"

using namespace baketest;

namespace {

// Decodes the packed sheets twice and compares the pixels. The test gathers PNG bytes from the two
// scale folders, from the map bundles through pngsOf, and from the loading picture. sdlImagePixels
// gives the wanted pixels; a deferred TextureSheet gives the others, read back by locking its
// texture. The stream target must be set before the sheets are made, and released before its
// renderer is destroyed.
const fs::path kOut = BAKE_ASSETS_OUT;

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pngsOf(const fs::path& zipFile) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    int err = 0;
    zip_t* za = zip_open(zipFile.string().c_str(), ZIP_RDONLY, &err);
    EXPECT_NE(za, nullptr) << zipFile;
    // The check above only records a failure, and ASSERT_NE cannot be used in a function that
    // returns a value, so the null archive is turned away by hand.
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        std::string name = st.name;
        // The length is tested first because size() - 4 would wrap round for a shorter name and
        // make substr throw.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
        // st.size is the unpacked size, and zip_fread hands out unpacked bytes, so the buffer
        // holds the whole PNG.
        std::vector<std::uint8_t> data(st.size);
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out.emplace_back(zipFile.filename().string() + "/" + name, std::move(data));
    }
    zip_close(za);
    return out;
}

// RGBA32 rows, tightly packed, of what SDL_image makes of the bytes.
std::vector<std::uint8_t> sdlImagePixels(const std::vector<std::uint8_t>& png, int& w, int& h) {
    // The reader points at the caller's bytes without copying them. The final 1 makes SDL_image
    // close it, whether or not the load works.
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (!s) return {};
    // Brings palette, grey or RGB pictures to the same four bytes per pixel as the texture. The
    // result is a new surface, so both have to be freed.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return {};
    w = rgba->w;
    h = rgba->h;
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4);
    // Copied row by row because a surface's pitch may be longer than w * 4; one big copy would
    // carry the padding along and shift the later rows.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * w * 4, static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

TEST(StreamedSheets, EveryPackedSheetDecodesIntoItsTextureAsSdlImageDecodesIt) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(screen);
    ASSERT_NE(ren, nullptr);
    // Comes before any sheet exists, since the loop expects prefetch and gpuTexture to end with
    // the pixels in a texture of this renderer and no surface beside it.
    engine::TextureSheet::setStreamTarget(ren);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    for (const char* scale : {"1x", "2x"}) {
        for (const auto& e : fs::directory_iterator(kOut / scale))
            if (e.path().extension() == ".png") {
                std::string bytes = slurp(e.path());
                files.emplace_back(std::string(scale) + "/" + e.path().filename().string(),
                                   std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            }
        // The names start with the zip's own name, which carries the scale, so a failure tells the
        // 1x sheet from the 2x one.
        for (auto& f : pngsOf(kOut / (std::string("MapBundle") + scale + ".zip"))) files.push_back(std::move(f));
    }
    std::string loading = slurp(kOut / "loading.png");
    files.emplace_back("loading.png", std::vector<std::uint8_t>(loading.begin(), loading.end()));
    // Without this an empty output folder would pass, as the loop would have almost nothing to
    // compare.
    ASSERT_GT(files.size(), 20u) << "the atlases and the bundles' sheets at both scales";

    for (auto& [what, bytes] : files) {
        int w = 0, h = 0;
        const std::vector<std::uint8_t> want = sdlImagePixels(bytes, w, h);
        ASSERT_FALSE(want.empty()) << what;
        // The sheet gets its own shared copy of the bytes, so the ones in files stay as they were.
        auto sheet = engine::TextureSheet::deferred(std::make_shared<const std::vector<std::uint8_t>>(bytes));
        ASSERT_NE(sheet, nullptr) << what;
        sheet->prefetch();
        SDL_Texture* t = sheet->gpuTexture(ren);
        ASSERT_NE(t, nullptr) << what;
        EXPECT_EQ(sheet->surface(), nullptr) << what << ": decoded into the texture, not beside it";
        Uint32 format = 0;
        int access = 0;
        ASSERT_EQ(SDL_QueryTexture(t, &format, &access, nullptr, nullptr), 0);
        EXPECT_EQ(format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32)) << what;
        // Stops here if it fails, because SDL locks only streaming textures and the pixels could
        // not be read below.
        ASSERT_EQ(access, SDL_TEXTUREACCESS_STREAMING) << what;
        void* pixels = nullptr;
        int pitch = 0;
        // SDL offers a lock for writing and does not promise the old pixels in general. Reading
        // them back relies on the software renderer, so this test cannot simply move to a GPU one.
        ASSERT_EQ(SDL_LockTexture(t, nullptr, &pixels, &pitch), 0) << what;  // the software renderer's own pixels
        std::vector<std::uint8_t> got(static_cast<size_t>(w) * h * 4);
        // The locked pitch need not be w * 4 either, so rows are packed tightly here to match the
        // layout of want.
        for (int y = 0; y < h; ++y)
            std::memcpy(got.data() + static_cast<size_t>(y) * w * 4, static_cast<std::uint8_t*>(pixels) + y * pitch,
                        static_cast<size_t>(w) * 4);
        SDL_UnlockTexture(t);
        EXPECT_TRUE(got == want) << what << " (" << w << "x" << h << ") differs from SDL_image's pixels";
    }
    // The order matters: the sheets' side lets go of the renderer first, then the renderer goes,
    // then the surface it draws on. The null check makes sure that later tests in this process do
    // not find a target that has been destroyed.
    engine::TextureSheet::releaseRenderer(ren);
    EXPECT_EQ(engine::TextureSheet::streamTarget(), nullptr);
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(screen);
}

}  // namespace
