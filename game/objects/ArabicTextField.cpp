/*
 * Wraps one text block whose Arabic style is set up in the constructor. Later calls alter that
 * block in place, so description() hands out the same object for the field's whole life.
 */
#include "game/objects/ArabicTextField.hpp"

#include "engine/core/Log.hpp"

namespace objects {

namespace {

// The match is exact, so "Right" is logged and falls back like any unknown name.
engine::text::Align alignOf(const std::string& name) {
    if (name == "right") return engine::text::Align::Right;
    if (name == "left") return engine::text::Align::Left;
    if (name == "center") return engine::text::Align::Center;
    engine::log("ArabicTextField: alignment \"" + name + "\" read as right");
    return engine::text::Align::Right;
}

}  // namespace

ArabicTextField::ArabicTextField(const std::string& label) {
    engine::text::Style s = engine::TextBlock::defaultStyle();
    s.family = fontFamily;
    s.bold = false;
    s.size = textSize_;
    s.color = 0x111111;
    s.wrapWidth = 280;
    s.leading = kLeading;
    s.align = engine::text::Align::Right;
    s.direction = engine::text::Direction::RightToLeft;
    description_ = std::make_shared<engine::TextBlock>(label, s);
    addChild(description_);
}

void ArabicTextField::setSize(double val, double width, const std::string& align,
                              std::uint32_t color) {
    // Starts from the block's current style, so family and direction carry over.
    engine::text::Style s = description_->style();
    textSize_ = val;
    s.size = val;
    // Drops anything above the low 24 bits: 0xFF111111 becomes 0x111111.
    s.color = color & 0xFFFFFF;
    s.wrapWidth = width;
    s.align = alignOf(align);
    description_->setStyle(s);
}

void ArabicTextField::setText(const std::string& text) { description_->setText(text); }

void ArabicTextField::setWidth(double newWidth) { description_->setWrapWidth(newWidth); }

}  // namespace objects
