#pragma once
#include "engine/assets/AssetManager.hpp"

// The two texture atlases at asset scale 2 (files under <assets>/2x/, twice the pixels).
struct assets2x {
    static constexpr const char* folder = "2x";
    static constexpr engine::AssetEntry AssetsPart1XML{"AssetsPart1XML", "AssetsPart1.xml"};
    static constexpr engine::AssetEntry AssetsPart1{"AssetsPart1", "AssetsPart1.png"};
    static constexpr engine::AssetEntry AssetsPart2XML{"AssetsPart2XML", "AssetsPart2.xml"};
    static constexpr engine::AssetEntry AssetsPart2{"AssetsPart2", "AssetsPart2.png"};
    static constexpr engine::AssetEntry entries[] = {AssetsPart1XML, AssetsPart1, AssetsPart2XML,
                                                     AssetsPart2};
};
