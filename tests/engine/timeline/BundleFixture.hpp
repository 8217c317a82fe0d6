#pragma once
// Builds animation bundles in memory for the tests: a zip written with libzip, an atlas picture
// encoded with SDL_image.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <zip.h>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, std::string>;

inline Bytes zipBytes(const Files& files) {
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!src) throw std::runtime_error("zip_source_buffer_create");
    zip_source_keep(src);  // we read the archive back from it after zip_close
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &ze);
    if (!za) throw std::runtime_error(zip_error_strerror(&ze));
    for (auto& [name, data] : files) {
        zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
        if (!s || zip_file_add(za, name.c_str(), s, ZIP_FL_OVERWRITE) < 0)
            throw std::runtime_error("zip_file_add " + name);
    }
    if (zip_close(za) != 0) throw std::runtime_error("zip_close");
    Bytes out;
    if (zip_source_open(src) != 0) throw std::runtime_error("zip_source_open");
    zip_source_seek(src, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    out.resize(static_cast<size_t>(size));
    zip_source_read(src, out.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&ze);
    return out;
}

// A w x h picture whose left half is red and right half blue (sheet pixels).
inline std::string pngRedBlue(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(SDL_GetError());
    SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    std::string buf(64 * 1024, '\0');
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    if (IMG_SavePNG_RW(s, rw, 0) != 0) throw std::runtime_error(IMG_GetError());
    buf.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return buf;
}

// An 8 x 4 sheet at scale 2: "red" and "blue", 2 x 2 logical units each.
inline Files atlasFiles() {
    return {{"atlas.png", pngRedBlue(8, 4)},
            {"atlas.xml",
             R"(<TextureAtlas imagePath="atlas.png">
  <SubTexture name="red" x="0" y="0" width="4" height="4"/>
  <SubTexture name="blue" x="4" y="0" width="4" height="4"/>
</TextureAtlas>)"}};
}

// 60 fps, 5 frames: one frame per tick. Texture "red" on frames 1-2, "blue" on 3-5 (same id).
inline const char* kSpinner = R"({
  "fps": 60, "frames": 5,
  "layers": [ { "name": "s", "keyframes": [
    { "frame": 1, "elements": [ { "id": "a", "texture": "red" } ] },
    { "frame": 3, "elements": [ { "id": "a", "texture": "blue" } ] } ] } ]
})";

// 24 fps, 100 frames. "r" tweens from x 0 / alpha 1 (frame 1) to x 100 / alpha 0.5 (frame 11),
// holds there, and the layer is empty from frame 21.
inline const char* kLong = R"({
  "fps": 24, "frames": 100, "labels": { "mid": 50 },
  "layers": [ { "name": "bg", "keyframes": [
    { "frame": 1, "tween": true, "elements": [ { "id": "r", "texture": "red", "x": 0, "alpha": 1, "name": "dot" } ] },
    { "frame": 11, "elements": [ { "id": "r", "texture": "red", "x": 100, "alpha": 0.5, "name": "dot" } ] },
    { "frame": 21, "elements": [] } ] } ]
})";

// 30 fps (2 ticks a frame), 30 frames, segments with frame actions and a nested spinner that
// continues from frame 1 to 19 ("spin") and is replaced by a new instance from frame 20 ("spin2").
inline const char* kHolder = R"({
  "fps": 30, "frames": 30,
  "labels": { "idle": 1, "walk": 10, "jump": 20 },
  "actions": { "19": "gotoAndPlay:walk", "25": "stop", "30": "gotoAndStop:idle" },
  "layers": [
    { "name": "back", "keyframes": [ { "frame": 1, "elements": [ { "id": "b", "texture": "blue" } ] } ] },
    { "name": "nest", "keyframes": [
      { "frame": 1,  "elements": [ { "id": "s", "clip": "spinner", "x": 5, "name": "spin" } ] },
      { "frame": 10, "elements": [ { "id": "s", "clip": "spinner", "x": 15, "name": "spin" } ] },
      { "frame": 20, "elements": [ { "id": "s2", "clip": "spinner", "x": 25, "name": "spin2" } ] } ] }
  ]
})";

inline Files goodFiles() {
    Files f = atlasFiles();
    f["bundle.json"] = R"({ "scale": 2, "clips": ["spinner", "long", "holder"] })";
    f["clips/spinner.json"] = kSpinner;
    f["clips/long.json"] = kLong;
    f["clips/holder.json"] = kHolder;
    return f;
}

}  // namespace fixture
