// The atlas description: any bytes as AssetsPart1.xml beside a real 64 x 64 sheet, loaded by
// the asset manager both bound to that sheet and on its own (reading the imagePath it names).
#include <cstdint>

#include <SDL_image.h>

#include "engine/assets/AssetManager.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const auto sheetDir = [] {
        auto dir = fuzzsupport::scratch("atlas-sheet");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
        IMG_SavePNG(s, (dir / "AssetsPart1.png").c_str());
        SDL_FreeSurface(s);
        return dir;
    }();
    const auto xml = sheetDir / "AssetsPart1.xml";
    fuzzsupport::writeFile(xml, fuzzsupport::text(data, size));
    for (int scale : {1, 2}) {
        engine::AssetManager am(scale);
        if (scale == 1)
            am.enqueueAtlas(xml.string(), (sheetDir / "AssetsPart1.png").string());
        else
            am.enqueueAtlas(xml.string(), "");
        am.loadAllNow();
        for (const auto& t : am.getTextures())
            if (!t || !(t->width() >= 0) || !(t->height() >= 0)) __builtin_trap();
    }
    return 0;
}
