#pragma once
#include "engine/assets/AssetManager.hpp"

// The animation bundle at asset scale 1: raw bytes for the convertor, not for the asset manager.
struct KavoAssets1x {
    static constexpr engine::AssetEntry MapBundle{"MapBundle", "MapBundle1x.zip"};
};
