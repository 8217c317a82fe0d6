#pragma once
#include <string>

#include "engine/display/Button.hpp"

namespace objects {

// A level button of the map: its number as the label, and a selected look for the frontier
// (and for a level just opened). Pivot at its centre, so the map places it by its centre.
class MapLevelButton : public engine::Button {
public:
    explicit MapLevelButton(engine::TexturePtr upState, const std::string& text = "",
                            engine::TexturePtr downState = nullptr,
                            engine::TexturePtr selectedState = nullptr);

    // True shows the selected texture as the up texture, false the normal one.
    void setSelectedState(bool condition);
    bool isSelected() const { return selected_; }

private:
    engine::TexturePtr normal_, selectedTexture_;
    bool selected_ = false;
};

}  // namespace objects
