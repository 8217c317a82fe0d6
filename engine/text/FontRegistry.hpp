#pragma once
// Internal to engine/text: the font registry and the FreeType faces behind it.
#include <mutex>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace engine::text::detail {

// The family unknown names map to, which also draws what another family's face lacks.
inline constexpr const char* kFallbackFamily = "Liberation Sans";

// Every use of FreeType faces (which are not thread-safe) holds this.
std::recursive_mutex& fontMutex();

// The file registered for a family (already resolved) and weight; empty when none.
std::string fontPath(const std::string& family, bool bold);

// A face of that file set to `pixelSize` pixels per em, cached per (file, size). Null when the
// file cannot be opened. The face lives until the program ends.
FT_Face face(const std::string& path, double pixelSize);

// Changes whenever faces are closed (so a face pointer seen before may now be another face).
unsigned faceGeneration();

// Changes whenever a family is registered or faces are closed: what a family name and size
// resolved to before may differ now.
unsigned fontsGeneration();

// Whether texts of digits alone shape in the face as their digits and digit pairs predict
// (checked when the file is registered), in a left-to-right or a right-to-left paragraph.
bool digitsPairwise(const std::string& path, bool rightToLeft);
// The check itself, in font units.
bool digitsPairwise(hb_face_t* face, bool rightToLeft);

// The HarfBuzz font over a face made by face(), made once and kept with the face (outlines
// unhinted, as drawn). Null for a face that face() did not make.
hb_font_t* hbFont(FT_Face face);

}  // namespace engine::text::detail
