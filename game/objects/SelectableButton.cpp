/*
 * Switches a button between two stored textures by swapping its up state.
 */
#include "game/objects/SelectableButton.hpp"

#include "engine/core/Log.hpp"

namespace objects {

// The base is initialised before the members, so upState is copied there and only then moved into
// normalTexture_.
SelectableButton::SelectableButton(const char* kind, engine::TexturePtr upState, const std::string& text,
                                   engine::TexturePtr downState, engine::TexturePtr selectedState)
    : Button(upState, text, std::move(downState)),
      kind_(kind),
      normalTexture_(std::move(upState)),
      selectedTexture_(std::move(selectedState)) {}

void SelectableButton::setSelectedState(bool condition) {
    const engine::TexturePtr& t = condition ? selectedTexture_ : normalTexture_;
    // Set before the texture check, so isSelected() follows the request even when the look stays
    // unchanged.
    selected_ = condition;
    if (!t) {
        engine::log(std::string(kind_) + " " + logName() + ": no texture for that look");
        return;
    }
    setUpState(t);
}

}  // namespace objects
