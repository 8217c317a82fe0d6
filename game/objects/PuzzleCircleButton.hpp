#pragma once
#include <memory>
#include <string>

#include "engine/display/Image.hpp"
#include "game/objects/SelectableButton.hpp"

namespace objects {

// A round choice of the puzzles: a ring with a picture on it and a selected look. The picture
// covers the circle from its top-left corner, is drawn over the ring and takes no touches, so a
// tap on it is a tap on the circle. Screens tell circles apart by their names.
class PuzzleCircleButton : public SelectableButton {
public:
    explicit PuzzleCircleButton(const std::string& text = "", engine::TexturePtr downState = nullptr,
                                const std::string& name = "", engine::TexturePtr selectedTxture = nullptr,
                                engine::TexturePtr normalTxture = nullptr,
                                engine::TexturePtr thumbTexture = nullptr);

    // Kept like the matching circles' members; no screen calls them on this class.
    void setMoved(bool val) { moved_ = val; }
    bool isMoved() const { return moved_; }
    void setDummyUsedName(const std::string& dummy) { dummyUsed_ = dummy; }
    const std::string& getDummyUsedName() const { return dummyUsed_; }

    const std::shared_ptr<engine::Image>& thumb() const { return thumb_; }

    double answerNumber = 0;

private:
    void drawLabel(engine::TexturePtr thumbTexture);

    std::shared_ptr<engine::Image> thumb_;
    bool moved_ = false;
    std::string dummyUsed_;
};

}  // namespace objects
