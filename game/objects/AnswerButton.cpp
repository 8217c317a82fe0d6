/*
 * Builds an answer board from a push button and one text block added as its child. The constructor
 * fixes the label's wrap width from the normal picture; after that each restyling goes through
 * formatLabel, which builds a whole new style from that width and the given size and colour. The
 * style itself comes from boardLabelStyle, so other boards can share it.
 */
#include "game/objects/AnswerButton.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace objects {

namespace {
constexpr double kLabelInset = 25;   // from the board's left and right edges
constexpr double kLabelTop = 17;     // first line below the board's top
constexpr double kLabelLeading = -1;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kBlack = 0x000000;
}  // namespace

AnswerButton::AnswerButton(const std::string& text, const std::string& arabicLabel,
                           engine::TexturePtr downState, const std::string& name,
                           engine::TexturePtr selectedTxture, engine::TexturePtr normalTxture,
                           bool isCorrect)
    : SelectableButton("AnswerButton", std::move(normalTxture), text, std::move(downState),
                       std::move(selectedTxture)),
      arabicLabel_(arabicLabel),
      isCorrect_(isCorrect) {
    setName(name);
    // normalTxture was moved into the base above, so the picture is read back through
    // normalTexture().
    if (!normalTexture()) engine::log("AnswerButton " + name + ": no texture");
    // The board's own picture sets the label's box, not whatever label it may grow later.
    const double boardWidth = normalTexture() ? normalTexture()->width() : 0;
    // A board 120 wide leaves 120 - 50 = 70 for text; with no texture, 0 - 50 is raised to 0.
    labelWidth_ = std::max(0.0, boardWidth - 2 * kLabelInset);
    label_ = std::make_shared<engine::TextBlock>(arabicLabel_, labelStyle(textSize_, kWhite));
    label_->setPosition(kLabelInset, kLabelTop);
    addChild(label_);
}

engine::text::Style boardLabelStyle(double size, unsigned color, double wrapWidth) {
    engine::text::Style s;
    s.family = AnswerButton::fontFamily;
    s.bold = false;
    s.size = size;
    s.color = color;
    s.align = engine::text::Align::Center;
    s.direction = engine::text::Direction::RightToLeft;
    s.leading = kLabelLeading;
    s.wrapWidth = wrapWidth;
    return s;
}

engine::text::Style AnswerButton::labelStyle(double size, unsigned color) const {
    return boardLabelStyle(size, color, labelWidth_);
}

void AnswerButton::formatLabel(double size, unsigned color) { label_->setStyle(labelStyle(size, color)); }

void AnswerButton::changeColorToBlack() { formatLabel(textSize_, kBlack); }

// textSize_ is left alone, so changeFontSize(12) followed by changeColorToBlack() draws at 8
// again.
void AnswerButton::changeFontSize(double txtSize) { formatLabel(txtSize, kBlack); }

}  // namespace objects
