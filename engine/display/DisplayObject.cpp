#include "engine/display/DisplayObject.hpp"

#include <cmath>
#include <vector>

#include "engine/display/Container.hpp"
#include "engine/display/Stage.hpp"

namespace engine {

DisplayObject::DisplayObject() = default;

// A child is never destroyed while its parent holds it, and a container clears its children's
// links when it goes, so there is nothing to unhook here.
DisplayObject::~DisplayObject() = default;

void DisplayObject::setAlpha(double v) {
    if (std::isnan(v)) v = 0;
    alpha_ = std::clamp(v, 0.0, 1.0);
}

double DisplayObject::width() const { return bounds().width; }
double DisplayObject::height() const { return bounds().height; }

// Scales so that the current bounds get the asked size. The size is taken as proportional to the
// scale, which is exact unless the object is rotated.
void DisplayObject::setWidth(double w) {
    if (scaleX_ == 0) setScaleX(1);
    double actual = width() / std::abs(scaleX_);
    if (actual > 0 && std::isfinite(actual)) setScaleX(std::copysign(w / actual, scaleX_));
}

void DisplayObject::setHeight(double h) {
    if (scaleY_ == 0) setScaleY(1);
    double actual = height() / std::abs(scaleY_);
    if (actual > 0 && std::isfinite(actual)) setScaleY(std::copysign(h / actual, scaleY_));
}

double DisplayObject::getProp(Prop p) const {
    switch (p) {
    case Prop::X: return x_;
    case Prop::Y: return y_;
    case Prop::ScaleX: return scaleX_;
    case Prop::ScaleY: return scaleY_;
    case Prop::Alpha: return alpha_;
    case Prop::Rotation: return rotation_;
    case Prop::PivotX: return pivotX_;
    case Prop::PivotY: return pivotY_;
    case Prop::Width: return width();
    case Prop::Height: return height();
    }
    return 0;
}

void DisplayObject::setProp(Prop p, double v) {
    switch (p) {
    case Prop::X: setX(v); break;
    case Prop::Y: setY(v); break;
    case Prop::ScaleX: setScaleX(v); break;
    case Prop::ScaleY: setScaleY(v); break;
    case Prop::Alpha: setAlpha(v); break;
    case Prop::Rotation: setRotation(v); break;
    case Prop::PivotX: setPivotX(v); break;
    case Prop::PivotY: setPivotY(v); break;
    case Prop::Width: setWidth(v); break;
    case Prop::Height: setHeight(v); break;
    }
}

Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void DisplayObject::computeLocalMatrix() const {
    double cs = 1, sn = 0;
    if (rotation_ != 0) {
        cs = std::cos(rotation_);
        sn = std::sin(rotation_);
    }
    Matrix m;
    m.a = scaleX_ * cs;
    m.b = scaleX_ * sn;
    m.c = -scaleY_ * sn;
    m.d = scaleY_ * cs;
    m.tx = x_ - (pivotX_ * m.a + pivotY_ * m.c);
    m.ty = y_ - (pivotX_ * m.b + pivotY_ * m.d);
    local_ = m;
    localDirty_ = false;
    toScreenStale_ = true;
}

void DisplayObject::refreshToScreen(const Matrix& parentToScreen, std::uint64_t parentVersion) const {
    if (localDirty_) computeLocalMatrix();
    if (toScreenStale_ || !sameBits(parentToScreen, toScreenParent_)) {
        toScreen_ = local_.then(parentToScreen);
        toScreenParent_ = parentToScreen;
        toScreenStale_ = false;
        toScreenVersion_ = ++lastToScreenVersion_;
    }
    // Found right under this version: until the parent's matrix is made anew, it still is.
    parentVersion_ = parentVersion;
}

namespace {
// This object's space to the root's (the root's own transform included).
Matrix toRoot(const DisplayObject* o) {
    Matrix m;
    for (; o; o = o->parent()) m = m.then(o->localMatrix());
    return m;
}
}  // namespace

Matrix DisplayObject::transformTo(const DisplayObject* target) const {
    if (target == this) return {};
    // Fast path: the target is an ancestor (or null: all the way up).
    Matrix m;
    const DisplayObject* o = this;
    for (; o && o != target; o = o->parent_) m = m.then(o->localMatrix());
    if (o == target) return m;
    // Otherwise through the root: this -> root -> target.
    Matrix inv;
    if (!toRoot(target).invert(inv)) {
        // The target has no area (scale 0): every point collapses.
        return {0, 0, 0, 0, 0, 0};
    }
    return m.then(inv);
}

Point DisplayObject::localToGlobal(Point p) const { return transformTo(nullptr).apply(p.x, p.y); }

Point DisplayObject::globalToLocal(Point p) const {
    Matrix inv;
    if (!transformTo(nullptr).invert(inv)) return {0, 0};
    return inv.apply(p.x, p.y);
}

Rect DisplayObject::boundsIn(const DisplayObject* target) const {
    // An object without content is a point at its origin.
    return transformRect(localBounds(), transformTo(target));
}

Rect DisplayObject::bounds() const { return boundsIn(parent_); }

DisplayObject* DisplayObject::hitTest(Point local) {
    if (!visible_ || !touchable_) return nullptr;
    Rect r = localBounds();
    return r.contains(local.x, local.y) ? this : nullptr;
}

void DisplayObject::dispatchEvent(Event& e) {
    // Handlers may remove this object (or its ancestors) from the list: hold them while we run.
    std::shared_ptr<DisplayObject> self = weak_from_this().lock();
    if (!e.target) e.target = this;
    if (!e.bubbles) {
        invokeListeners(e);
        return;
    }
    // The bubbling chain is fixed before any handler runs.
    std::vector<DisplayObject*> chain;
    std::vector<std::shared_ptr<DisplayObject>> keep;
    for (DisplayObject* o = this; o; o = o->parent_) {
        chain.push_back(o);
        if (o != this) {
            if (auto sp = o->weak_from_this().lock()) keep.push_back(std::move(sp));
        }
    }
    for (DisplayObject* o : chain) {
        o->invokeListeners(e);
        if (e.stopped) break;
    }
}

void DisplayObject::handleTouch(Event& touch) { dispatchEvent(touch); }

}  // namespace engine
