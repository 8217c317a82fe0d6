#include "game/objects/MapLevelButton.hpp"

#include "engine/core/Log.hpp"

namespace objects {

MapLevelButton::MapLevelButton(engine::TexturePtr upState, const std::string& text,
                               engine::TexturePtr downState, engine::TexturePtr selectedState)
    : Button(upState, text, std::move(downState)),
      normal_(std::move(upState)),
      selectedTexture_(std::move(selectedState)) {
    if (normal_) setPivot(normal_->width() / 2, normal_->height() / 2);
    else engine::log("MapLevelButton " + text + ": no up texture");
}

void MapLevelButton::setSelectedState(bool condition) {
    selected_ = condition;
    const engine::TexturePtr& t = condition ? selectedTexture_ : normal_;
    // A missing picture would leave the button without an area: keep the one it shows.
    if (!t) {
        engine::log("MapLevelButton " + text() + ": no texture for that look");
        return;
    }
    setUpState(t);
}

}  // namespace objects
