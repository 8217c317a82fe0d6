#pragma once
#include <memory>
#include <string>

#include "engine/display/Button.hpp"
#include "engine/display/TextBlock.hpp"

namespace objects {

// A piece of the picture puzzles: a push button in one of four shapes with a black Arabic label
// laid out once, in a box that depends on the shape, and a crossed-out look for a wrong try.
// It holds looks only; its screen decides what a tap means.
class PuzzleWhiteButton : public engine::Button {
public:
    // The packaged Arabic font (relative to the asset folder) and the family it is registered as.
    static constexpr const char* fontMergeBold = "fonts/AraAlmBon.otf";
    static constexpr const char* fontFamily = "Ara Alm Bon";
    // The label when none is given ("empty").
    static constexpr const char* placeholderLabel = "فارغ";
    static constexpr double kTextSize = 11;

    // The label's box on the piece: its left edge, its top and its wrap width.
    struct LabelBox {
        double x, y, width;
    };
    // For shape 1..4 on a piece of w x h; any other shape gets (0, 0) and the width w.
    static LabelBox labelBox(int pieceId, double w, double h);

    // `downState` is the texture the piece shows at rest (despite its name), `selectedState` the
    // one shown while a touch is held on it, `xedState` the crossed-out one.
    explicit PuzzleWhiteButton(const std::string& text = "", const std::string& arabicLabel = placeholderLabel,
                               engine::TexturePtr downState = nullptr, engine::TexturePtr selectedState = nullptr,
                               engine::TexturePtr xedState = nullptr, const std::string& name = "",
                               int pieceId = 1);

    // The label in the same box at another size; textSize keeps its value.
    void setFontSize(double fontSize);
    // The crossed-out texture becomes the up texture. Handlers and touchability stay as they
    // are: the screen takes those away itself.
    void setXed();

    bool isSelected() const { return selected; }
    int pieceID() const { return pieceID_; }
    double textSize() const { return textSize_; }
    const std::string& arabicLabel() const { return arabicLabel_; }
    engine::TextBlock* description() const { return description_.get(); }
    const engine::TexturePtr& xedState() const { return xedState_; }

    bool selected = false;
    double answerNumber = 0;
    double initialX = 0, initialY = 0;

private:
    void drawLabel();

    int pieceID_;
    engine::TexturePtr xedState_;
    std::string arabicLabel_;
    double textSize_ = kTextSize;
    std::shared_ptr<engine::TextBlock> description_;
};

}  // namespace objects
