#pragma once
// Packing pictures into one sheet and describing it as a TextureAtlas XML.
#include <string>
#include <vector>

#include "Image.hpp"

namespace bake {

struct Picture {
    std::string name;
    Image image;
};

struct Region {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // sheet pixels of the picture itself
};

struct Sheet {
    Image image;
    std::vector<Region> regions;  // in the order of the pictures given
};

constexpr int kExtrude = 1;  // ring of repeated edge pixels around each picture
constexpr int kGap = 1;      // empty pixels between rings

// Packs the pictures into the smallest sheet (by area) of at most maxW x maxH pixels.
// Returns false when they do not fit.
bool packSheet(const std::vector<Picture>& pictures, int maxW, int maxH, Sheet& out);

// Packs into as few sheets of at most maxW x maxH as the greedy packer manages: what does not fit
// the first sheet goes to the next. Returns false only when one picture alone is too big.
bool packSheets(const std::vector<Picture>& pictures, int maxW, int maxH, std::vector<Sheet>& out);

std::string atlasXml(const Sheet& sheet, const std::string& imagePath);

}  // namespace bake
