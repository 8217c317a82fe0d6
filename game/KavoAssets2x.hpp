#pragma once
#include "engine/assets/AssetManager.hpp"

// The animation bundle at asset scale 2: raw bytes for the convertor, not for the asset manager.
struct KavoAssets2x {
    static constexpr engine::AssetEntry MapBundle{"MapBundle", "MapBundle2x.zip"};
};
