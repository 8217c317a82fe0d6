/*
 * Builds a puzzle piece from a button and a text block. The constructor stores the shape number,
 * the crossed-out texture and the label text before drawLabel reads them to choose a box and add
 * the label as a child. Later calls change only the label's style or the up texture.
 */
#include "game/objects/PuzzleWhiteButton.hpp"

#include "engine/core/Log.hpp"
#include "game/objects/AnswerButton.hpp"

namespace objects {

namespace {
constexpr unsigned kBlack = 0x000000;
}  // namespace

// A piece of 120 x 200 gets its label at (0, 100) with width 120 for shape 1, and at (30, 50) with
// width 60 for shape 2.
PuzzleWhiteButton::LabelBox PuzzleWhiteButton::labelBox(int pieceId, double w, double h) {
    switch (pieceId) {
        case 1: return {0, h / 2, w};          // from the piece's vertical middle down
        case 2: return {w / 4, 50, w / 2};     // the middle half
        case 3: return {0, 40, w};
        case 4: return {-10, 40, w};           // 10 units left of the piece's left edge
        default: return {0, 0, w};
    }
}

PuzzleWhiteButton::PuzzleWhiteButton(const std::string& text, const std::string& arabicLabel,
                                     engine::TexturePtr downState, engine::TexturePtr selectedState,
                                     engine::TexturePtr xedState, const std::string& name, int pieceId)
    : Button(std::move(downState), text, std::move(selectedState)),
      pieceID_(pieceId),
      xedState_(std::move(xedState)),
      arabicLabel_(arabicLabel) {
    setName(name);
    if (!upState()) engine::log("PuzzleWhiteButton " + name + ": no texture");
    drawLabel();
}

void PuzzleWhiteButton::drawLabel() {
    // The box follows the piece's size as built, that is its up texture's.
    const double w = upState() ? upState()->width() : 0;
    const double h = upState() ? upState()->height() : 0;
    const LabelBox box = labelBox(pieceID_, w, h);
    description_ = std::make_shared<engine::TextBlock>(arabicLabel_, boardLabelStyle(textSize_, kBlack, box.width));
    description_->setPosition(box.x, box.y);
    addChild(description_);
}

void PuzzleWhiteButton::setFontSize(double fontSize) {
    // Starts from the current style, so whatever else boardLabelStyle set carries over to the new
    // size.
    engine::text::Style s = description_->style();
    s.size = fontSize;
    s.color = kBlack;
    description_->setStyle(s);
}

void PuzzleWhiteButton::setXed() {
    if (!xedState_) {
        engine::log("PuzzleWhiteButton " + name() + ": no crossed-out texture");
        return;
    }
    setUpState(xedState_);
}

}  // namespace objects
