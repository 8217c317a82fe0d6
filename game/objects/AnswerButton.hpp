#pragma once
#include <memory>
#include <string>

#include "engine/display/TextBlock.hpp"
#include "game/objects/SelectableButton.hpp"

namespace objects {

// An answer board: a push button with a centred, word-wrapped Arabic label, a right-answer
// flag and a selected look. The label sits 25 units in from each side and 17 below the top,
// as part of the board, so it follows the board when the board is moved or scaled.
class AnswerButton : public SelectableButton {
public:
    // The packaged Arabic font (relative to the asset folder) and the family it is registered as.
    static constexpr const char* fontMergeBold = "fonts/AraAlmBon.otf";
    static constexpr const char* fontFamily = "Ara Alm Bon";
    // The label when none is given ("empty").
    static constexpr const char* placeholderLabel = "فارغ";

    explicit AnswerButton(const std::string& text = "",
                          const std::string& arabicLabel = placeholderLabel,
                          engine::TexturePtr downState = nullptr, const std::string& name = "",
                          engine::TexturePtr selectedTxture = nullptr,
                          engine::TexturePtr normalTxture = nullptr, bool isCorrect = false);

    bool isCorrect() const { return isCorrect_; }
    void setIsCorrect(bool v) { isCorrect_ = v; }

    // The label again at textSize (8), in black.
    void changeColorToBlack();
    // The label again at txtSize, in black; textSize itself stays as it is.
    void changeFontSize(double txtSize);

    const std::string& arabicLabel() const { return arabicLabel_; }
    engine::TextBlock* label() const { return label_.get(); }
    double textSize() const { return textSize_; }

    double answerNumber = 0;

private:
    engine::text::Style labelStyle(double size, unsigned color) const;
    void formatLabel(double size, unsigned color);

    std::string arabicLabel_;
    double textSize_ = 8;
    double labelWidth_ = 0;
    bool isCorrect_ = false;
    std::shared_ptr<engine::TextBlock> label_;
};

// The look of every board's Arabic label (answer and question boards alike): the packaged face,
// not bold, centred, right to left, lines a unit tighter, wrapped at the board's inner width.
engine::text::Style boardLabelStyle(double size, unsigned color, double wrapWidth);

}  // namespace objects
