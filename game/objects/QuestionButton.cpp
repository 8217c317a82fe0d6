#include "game/objects/QuestionButton.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "game/objects/AnswerButton.hpp"

namespace objects {

namespace {
constexpr double kLabelInset = 30;  // from the board's left and right edges
constexpr double kLabelTop = 20;    // first line below the board's top
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kBlack = 0x000000;
}  // namespace

QuestionButton::QuestionButton(const std::string& text, const std::string& arabicLabel,
                               engine::TexturePtr downState, const std::string& name,
                               engine::TexturePtr selectedTxture, engine::TexturePtr normalTxture)
    : Button(normalTxture, text, std::move(downState)),
      selectedTexture_(std::move(selectedTxture)),
      arabicLabel_(arabicLabel) {
    setName(name);
    if (!normalTxture) engine::log("QuestionButton " + name + ": no texture");
    // The board's picture sets the label's box, whatever label the button may grow later.
    const double boardWidth = normalTxture ? normalTxture->width() : 0;
    labelWidth_ = std::max(0.0, boardWidth - 2 * kLabelInset);
    label_ = std::make_shared<engine::TextBlock>(arabicLabel_, labelStyle(kWhite));
    label_->setPosition(kLabelInset, kLabelTop);
    addChild(label_);
}

engine::text::Style QuestionButton::labelStyle(unsigned color) const {
    return boardLabelStyle(kLabelSize, color, labelWidth_);
}

void QuestionButton::changeColorToBlack() { label_->setStyle(labelStyle(kBlack)); }

}  // namespace objects
