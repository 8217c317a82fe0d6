#pragma once
#include <string>

#include "engine/display/Container.hpp"
#include "engine/display/Texture.hpp"

namespace engine {

class Image;
class TextField;

// A push button: up, down and disabled looks, an optional label, "triggered" when a touch that
// began on it ends inside it. A touch on any of its children is a touch on the button.
// "triggered" does not bubble: listen on the button itself. Its "touch" listeners still get every
// touch phase (bubbling) before the button acts on it.
// Children: the body image (the up or down texture), then the label (made on first use, a text
// field the size of the up texture), then whatever the caller adds.
// Without a down texture a pressed button is drawn at 0.9 about its centre; a disabled one is
// drawn at half its alpha. Neither changes its scale, alpha or bounds.
class Button : public Container {
public:
    explicit Button(TexturePtr upState, const std::string& text = "", TexturePtr downState = nullptr);

    void setUpState(TexturePtr t);     // swaps the picture; keeps the size rule of the texture
    void setDownState(TexturePtr t);
    const TexturePtr& upState() const { return up_; }
    const TexturePtr& downState() const { return down_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);  // a disabled button takes no touches and looks dimmed

    const std::string& text() const;  // empty while there is no label
    void setText(const std::string& s);
    TextField* textField() const { return label_.get(); }  // null until a label is made
    // Label style (the default is a bold sans-serif, size 12, black, centred on the button).
    void setFontName(const std::string& name);
    void setFontSize(double size);
    void setFontColor(unsigned rgb);
    void setFontBold(bool bold);

    bool pressed() const { return pressed_; }

    DisplayObject* hitTest(Point local) override;
    void handleTouch(Event& touch) override;
    void render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) override;
    Rect localBounds() const override;

private:
    void refreshLook();
    TextField* ensureLabel();
    bool touchInside(const Event& touch) const;  // touch.x/y in stage coordinates
    TexturePtr up_, down_;
    std::shared_ptr<Image> body_;
    std::shared_ptr<TextField> label_;
    bool enabled_ = true;
    bool pressed_ = false;
    bool trackingTouch_ = false;
};

}  // namespace engine
