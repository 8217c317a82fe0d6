#include "engine/text/FontRegistry.hpp"

#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <hb-ft.h>

#include "engine/core/Log.hpp"
#include "engine/core/ReadFile.hpp"
#include "engine/text/TextLayout.hpp"

namespace engine::text {
namespace detail {
namespace {

// Sizes in use are few (a handful of font sizes at two scales); this only bounds a runaway.
constexpr size_t kMaxFaces = 64;

struct Registry {
    FT_Library library = nullptr;
    struct Family {
        std::string regular, bold;
    };
    std::map<std::string, Family> families;
    std::map<std::string, std::shared_ptr<std::vector<FT_Byte>>> files;  // path -> bytes
    struct CachedFace {
        FT_Face face = nullptr;
        std::shared_ptr<std::vector<FT_Byte>> bytes;  // must outlive the face
        hb_font_t* hb = nullptr;                      // made on first shaping, goes first
    };
    std::map<std::pair<std::string, long>, CachedFace> faces;  // (path, 26.6 size)
    std::set<std::string> warned;

    ~Registry() {
        dropFaces();
        if (library) FT_Done_FreeType(library);
    }
    void dropFaces() {
        for (auto& [key, f] : faces) {
            if (f.hb) hb_font_destroy(f.hb);
            FT_Done_Face(f.face);
        }
        faces.clear();
        ++generation;
    }
    unsigned generation = 0;
    FT_Library lib() {
        if (!library && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            engine::log("text: FreeType could not start");
        }
        return library;
    }
    std::shared_ptr<std::vector<FT_Byte>> load(const std::string& path) {
        auto it = files.find(path);
        if (it != files.end()) return it->second;
        auto bytes = std::make_shared<std::vector<FT_Byte>>();
        if (engine::readFile(path, *bytes) != engine::ReadStatus::Ok || bytes->empty()) return nullptr;
        files[path] = bytes;
        return bytes;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::recursive_mutex& fontMutex() {
    static std::recursive_mutex m;
    return m;
}

std::string fontPath(const std::string& family, bool bold) {
    std::lock_guard lock(fontMutex());
    auto& r = registry();
    auto it = r.families.find(family);
    if (it == r.families.end()) return {};
    const auto& f = it->second;
    if (bold) return f.bold.empty() ? f.regular : f.bold;
    return f.regular.empty() ? f.bold : f.regular;
}

unsigned faceGeneration() {
    std::lock_guard lock(fontMutex());
    return registry().generation;
}

FT_Face face(const std::string& path, double pixelSize) {
    std::lock_guard lock(fontMutex());
    auto& r = registry();
    long size26 = std::lround(pixelSize * 64);
    if (size26 <= 0 || path.empty()) return nullptr;
    auto key = std::make_pair(path, size26);
    if (auto it = r.faces.find(key); it != r.faces.end()) return it->second.face;
    FT_Library lib = r.lib();
    auto bytes = r.load(path);
    if (!lib || !bytes) return nullptr;
    if (r.faces.size() >= kMaxFaces) r.dropFaces();
    FT_Face f = nullptr;
    if (FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &f) != 0)
        return nullptr;
    if (FT_Set_Char_Size(f, 0, size26, 72, 72) != 0) {
        FT_Done_Face(f);
        return nullptr;
    }
    r.faces[key] = {f, bytes};
    return f;
}

hb_font_t* hbFont(FT_Face face) {
    std::lock_guard lock(fontMutex());
    for (auto& [key, f] : registry().faces) {
        if (f.face != face) continue;
        if (!f.hb) {
            f.hb = hb_ft_font_create_referenced(face);
            hb_ft_font_set_load_flags(f.hb, FT_LOAD_NO_HINTING);
        }
        return f.hb;
    }
    return nullptr;
}

}  // namespace detail

using detail::fontMutex;
using detail::registry;

bool registerFont(const std::string& family, const std::string& path, bool bold) {
    std::lock_guard lock(fontMutex());
    auto& r = registry();
    FT_Library lib = r.lib();
    auto bytes = lib ? r.load(path) : nullptr;
    FT_Face probe = nullptr;
    if (!bytes ||
        FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &probe) != 0) {
        r.files.erase(path);
        engine::log("text: cannot read font \"" + path + "\" for \"" + family + "\"");
        return false;
    }
    FT_Done_Face(probe);
    auto& f = r.families[family];
    (bold ? f.bold : f.regular) = path;
    return true;
}

bool hasFont(const std::string& family) {
    std::lock_guard lock(fontMutex());
    return registry().families.count(family) > 0;
}

std::string resolveFamily(const std::string& family) {
    std::lock_guard lock(fontMutex());
    auto& r = registry();
    if (r.families.count(family)) return family;
    std::string l = detail::lower(family);
    if (l.empty() || l == "arial" || l == "sans-serif" || l == "_sans" || l == "liberation sans")
        return detail::kFallbackFamily;
    if (r.warned.insert(family).second)
        engine::log("text: font family \"" + family + "\" is not registered, using " +
                    detail::kFallbackFamily);
    return detail::kFallbackFamily;
}

bool registerDefaultFonts(const std::string& fontDir) {
    std::string dir = fontDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    bool ok = registerFont("Ara Alm Bon", dir + "AraAlmBon.otf", false);
    ok = registerFont("Ara Alm Bon", dir + "AraAlmBon.otf", true) && ok;
    ok = registerFont("Liberation Sans", dir + "LiberationSans-Regular.ttf", false) && ok;
    ok = registerFont("Liberation Sans", dir + "LiberationSans-Bold.ttf", true) && ok;
    return ok;
}

bool registerSystemFonts() {
    const std::string arabic = "/usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf";
    const std::string sans = "/usr/share/fonts/truetype/liberation2/";
    bool ok = registerFont("Ara Alm Bon", arabic, false);
    ok = registerFont("Ara Alm Bon", arabic, true) && ok;
    ok = registerFont("Liberation Sans", sans + "LiberationSans-Regular.ttf", false) && ok;
    ok = registerFont("Liberation Sans", sans + "LiberationSans-Bold.ttf", true) && ok;
    return ok;
}

}  // namespace engine::text
