#include "game/objects/MatchingCircleButton.hpp"

#include "engine/core/Log.hpp"

namespace objects {

MatchingCircleButton::MatchingCircleButton(const std::string& text, engine::TexturePtr downState,
                                           const std::string& name,
                                           engine::TexturePtr selectedTxture,
                                           engine::TexturePtr normalTxture)
    : Button(normalTxture, text, std::move(downState)),
      selectedTexture_(std::move(selectedTxture)),
      normalTexture_(std::move(normalTxture)) {
    setName(name);
    if (!normalTexture_) engine::log("MatchingCircleButton " + name + ": no texture");
}

void MatchingCircleButton::setSelectedState(bool condition) {
    const engine::TexturePtr& t = condition ? selectedTexture_ : normalTexture_;
    selected_ = condition;
    if (!t) {
        engine::log("MatchingCircleButton " + name() + ": no texture for that look");
        return;
    }
    setUpState(t);
}

}  // namespace objects
