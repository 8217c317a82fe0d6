#pragma once
// The baker's parts, each writing its share of the packaged asset folder.
#include <string>

#include "Common.hpp"

namespace bake {

struct Options {
    fs::path assets;  // the source folder (assets/)
    fs::path out;     // the packaged folder
    fs::path emoji;   // icons.json of the emoji set (may be empty when no entry uses emoji)
    fs::path work;    // scratch space (WAV files); default out/../bake-work
    int jobs = 8;
};

void bakeTextures(const Options& o);  // 1x/ and 2x/ AssetsPart1 to 6 .png/.xml
void bakeBundle(const Options& o);    // MapBundle1x.zip, MapBundle2x.zip
void bakeSoundFiles(const Options& o);  // sounds/*.ogg
void bakeParticle(const Options& o);  // particle/particle.pex, particle/texture.png
void bakeLoading(const Options& o);   // loading.png
void bakeFonts(const Options& o);     // fonts/*
void checkAll(const Options& o);      // every manifest, clip and recipe, writing nothing
void contactSheet(const Options& o, const fs::path& file, int scale);

}  // namespace bake
