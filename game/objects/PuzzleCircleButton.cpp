/*
 * Builds a puzzle circle on SelectableButton and lays its picture over it as a child image. The
 * ring texture and the picture may each be missing: the gap is logged and the circle is still
 * built.
 */
#include "game/objects/PuzzleCircleButton.hpp"

#include "engine/core/Log.hpp"

namespace objects {

PuzzleCircleButton::PuzzleCircleButton(const std::string& text, engine::TexturePtr downState,
                                       const std::string& name, engine::TexturePtr selectedTxture,
                                       engine::TexturePtr normalTxture, engine::TexturePtr thumbTexture)
    : SelectableButton("PuzzleCircleButton", std::move(normalTxture), text, std::move(downState),
                       std::move(selectedTxture)) {
    setName(name);
    if (!normalTexture()) engine::log("PuzzleCircleButton " + name + ": no texture");
    drawLabel(std::move(thumbTexture));
}

void PuzzleCircleButton::drawLabel(engine::TexturePtr thumbTexture) {
    if (!thumbTexture) {
        // thumb_ stays null in this case, so users of thumb() must check it.
        engine::log("PuzzleCircleButton " + name() + ": no picture");
        return;
    }
    thumb_ = std::make_shared<engine::Image>(std::move(thumbTexture));
    thumb_->setPosition(0, 0);
    thumb_->setTouchable(false);
    addChild(thumb_);
}

}  // namespace objects
