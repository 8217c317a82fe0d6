#pragma once
#include "engine/assets/AssetManager.hpp"

// The two texture atlases at asset scale 1 (files under <assets>/1x/).
struct assets1x {
    static constexpr const char* folder = "1x";
    static constexpr engine::AssetEntry AssetsPart1XML{"AssetsPart1XML", "AssetsPart1.xml"};
    static constexpr engine::AssetEntry AssetsPart1{"AssetsPart1", "AssetsPart1.png"};
    static constexpr engine::AssetEntry AssetsPart2XML{"AssetsPart2XML", "AssetsPart2.xml"};
    static constexpr engine::AssetEntry AssetsPart2{"AssetsPart2", "AssetsPart2.png"};
    static constexpr engine::AssetEntry entries[] = {AssetsPart1XML, AssetsPart1, AssetsPart2XML,
                                                     AssetsPart2};
};
