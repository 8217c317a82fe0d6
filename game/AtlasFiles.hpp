#pragma once
#include "engine/assets/AssetManager.hpp"

// The files of the texture atlases, the same names at both asset scales: the catalogues
// assets1x and assets2x differ only in their folder. Each atlas holds what one set of screens
// shows, so that a screen keeps only its own sheets decoded (docs/architecture.md, "Sheet
// lifetime"): AssetsPart1 what nearly every screen shows (the overlay, the title, the map, the
// score screen), AssetsPart2 the answer games, AssetsPart3 the picture puzzles and the province
// map, AssetsPart4 the quizzes, AssetsPart5 the matching games and interludes, AssetsPart6
// level 20's map.
struct AtlasFiles {
    static constexpr engine::AssetEntry AssetsPart1XML{"AssetsPart1XML", "AssetsPart1.xml"};
    static constexpr engine::AssetEntry AssetsPart1{"AssetsPart1", "AssetsPart1.png"};
    static constexpr engine::AssetEntry AssetsPart2XML{"AssetsPart2XML", "AssetsPart2.xml"};
    static constexpr engine::AssetEntry AssetsPart2{"AssetsPart2", "AssetsPart2.png"};
    static constexpr engine::AssetEntry AssetsPart3XML{"AssetsPart3XML", "AssetsPart3.xml"};
    static constexpr engine::AssetEntry AssetsPart3{"AssetsPart3", "AssetsPart3.png"};
    static constexpr engine::AssetEntry AssetsPart4XML{"AssetsPart4XML", "AssetsPart4.xml"};
    static constexpr engine::AssetEntry AssetsPart4{"AssetsPart4", "AssetsPart4.png"};
    static constexpr engine::AssetEntry AssetsPart5XML{"AssetsPart5XML", "AssetsPart5.xml"};
    static constexpr engine::AssetEntry AssetsPart5{"AssetsPart5", "AssetsPart5.png"};
    static constexpr engine::AssetEntry AssetsPart6XML{"AssetsPart6XML", "AssetsPart6.xml"};
    static constexpr engine::AssetEntry AssetsPart6{"AssetsPart6", "AssetsPart6.png"};
    static constexpr engine::AssetEntry entries[] = {AssetsPart1XML, AssetsPart1, AssetsPart2XML, AssetsPart2,
                                                     AssetsPart3XML, AssetsPart3, AssetsPart4XML, AssetsPart4,
                                                     AssetsPart5XML, AssetsPart5, AssetsPart6XML, AssetsPart6};
};
