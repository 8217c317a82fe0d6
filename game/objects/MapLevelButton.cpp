/*
 * Builds a map level button on SelectableButton and moves its pivot to half the up texture's width
 * and height; without that texture the pivot stays as it was and a line is logged.
 */
#include "game/objects/MapLevelButton.hpp"

#include "engine/core/Log.hpp"

namespace objects {

MapLevelButton::MapLevelButton(engine::TexturePtr upState, const std::string& text,
                               engine::TexturePtr downState, engine::TexturePtr selectedState)
    : SelectableButton("MapLevelButton", std::move(upState), text, std::move(downState), std::move(selectedState)) {
    if (const auto& t = normalTexture()) setPivot(t->width() / 2, t->height() / 2);
    else engine::log("MapLevelButton " + text + ": no up texture");
}

}  // namespace objects
