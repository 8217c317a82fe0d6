#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/display/Geometry.hpp"

namespace engine {

class Container;
class Stage;
class RenderContext;

// Animatable numeric properties (what tweens and timelines drive).
enum class Prop { X, Y, ScaleX, ScaleY, Alpha, Rotation, PivotX, PivotY, Width, Height };

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    // Position, pivot, scale, rotation (radians about the pivot, positive = clockwise).
    double x() const { return x_; }
    double y() const { return y_; }
    double pivotX() const { return pivotX_; }
    double pivotY() const { return pivotY_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    bool touchable() const { return touchable_; }
    const std::string& name() const { return name_; }

    void setX(double v) { x_ = v; localDirty_ = true; }
    void setY(double v) { y_ = v; localDirty_ = true; }
    void setPosition(double px, double py) { x_ = px; y_ = py; localDirty_ = true; }
    void setPivotX(double v) { pivotX_ = v; localDirty_ = true; }
    void setPivotY(double v) { pivotY_ = v; localDirty_ = true; }
    void setPivot(double px, double py) { pivotX_ = px; pivotY_ = py; localDirty_ = true; }
    void setScaleX(double v) { scaleX_ = v; localDirty_ = true; }
    void setScaleY(double v) { scaleY_ = v; localDirty_ = true; }
    void setScale(double v) { scaleX_ = scaleY_ = v; localDirty_ = true; }
    void setRotation(double radians) { rotation_ = radians; localDirty_ = true; }
    void setAlpha(double v);  // clamped to [0, 1]
    void setVisible(bool v) { visible_ = v; }
    void setTouchable(bool v) { touchable_ = v; }
    void setName(std::string n) { name_ = std::move(n); }

    // Size of the bounds in the parent's space, as the object is now.
    double width() const;
    double height() const;
    // Setting a size scales the object so that its bounds get that size.
    void setWidth(double w);
    void setHeight(double h);

    double getProp(Prop p) const;
    void setProp(Prop p, double v);

    Container* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;
    bool onStage() const { return stage() != nullptr; }
    void removeFromParent();

    // Own transform: pivot, scale, rotate, then translate.
    Matrix localMatrix() const {
        if (localDirty_) computeLocalMatrix();
        return local_;
    }
    // Transform from this object's space to the space of `target` (null = the stage / root).
    Matrix transformTo(const DisplayObject* target) const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;

    // Bounds in the space of `target` (null = root), union of what is drawn, as it is now.
    virtual Rect boundsIn(const DisplayObject* target) const;
    Rect bounds() const;  // in the parent's space

    // The topmost visible, touchable object under a point in this object's space, or null.
    virtual DisplayObject* hitTest(Point local);

    // Draws itself; containers draw their children.
    virtual void render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) {}

    // Dispatches to this object and, for bubbling events, up the parent chain.
    void dispatchEvent(Event& e) override;

    // Called by the touch system (Stage) on the object a touch resolved to.
    virtual void handleTouch(Event& touch);

    // Bounds of the untransformed content in its own space (empty for a plain object).
    virtual Rect localBounds() const { return {}; }

protected:
    // The version of m when it is this object's own matrix to the output (as the walk gives it
    // to render), else 0: a new version for each new value, never the same for two objects.
    std::uint64_t versionOf(const Matrix& m) const { return &m == &toScreen_ ? toScreenVersion_ : 0; }
    friend class Container;
    friend class Stage;
    virtual void setParent(Container* p) { parent_ = p; }

private:
    void computeLocalMatrix() const;
    // This object's matrix to the output, drawn under a parent's toScreen: the last product is
    // kept, and given again while neither this object's matrix nor the parent's has changed
    // (most objects stand still, and the product is most of what walking to one costs).
    // parentVersion is the version of the parent's matrix when it is the parent's own toScreen_
    // (0 when not known): while it is the one this product was made under, nothing is compared.
    const Matrix& toScreenUnder(const Matrix& parentToScreen, std::uint64_t parentVersion) const {
        if (localDirty_ | toScreenStale_ | (parentVersion != parentVersion_) | (parentVersion == 0)) [[unlikely]]
            refreshToScreen(parentToScreen, parentVersion);
        return toScreen_;
    }
    void refreshToScreen(const Matrix& parentToScreen, std::uint64_t parentVersion) const;

    // What the draw walk reads of every object comes first, next to the bases' fields, so that
    // passing over a standing object touches as few cache lines as can be.
    bool visible_ = true, touchable_ = true;
    // Set by every write of the seven fields below: local_ is worked out again when next asked
    // for, as most objects do not move in a frame (their sine and cosine are the costly part).
    mutable bool localDirty_ = true;
    mutable bool toScreenStale_ = true;  // local_ changed since toScreen_ was worked out
    // The parent matrix's version when toScreen_ was last found right under it (0: unknown).
    mutable std::uint64_t parentVersion_ = 0;
    double alpha_ = 1;
    // A new number from one counter each time toScreen_ is worked out anew, so a version names
    // one value of one object's matrix and no other object's.
    mutable std::uint64_t toScreenVersion_ = 0;
    mutable Matrix toScreen_;
    mutable Matrix local_;  // localMatrix() as last worked out
    double x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    mutable Matrix toScreenParent_;  // the parent's matrix toScreen_ was made under
    std::string name_;
    Container* parent_ = nullptr;  // non-owning
    inline static std::uint64_t lastToScreenVersion_ = 0;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace engine
