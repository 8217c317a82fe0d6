#pragma once
// The emoji icon set (an icons.json of SVG bodies): an icon by name as a whole SVG document.
#include <map>
#include <optional>
#include <string>

#include "Common.hpp"

namespace bake {

class EmojiSet {
public:
    // Loads icons.json; throws Error when it cannot be read.
    explicit EmojiSet(const fs::path& iconsJson);
    // The icon's SVG (aliases and their flips resolved), or nothing for an unknown name.
    std::optional<std::string> svg(const std::string& name) const;
    bool has(const std::string& name) const { return svg(name).has_value(); }

private:
    struct Icon {
        std::string body;
        double width = 0, height = 0;
    };
    struct Alias {
        std::string parent;
        bool hFlip = false, vFlip = false;
        int rotate = 0;
    };
    std::map<std::string, Icon> icons_;
    std::map<std::string, Alias> aliases_;
};

}  // namespace bake
