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
    // Moving from a container on the stage sends "removedFromStage" first. Re-adding a child of
    // this container only changes its place (no events). The index is clamped to the top.
    // Adding this container's own ancestor (or itself) or a stage is refused and logged.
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

    // The union of every child's bounds (hidden ones too), as they are now; without children,
    // a point at the origin.
    Rect boundsIn(const DisplayObject* target) const override;
    DisplayObject* hitTest(Point local) override;
    void render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) override;

    // Dispatches an event (never bubbling) to this object and every descendant that listens for
    // it. The listeners are found before the first one runs; objects destroyed meanwhile are
    // skipped.
    void broadcastEvent(Event& e);

    // Goes up when a change of any container's children (order included) adds, takes off or
    // moves a subtree that holds an "enterFrame" listener: other changes leave the order of
    // those listeners as it was.
    static std::uint64_t enterFrameTreeVersion() { return enterFrameTreeVersion_; }

protected:
    // An object that listens for an event, found by a walk of the tree.
    struct Listening {
        DisplayObject* raw;
        std::weak_ptr<DisplayObject> weak;
        bool owned;  // held by a shared_ptr when found
        DisplayObject* lock(std::shared_ptr<DisplayObject>& keep) const;  // null once destroyed
    };
    // Pre-order (an object before its children, children bottom first).
    static void collect(DisplayObject* root, const std::string& type, std::vector<Listening>& out);

private:
    // Sends addedToStage / removedFromStage to root and its descendants that are on the stage
    // when their turn comes.
    void dispatchToStaged(DisplayObject* root, const char* type);
    // Unlinks a child with no events.
    void detach(DisplayObject* child);
    std::vector<DisplayObjectPtr> children_;

    // For enterFrameTreeVersion: counts a change of children that moved this subtree.
    static void noteMoved(DisplayObject* subtree);
    inline static std::uint64_t enterFrameTreeVersion_ = 0;
};

using ContainerPtr = std::shared_ptr<Container>;

}  // namespace engine
