#pragma once
#include <string>

#include "engine/display/Button.hpp"

namespace objects {

// A push button with a selected look besides its normal one (the up texture it was made with):
// the map's level buttons, the answer boards and the matching circles.
class SelectableButton : public engine::Button {
public:
    // True: the selected texture becomes the up texture; false: the normal one again. A missing
    // picture is logged and the button keeps the one it shows (it would lose its area).
    void setSelectedState(bool condition);
    bool isSelected() const { return selected_; }

protected:
    // `kind` names the widget in the log.
    SelectableButton(const char* kind, engine::TexturePtr upState, const std::string& text,
                     engine::TexturePtr downState, engine::TexturePtr selectedState);
    const engine::TexturePtr& normalTexture() const { return normalTexture_; }
    // How the log names this button (its display name unless a widget says otherwise).
    virtual std::string logName() const { return name(); }

private:
    const char* kind_;
    engine::TexturePtr normalTexture_, selectedTexture_;
    bool selected_ = false;
};

}  // namespace objects
