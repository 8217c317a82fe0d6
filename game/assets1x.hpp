#pragma once
#include "game/AtlasFiles.hpp"

// The two texture atlases at asset scale 1 (files under <assets>/1x/).
struct assets1x : AtlasFiles {
    static constexpr const char* folder = "1x";
};
