/*
 * Holds what the bake tests share: preparing a folder, running the program and reading back what
 * it made. A test usually calls scratch() for an empty folder, writeGoodFixture() to fill its
 * assets, perhaps put() to overwrite one file, then runBake(), and looks at the status, the output
 * or, through slurp(), the written files. scratch() has to come first because it deletes whatever
 * the folder held.
 */
#pragma once
// Helpers of the baker's tests: scratch folders, writing fixtures, running the bake program.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common.hpp"

namespace baketest {

namespace fs = std::filesystem;

// A fresh, empty folder for one test.
inline fs::path scratch(const std::string& name) {
    // Two tests that pass the same name share a folder, and the later one erases the files of the
    // earlier.
    fs::path p = fs::path(ZELVO_BINARY_DIR) / "test-scratch" / "bake" / name;
    // Leftovers of an earlier run would let a test find files its own bake never wrote. A folder
    // that does not exist yet is no error here.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

inline void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // Binary mode keeps line ends as given. The temporary stream closes at the end of this
    // statement, so the text is written out before a bake starts.
    std::ofstream(file, std::ios::binary) << text;
}

struct BakeRun {
    int status = 0;
    std::string output;  // stdout and stderr together
    // Splits at newlines. "a\nb\n" and "a\nb" both give two lines and empty output gives none, but
    // a blank line in the middle counts as an empty entry, so tests that expect one line notice
    // it.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        size_t p = 0;
        while (p < output.size()) {
            size_t q = output.find('\n', p);
            // A last line without a newline runs to the end of the text; p then becomes size + 1
            // and the loop stops.
            if (q == std::string::npos) q = output.size();
            out.push_back(output.substr(p, q - p));
            p = q + 1;
        }
        return out;
    }
};

inline BakeRun runBake(std::vector<std::string> args) {
    // The program's path goes in front of the arguments. The vector is taken by value, so the
    // caller's list stays as it was.
    args.insert(args.begin(), BAKE_EXE);
    BakeRun r;
    r.status = bake::runProgram(args, &r.output);
    return r;
}

// Returns the raw bytes. A file that cannot be opened gives an empty string, not an error, so
// callers have to check for existence or content themselves.
inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small but complete asset folder: an SVG, a shape, an emoji, text, a ref; two clips (one
// nesting the other); two short sounds, one of them a loop; the particle and loading pictures.
inline void writeGoodFixture(const fs::path& a) {
    put(a / "svg/dot.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
        R"(<circle cx="10" cy="10" r="9" fill="#c8693c" stroke="#4a2c17" stroke-width="2"/></svg>)");
    // "goatBlue" is built from "goat" by name, so renaming one means changing the other.
    put(a / "textures.json", R"({"textures": [
      {"name": "dot", "width": 20, "height": 20, "atlas": 1, "layers": [{"svg": "svg/dot.svg"}]},
      {"name": "label", "width": 60, "height": 30, "atlas": 1, "layers": [
        {"rect": true, "fill": "#e8d5a3", "radius": 6, "stroke": "#4a2c17", "strokeWidth": 2},
        {"text": "صح", "size": 12, "color": "#4a2c17", "align": "center", "wrap": false}]},
      {"name": "goat", "width": 33, "height": 27, "atlas": 2, "layers": [{"emoji": "goat", "size": 27, "x": 3}]},
      {"name": "goatBlue", "width": 33, "height": 27, "atlas": 2, "layers": [{"ref": "goat", "tint": "#80a0ff"}]}
    ]})");
    put(a / "clips/textures.json", R"({"textures": [
      {"name": "sky", "width": 32, "height": 16, "layers": [{"rect": true, "fill": "#bfe2ee"}]},
      {"name": "ball", "width": 9, "height": 9, "layers": [{"ellipse": true, "fill": "#ffd66e"}]}
    ]})");
    put(a / "clips/Ball.json", R"({"fps": 24, "frames": 4, "labels": {"bounce": 2}, "actions": {"4": "gotoAndPlay:bounce"},
      "layers": [{"name": "b", "keyframes": [{"frame": 1, "tween": true, "elements": [{"id": "b", "texture": "ball"}]},
                                             {"frame": 4, "elements": [{"id": "b", "texture": "ball", "y": 5}]}]}]})");
    put(a / "clips/Scene.json", R"({"fps": 24, "frames": 2, "actions": {"2": "stop"},
      "layers": [{"name": "bg", "keyframes": [{"frame": 1, "elements": [{"id": "sky", "texture": "sky"}]}]},
                 {"name": "ball", "keyframes": [{"frame": 1, "elements": [{"id": "ball", "clip": "Ball", "x": 4}]}]}]})");
    // Both tracks fill the loop's 4 beats: 1+1+1+1 for the notes and 0.5+1+1.5+1 for the noise. At
    // 120 beats per minute that is 2 seconds, a whole number of samples at any whole sample rate.
    put(a / "sounds/recipes.json", R"({"sounds": [
      {"file": "blip", "length": 0.02, "voices": [{"wave": "sine", "freq": 1500, "dur": 0.02, "decay": 0.006}]},
      {"file": "loop", "loop": true, "tempo": 120, "beats": 4, "room": {"mix": 0.2},
       "tracks": [{"instrument": {"wave": "pluck"}, "notes": "D4:1 A4:1 F#4:1 D5:1"},
                  {"instrument": {"wave": "noise", "dur": 0.05, "decay": 0.01,
                                  "filter": {"type": "bandpass", "freq": 2000}}, "notes": "r:0.5 *:1 *:1.5 *:1"}]}
    ]})");
    put(a / "particle/texture.json", R"({"textures": [{"name": "p", "width": 16, "height": 16, "layers": [{"ellipse": true}]}]})");
    put(a / "particle/particle.pex", R"(<particleEmitterConfig><maxParticles value="10"/><particleLifeSpan value="1"/>
      <particleLifespanVariance value="0"/><duration value="-1"/><emitterType value="0"/><speed value="10"/>
      <speedVariance value="1"/><angle value="0"/><angleVariance value="360"/><gravity x="0" y="1"/>
      <startColor red="1" green="1" blue="1" alpha="1"/><finishColor red="1" green="1" blue="1" alpha="0"/>
      <startParticleSize value="8"/><finishParticleSize value="2"/><blendFuncSource value="770"/>
      <blendFuncDestination value="1"/></particleEmitterConfig>)");
    put(a / "loading/loading.json", R"({"textures": [{"name": "loading", "width": 640, "height": 960,
      "layers": [{"rect": true, "fill": "#ecd3a0"}, {"text": "أصدقاء", "y": 300, "width": 640, "height": 120, "size": 40,
                  "align": "center"}]}]})");
}

}  // namespace baketest
