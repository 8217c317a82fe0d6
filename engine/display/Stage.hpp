#pragma once
#include "engine/display/Container.hpp"

namespace engine {

// The root of the display list. Owns touch tracking and the per-frame broadcast.
class Stage : public Container {
public:
    Stage(double width = 320, double height = 480);

    double stageWidth() const { return w_; }
    double stageHeight() const { return h_; }
    void setStageSize(double w, double h) { w_ = w; h_ = h; }

    // A touch at stage coordinates. Began hit-tests and remembers the target (weakly); Moved and
    // Ended go to that same target, through its handleTouch, as a bubbling "touch" event. One
    // touch at a time: a Began while one is held first ends that one at the new point.
    // Returns the object that took the touch (null if none); a handler may have destroyed it by
    // the time this returns, so compare it, don't call it.
    DisplayObject* touch(TouchPhase phase, double x, double y);
    // A tap = Began then Ended at one point.
    DisplayObject* tap(double x, double y);

    // "enterFrame" to every object on the stage that listens for it: the listeners are found
    // first; one taken off the stage by an earlier handler of this frame is skipped.
    void broadcastEnterFrame();

    // The topmost visible object with that display name (depth-first, top first), or null.
    DisplayObject* findByName(const std::string& name);
    // The topmost visible text field, text block or button label showing exactly this text.
    DisplayObject* findByText(const std::string& text);

    // Draws the tree (nothing is cleared first) and flushes the context.
    void renderAll(RenderContext& ctx);

private:
    double w_, h_;
    std::weak_ptr<DisplayObject> touchTarget_;
    void dispatchEnterFrame(const std::vector<Listening>& list);
    // The "enterFrame" listeners as the last walk found them, and the versions it was made from
    // (enterFrameTreeVersion, listenerVersion): most frames change neither. Walked in place: a
    // broadcast started by one of its handlers makes a list of its own.
    std::vector<Listening> enterFrame_;
    bool enterFrameFound_ = false;
    bool broadcasting_ = false;
    std::uint64_t enterFrameTree_ = 0, enterFrameListeners_ = 0;
};

}  // namespace engine
