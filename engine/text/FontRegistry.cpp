#include "engine/text/FontRegistry.hpp"

#include <atomic>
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
    // One HarfBuzz face per file, shared by the fonts of all its sizes: its tables are read and
    // its shaping plans made once per file, not again at each new size.
    std::map<std::string, hb_face_t*> hbFaces;
    // path -> digits shape pairwise in a left-to-right, a right-to-left paragraph (0 no, 1 yes,
    // -1 not checked yet)
    std::map<std::string, std::pair<int, int>> pairwiseDigits;
    struct CachedFace {
        FT_Face face = nullptr;
        std::shared_ptr<std::vector<FT_Byte>> bytes;  // must outlive the face
        hb_font_t* hb = nullptr;                      // made on first shaping, goes first
        std::string path;
    };
    std::map<std::pair<std::string, long>, CachedFace> faces;  // (path, 26.6 size)
    std::set<std::string> warned;

    ~Registry() {
        dropFaces();
        for (auto& [path, f] : hbFaces) hb_face_destroy(f);
        if (library) FT_Done_FreeType(library);
    }
    void dropFaces() {
        for (auto& [key, f] : faces) {
            if (f.hb) hb_font_destroy(f.hb);
            FT_Done_Face(f.face);
        }
        faces.clear();
        ++generation;
        ++fontsGeneration;
    }
    // Changed under the font mutex; read without it (a text looks them up at every change, and
    // a lock each time cost more than the rest of looking its style up).
    std::atomic<unsigned> generation{0};
    std::atomic<unsigned> fontsGeneration{0};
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
    // The file's shared HarfBuzz face (its bytes are kept in `files` for good).
    hb_face_t* hbFace(const std::string& path) {
        if (auto it = hbFaces.find(path); it != hbFaces.end()) return it->second;
        auto bytes = load(path);
        if (!bytes) return nullptr;
        hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes->data()),
                                         static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY, nullptr,
                                         nullptr);
        hb_face_t* f = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        hbFaces[path] = f;
        return f;
    }
};

// Shapes a few short texts in every direction, script and language a layout asks for, so that
// the face's tables are read and its shaping plans made now (at start-up) rather than in the
// frame that first shows such a text.
void warm(hb_face_t* face) {
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buf = hb_buffer_create();
    const hb_language_t langs[] = {hb_language_from_string("ar", -1), hb_language_get_default()};
    const hb_script_t scripts[] = {HB_SCRIPT_ARABIC, HB_SCRIPT_LATIN, HB_SCRIPT_COMMON};
    const char* const texts[] = {"\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", "Ab", "12"};
    for (hb_language_t lang : langs)
        for (int s = 0; s < 3; ++s)
            for (hb_direction_t dir : {HB_DIRECTION_LTR, HB_DIRECTION_RTL}) {
                hb_buffer_clear_contents(buf);
                hb_buffer_add_utf8(buf, texts[s], -1, 0, -1);
                hb_buffer_set_direction(buf, dir);
                hb_buffer_set_script(buf, scripts[s]);
                hb_buffer_set_language(buf, lang);
                hb_shape(font, buf, nullptr, 0);
            }
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
}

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

unsigned faceGeneration() { return registry().generation.load(std::memory_order_acquire); }

bool digitsPairwise(const std::string& path, bool rightToLeft) {
    std::lock_guard lock(fontMutex());
    auto& r = registry();
    auto it = r.pairwiseDigits.find(path);
    if (it == r.pairwiseDigits.end()) return false;
    int& known = rightToLeft ? it->second.second : it->second.first;
    if (known < 0) {
        hb_face_t* shared = r.hbFace(path);
        known = shared && digitsPairwise(shared, rightToLeft);
    }
    return known == 1;
}

unsigned fontsGeneration() { return registry().fontsGeneration.load(std::memory_order_acquire); }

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
    r.faces[key] = {f, bytes, nullptr, path};
    return f;
}

hb_font_t* hbFont(FT_Face face) {
    std::lock_guard lock(fontMutex());
    for (auto& [key, f] : registry().faces) {
        if (f.face != face) continue;
        if (!f.hb) {
            f.hb = hb_ft_font_create_referenced(face);
            // The same bytes as the face hb-ft made, with the file's tables and plans kept.
            if (hb_face_t* shared = registry().hbFace(f.path)) {
                hb_font_set_face(f.hb, shared);
                hb_ft_font_changed(f.hb);  // the scale stays the FreeType face's
            }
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
    ++r.fontsGeneration;
    if (!r.hbFaces.count(path))
        if (hb_face_t* shared = r.hbFace(path)) {
            detail::warm(shared);
            // Numbers that change (scores, clocks) are in left-to-right fields; right to left
            // is checked when first asked for.
            r.pairwiseDigits[path] = {detail::digitsPairwise(shared, false), -1};
        }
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
