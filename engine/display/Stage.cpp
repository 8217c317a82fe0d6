/*
 * Routes touches, broadcasts the frame event and searches the tree, all from its root. A Began
 * picks a target that is held weakly, and the later phases go to that target without another hit
 * test. The frame broadcast walks a cached listener list, collected again when either of two
 * version counters has moved. Lookups by name and by text share one top-first search.
 */
#include "engine/display/Stage.hpp"

#include "engine/display/Button.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/display/TextBlock.hpp"
#include "engine/display/TextField.hpp"

namespace engine {

Stage::Stage(double width, double height) : w_(width), h_(height) {}

DisplayObject* Stage::touch(TouchPhase phase, double x, double y) {
    std::shared_ptr<DisplayObject> target;
    if (phase == TouchPhase::Began) {
        // One touch at a time: a new one ends the one still held, at the new point.
        if (!touchTarget_.expired()) touch(TouchPhase::Ended, x, y);
        // The hit test wants local coordinates, so the point goes through the inverse of the
        // stage's own matrix. A matrix with no inverse hits nothing.
        Matrix inv;
        DisplayObject* hit = nullptr;
        if (visible() && touchable() && localMatrix().invert(inv)) hit = hitTest(inv.apply(x, y));
        if (!hit) return nullptr;
        target = hit->weak_from_this().lock();
        if (!target) return nullptr;  // only objects held by a container can take touches
        // Stored before the handler runs, so a Began sent from inside that handler finds this
        // touch held and ends it first.
        touchTarget_ = target;
    } else {
        target = touchTarget_.lock();
        if (!target) {
            touchTarget_.reset();
            return nullptr;
        }
        // Let go before the dispatch, so a Began from the Ended handler does not end this touch
        // twice. The local shared pointer keeps the object alive until the handler returns.
        if (phase == TouchPhase::Ended) touchTarget_.reset();
    }
    Event e(events::kTouch, true);
    e.phase = phase;
    e.x = x;
    e.y = y;
    target->handleTouch(e);
    return target.get();
}

DisplayObject* Stage::tap(double x, double y) {
    DisplayObject* hit = touch(TouchPhase::Began, x, y);
    if (!hit) return nullptr;
    // If the Began handler destroyed the target, the weak reference has expired and this sends
    // nothing.
    touch(TouchPhase::Ended, x, y);
    return hit;
}

void Stage::broadcastEnterFrame() {
    // The outer broadcast is iterating enterFrame_, so refilling it here would invalidate that
    // loop. A nested call collects into a local list instead.
    if (broadcasting_) {
        std::vector<Listening> list;
        collect(this, events::kEnterFrame, list);
        dispatchEnterFrame(list);
        return;
    }
    if (!enterFrameFound_ || enterFrameTree_ != enterFrameTreeVersion() || enterFrameListeners_ != listenerVersion()) {
        enterFrame_.clear();
        collect(this, events::kEnterFrame, enterFrame_);
        enterFrameFound_ = true;
        enterFrameTree_ = enterFrameTreeVersion();
        enterFrameListeners_ = listenerVersion();
    }
    if (enterFrame_.empty()) return;
    // The destructor clears the flag even when a handler throws; left set, it would send every
    // later broadcast down the nested path.
    struct Guard {
        bool& on;
        explicit Guard(bool& b) : on(b) { on = true; }
        ~Guard() { on = false; }
    } guard(broadcasting_);
    dispatchEnterFrame(enterFrame_);
}

void Stage::dispatchEnterFrame(const std::vector<Listening>& list) {
    Event e(events::kEnterFrame);
    for (const Listening& l : list) {
        std::shared_ptr<DisplayObject> keep;
        DisplayObject* o = l.lock(keep);
        if (!o) continue;
        // Taken off the stage by an earlier handler this frame: no more frames for it. (Its
        // root is this stage exactly when its stage() is; no cast needed to tell.)
        const DisplayObject* root = o;
        while (root->parent()) root = root->parent();
        if (root != this) continue;
        // One event serves the whole list, so the target and the stopped flag are set anew for
        // each listener.
        e.target = o;
        e.stopped = false;
        o->EventDispatcher::dispatchEvent(e);
    }
}

namespace {
// Top first: a container's children (top child first, each with its subtree) lie above it.
template <class Match>
DisplayObject* findTopmost(DisplayObject* o, const Match& match) {
    if (!o->visible()) return nullptr;
    if (auto* c = dynamic_cast<Container*>(o)) {
        const auto& kids = c->children();
        // Counts down on an unsigned index: three children are tried as 2, 1, 0, and with none the
        // body never runs.
        for (size_t i = kids.size(); i-- > 0;)
            if (DisplayObject* hit = findTopmost(kids[i].get(), match)) return hit;
    }
    return match(*o) ? o : nullptr;
}

bool shows(const DisplayObject& o, const std::string& text) {
    if (auto* f = dynamic_cast<const TextField*>(&o)) return f->text() == text;
    if (auto* b = dynamic_cast<const TextBlock*>(&o)) return b->text() == text;
    if (auto* b = dynamic_cast<const Button*>(&o)) return b->text() == text;
    return false;
}
}  // namespace

DisplayObject* Stage::findByName(const std::string& name) {
    return findTopmost(this, [&](const DisplayObject& o) { return o.name() == name; });
}

DisplayObject* Stage::findByText(const std::string& text) {
    if (text.empty()) return nullptr;
    return findTopmost(this, [&](const DisplayObject& o) { return shows(o, text); });
}

void Stage::renderAll(RenderContext& ctx) {
    render(ctx, localMatrix(), 1.0);
    ctx.flush();
}

}  // namespace engine
