/*
 * Builds a matching circle by passing its textures and text to SelectableButton, then sets the
 * name by which a board finds and pairs it; a missing normal texture is logged and construction
 * goes on.
 */
#include "game/objects/MatchingCircleButton.hpp"

#include "engine/core/Log.hpp"

namespace objects {

MatchingCircleButton::MatchingCircleButton(const std::string& text, engine::TexturePtr downState,
                                           const std::string& name,
                                           engine::TexturePtr selectedTxture,
                                           engine::TexturePtr normalTxture)
    : SelectableButton("MatchingCircleButton", std::move(normalTxture), text, std::move(downState),
                       std::move(selectedTxture)) {
    setName(name);
    if (!normalTexture()) engine::log("MatchingCircleButton " + name + ": no texture");
}

}  // namespace objects
