#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/display/Container.hpp"
#include "engine/display/TextBlock.hpp"

namespace objects {

// A block of Arabic text for questions and topic lines: shaped right to left in the packaged
// Arabic font, wrapped at word boundaries within a width, lines one unit closer than the font's
// own spacing. Hosts place it by its top-left corner; its height is that of its laid-out lines.
class ArabicTextField : public engine::Container {
public:
    // The packaged Arabic font (relative to the asset folder) and the family it is registered as.
    static constexpr const char* fontMergeBold = "fonts/AraAlmBon.otf";
    static constexpr const char* fontFamily = "Ara Alm Bon";
    static constexpr double kLeading = -1;

    // Size 30, near black (0x111111), 280 wide, right-aligned: every host resizes it at once.
    explicit ArabicTextField(const std::string& label = "");

    // New size, wrap width, alignment ("right", "left", "center"; anything else reads as
    // "right") and colour; leading, wrapping and text stay.
    void setSize(double val, double width, const std::string& align = "right",
                 std::uint32_t color = 0);
    void setText(const std::string& text);
    void setWidth(double newWidth);

    double textSize() const { return textSize_; }
    const std::string& text() const { return description_->text(); }
    engine::TextBlock* description() const { return description_.get(); }

private:
    double textSize_ = 30;
    std::shared_ptr<engine::TextBlock> description_;
};

}  // namespace objects
