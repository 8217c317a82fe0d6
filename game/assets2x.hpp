#pragma once
#include "game/AtlasFiles.hpp"

// The two texture atlases at asset scale 2 (files under <assets>/2x/, twice the pixels).
struct assets2x : AtlasFiles {
    static constexpr const char* folder = "2x";
};
