#pragma once
#include <string>

#include "game/objects/SelectableButton.hpp"

namespace objects {

// A level button of the map: its number as the label, and a selected look for the frontier
// (and for a level just opened). Pivot at its centre, so the map places it by its centre.
class MapLevelButton : public SelectableButton {
public:
    explicit MapLevelButton(engine::TexturePtr upState, const std::string& text = "",
                            engine::TexturePtr downState = nullptr,
                            engine::TexturePtr selectedState = nullptr);

private:
    // Logged by its number: the map names it only after making it.
    std::string logName() const override { return text(); }
};

}  // namespace objects
