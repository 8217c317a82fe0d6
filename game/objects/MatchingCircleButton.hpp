#pragma once
#include <string>

#include "game/objects/SelectableButton.hpp"

namespace objects {

// A picture circle of a matching board: a selected look, and where it was placed.
class MatchingCircleButton : public SelectableButton {
public:
    explicit MatchingCircleButton(const std::string& text = "", engine::TexturePtr downState = nullptr,
                                  const std::string& name = "",
                                  engine::TexturePtr selectedTxture = nullptr,
                                  engine::TexturePtr normalTxture = nullptr);

    void setMoved(bool val) { moved_ = val; }
    bool isMoved() const { return moved_; }

    void setDummyUsedName(const std::string& dummy) { dummyUsed_ = dummy; }
    const std::string& getDummyUsedName() const { return dummyUsed_; }

    double answerNumber = 0;

private:
    bool moved_ = false;
    std::string dummyUsed_;
};

}  // namespace objects
