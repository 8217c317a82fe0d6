#pragma once
#include <vector>

#include "engine/display/DisplayObject.hpp"

namespace engine {

// A display object that owns an ordered list of children (first = bottom).
class Container : public DisplayObject {
public:
    ~Container() override;

    // Adds on top. An object already elsewhere is moved. "addedToStage" is dispatched to the child
    // and all its descendants inside this call when this container is on the stage.
    void addChild(const DisplayObjectPtr& child);
    void addChildAt(const DisplayObjectPtr& child, size_t index);
    void removeChild(const DisplayObjectPtr& child);
    void removeChild(DisplayObject* child);
    void removeChildAt(size_t index);
    void removeChildren();

    size_t numChildren() const { return children_.size(); }
    DisplayObjectPtr childAt(size_t index) const;
    int childIndex(const DisplayObject* child) const;  // -1 when not a child
    bool contains(const DisplayObject* obj) const;     // itself or a descendant
    // The first child with that name, or null.
    DisplayObjectPtr getChildByName(const std::string& name) const;
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    Rect boundsIn(const DisplayObject* target) const override;
    DisplayObject* hitTest(Point local) override;
    void render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) override;

    // Dispatches an event to this object and every descendant (used for addedToStage,
    // removedFromStage and enterFrame).
    void broadcastEvent(Event& e);

private:
    std::vector<DisplayObjectPtr> children_;
};

using ContainerPtr = std::shared_ptr<Container>;

}  // namespace engine
