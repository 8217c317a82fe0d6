/*
 * Turns touches into a pressed look and a "triggered" event. hitTest() claims touches on the
 * children for the button, handleTouch() updates the pressed and tracking flags phase by phase,
 * and refreshLook() then picks the texture. render() adds the looks that have no texture: the
 * shrunken press and the dimmed disabled state.
 */
#include "engine/display/Button.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/TextField.hpp"

namespace engine {

namespace {
constexpr double kPressedScale = 0.9;   // the default pressed look, when there is no down texture
constexpr double kDisabledAlpha = 0.5;  // the disabled look
}  // namespace

Button::Button(TexturePtr upState, const std::string& text, TexturePtr downState)
    : up_(std::move(upState)), down_(std::move(downState)) {
    body_ = std::make_shared<Image>(up_);
    addChild(body_);
    if (!text.empty()) setText(text);
}

TextField* Button::ensureLabel() {
    if (!label_) {
        double w = up_ ? up_->width() : 0, h = up_ ? up_->height() : 0;
        label_ = std::make_shared<TextField>(w, h, "", "Arial", 12, 0x000000, true);
        addChild(label_);
    }
    return label_.get();
}

void Button::setUpState(TexturePtr t) {
    up_ = std::move(t);
    if (label_) label_->setBoxSize(up_ ? up_->width() : 0, up_ ? up_->height() : 0);
    refreshLook();
}

void Button::setDownState(TexturePtr t) {
    down_ = std::move(t);
    refreshLook();
}

void Button::setEnabled(bool on) {
    enabled_ = on;
    // Forgets a touch in progress, so enabling the button again before the finger lifts does not
    // let that touch trigger it.
    if (!on) {
        pressed_ = false;
        trackingTouch_ = false;
    }
    refreshLook();
}

const std::string& Button::text() const {
    static const std::string none;
    return label_ ? label_->text() : none;
}

void Button::setText(const std::string& s) {
    // Clearing the text of a button without a label must not create one.
    if (!label_ && s.empty()) return;
    ensureLabel()->setText(s);
}

void Button::setFontName(const std::string& name) { ensureLabel()->setFontName(name); }
void Button::setFontSize(double size) { ensureLabel()->setFontSize(size); }
void Button::setFontColor(unsigned rgb) { ensureLabel()->setColor(rgb); }
void Button::setFontBold(bool bold) { ensureLabel()->setBold(bold); }

void Button::refreshLook() { body_->setTexture(pressed_ && down_ ? down_ : up_); }

Rect Button::localBounds() const { return boundsIn(this); }

DisplayObject* Button::hitTest(Point local) {
    if (!enabled_ || !visible() || !touchable()) return nullptr;
    return Container::hitTest(local) ? this : nullptr;
}

// Tests the box around all children, so gaps between them count as inside. A button scaled to 0
// has no inverse matrix and contains nothing.
bool Button::touchInside(const Event& touch) const {
    Matrix inv;
    if (!transformTo(nullptr).invert(inv)) return false;
    Point p = inv.apply(touch.x, touch.y);
    return boundsIn(this).contains(p.x, p.y);
}

void Button::handleTouch(Event& touch) {
    std::shared_ptr<DisplayObject> self = weak_from_this().lock();  // a handler may remove us
    DisplayObject::handleTouch(touch);  // "touch" listeners see it first
    // Asked after the listeners ran, so one that disables the button stops this very touch.
    if (!enabled_) return;
    bool fire = false;
    switch (touch.phase) {
    case TouchPhase::Began:
        trackingTouch_ = true;
        pressed_ = true;
        break;
    case TouchPhase::Moved:
        // Sliding off lifts the button and sliding back presses it again; tracking goes on until
        // the touch ends.
        if (trackingTouch_) pressed_ = touchInside(touch);
        break;
    case TouchPhase::Ended:
        if (trackingTouch_) fire = touchInside(touch);
        trackingTouch_ = false;
        pressed_ = false;
        break;
    }
    refreshLook();
    // Comes last, so the handler finds the button already released and may change its state
    // without being overwritten here.
    if (fire) {
        Event t(events::kTriggered);
        dispatchEvent(t);
    }
}

void Button::render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) {
    if (!visible()) return;
    // Container::render multiplies in the button's own alpha: at 0.8 under a parent of 1, a
    // disabled button draws at 0.4.
    const double alpha = enabled_ ? parentAlpha : parentAlpha * kDisabledAlpha;
    if (pressed_ && !down_) {
        // Drawn smaller about the centre; the button's own scale and bounds stay as they are.
        Rect b = boundsIn(this);
        double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
        // The offset keeps the centre fixed. With x from 0 to 100, cx is 50 and the offset 5, so
        // the edges land on 5 and 95 and the centre stays at 50.
        Matrix shrink{kPressedScale, 0, 0, kPressedScale, cx * (1 - kPressedScale),
                      cy * (1 - kPressedScale)};
        Container::render(ctx, shrink.then(toScreen), alpha);
        return;
    }
    Container::render(ctx, toScreen, alpha);
}

}  // namespace engine
