#pragma once
// Sounds from recipes: a small synthesiser (oscillators, plucked strings, bells, noise, filters,
// envelopes, note sequences, a room), written as WAV and encoded to Ogg Vorbis with oggenc.
#include <string>
#include <vector>

#include "Common.hpp"

namespace bake {

struct SoundRecipes {
    std::string shownFile;
    int sampleRate = 44100;
    double peakDb = -3;
    std::vector<std::pair<std::string, Json>> sounds;  // file base name -> recipe, in file order
};

SoundRecipes loadRecipes(const fs::path& file, const std::string& shownFile);

// Renders one sound: mono samples in [-1, 1], normalised to its peak level.
std::vector<float> renderSound(const SoundRecipes& r, const std::string& name, const Json& recipe);

// 16-bit mono PCM WAV bytes.
std::vector<std::uint8_t> wavBytes(const std::vector<float>& samples, int sampleRate);

// Writes DIR/<name>.ogg for every recipe (in parallel), through oggenc.
void bakeSounds(const SoundRecipes& r, const fs::path& outDir, const fs::path& workDir, int jobs);

}  // namespace bake
