#pragma once
#include "engine/assets/AssetManager.hpp"

// The files of the texture atlases, the same names at both asset scales: the catalogues
// assets1x and assets2x differ only in their folder. AssetsPart3 holds the puzzle pieces, which
// only a puzzle game shows, so that no other screen keeps their pixels decoded.
struct AtlasFiles {
    static constexpr engine::AssetEntry AssetsPart1XML{"AssetsPart1XML", "AssetsPart1.xml"};
    static constexpr engine::AssetEntry AssetsPart1{"AssetsPart1", "AssetsPart1.png"};
    static constexpr engine::AssetEntry AssetsPart2XML{"AssetsPart2XML", "AssetsPart2.xml"};
    static constexpr engine::AssetEntry AssetsPart2{"AssetsPart2", "AssetsPart2.png"};
    static constexpr engine::AssetEntry AssetsPart3XML{"AssetsPart3XML", "AssetsPart3.xml"};
    static constexpr engine::AssetEntry AssetsPart3{"AssetsPart3", "AssetsPart3.png"};
    static constexpr engine::AssetEntry entries[] = {AssetsPart1XML, AssetsPart1, AssetsPart2XML,
                                                     AssetsPart2, AssetsPart3XML, AssetsPart3};
};
