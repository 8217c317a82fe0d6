#pragma once
#include <memory>
#include <string>

#include "engine/display/Button.hpp"
#include "engine/display/TextBlock.hpp"

namespace objects {

// The question board of an answer game: a push button drawn with its textures and an Arabic
// label, word-wrapped and centred in a box 30 units in from each side and 20 below the top.
// The games give it one texture for every look and no handler, so it only shows the question.
class QuestionButton : public engine::Button {
public:
    static constexpr double kLabelSize = 13;
    // The label when none is given ("empty").
    static constexpr const char* placeholderLabel = "فارغ";

    explicit QuestionButton(const std::string& text = "",
                            const std::string& arabicLabel = placeholderLabel,
                            engine::TexturePtr downState = nullptr, const std::string& name = "",
                            engine::TexturePtr selectedTxture = nullptr,
                            engine::TexturePtr normalTxture = nullptr);

    // The label again at size 13, in black (the goat games' boards are light).
    void changeColorToBlack();

    const std::string& arabicLabel() const { return arabicLabel_; }
    engine::TextBlock* label() const { return label_.get(); }
    // Kept as a selected look; nothing switches to it.
    const engine::TexturePtr& selectedTexture() const { return selectedTexture_; }

private:
    engine::text::Style labelStyle(unsigned color) const;

    engine::TexturePtr selectedTexture_;
    std::string arabicLabel_;
    double labelWidth_ = 0;
    std::shared_ptr<engine::TextBlock> label_;
};

}  // namespace objects
