#include "engine/display/Container.hpp"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Log.hpp"
#include "engine/display/Stage.hpp"

namespace engine {

namespace {
// Whether an object is a container, without a dynamic_cast per object: the tree walks of every
// frame (the enterFrame broadcast) ask it of each object, and a dynamic_cast from DisplayObject
// (several bases) walks the class hierarchy and compares type names every time. The answer
// depends only on the object's dynamic type, so it is kept per type: a handful of them, in plain
// per-thread storage that stays usable while objects are released at exit.
Container* asContainer(DisplayObject* o) {
    struct Known {
        const std::type_info* type;
        bool container;
    };
    constexpr int kMaxKnown = 32;
    thread_local Known known[kMaxKnown];
    thread_local int count = 0;
    const std::type_info* t = &typeid(*o);
    for (int i = 0; i < count; ++i)
        if (known[i].type == t) return known[i].container ? static_cast<Container*>(o) : nullptr;
    Container* c = dynamic_cast<Container*>(o);
    if (count < kMaxKnown) known[count++] = {t, c != nullptr};
    return c;
}
}  // namespace

Container::~Container() {
    // Children held elsewhere outlive us; they must not point back at a dead parent.
    for (auto& c : children_) c->setParent(nullptr);
}

void Container::addChild(const DisplayObjectPtr& child) { addChildAt(child, children_.size()); }

void Container::addChildAt(const DisplayObjectPtr& childRef, size_t index) {
    if (!childRef) return;
    // A copy: the reference may point into the list of the container we take the child from.
    DisplayObjectPtr child = childRef;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (o == child.get()) {
            log("display: cannot add an object to itself or to one of its descendants");
            return;
        }
    }
    if (dynamic_cast<Stage*>(child.get())) {
        log("display: the stage cannot be added to a container");
        return;
    }
    if (child->parent_ == this) {  // only a change of order: no events
        auto it = std::find(children_.begin(), children_.end(), child);
        children_.erase(it);
        index = std::min(index, children_.size());
        children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
        noteMoved(child.get());
        return;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    // A removedFromStage handler may have put it somewhere else again.
    if (child->parent_) child->parent_->detach(child.get());
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    noteMoved(child.get());
    child->setParent(this);
    if (stage()) dispatchToStaged(child.get(), events::kAddedToStage);
}

void Container::removeChild(const DisplayObjectPtr& child) { removeChild(child.get()); }

void Container::removeChild(DisplayObject* child) {
    int i = childIndex(child);
    if (i >= 0) removeChildAt(static_cast<size_t>(i));
}

void Container::removeChildAt(size_t index) {
    if (index >= children_.size()) return;
    DisplayObjectPtr child = children_[index];  // alive until we are done
    // Sent while the object is still on the stage, as its handlers expect.
    if (stage()) dispatchToStaged(child.get(), events::kRemovedFromStage);
    if (child->parent_ == this) detach(child.get());
}

void Container::removeChildren() {
    std::vector<DisplayObjectPtr> old = children_;
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        if ((*it)->parent_ == this) removeChild(it->get());
}

void Container::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const DisplayObjectPtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    DisplayObjectPtr keep = *it;
    children_.erase(it);
    noteMoved(keep.get());
    keep->setParent(nullptr);
}

DisplayObjectPtr Container::childAt(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

int Container::childIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

bool Container::contains(const DisplayObject* obj) const {
    for (; obj; obj = obj->parent()) if (obj == this) return true;
    return false;
}

DisplayObjectPtr Container::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

Rect Container::boundsIn(const DisplayObject* target) const {
    if (children_.empty()) {
        Point p = transformTo(target).apply(0, 0);
        return {p.x, p.y, 0, 0};
    }
    Rect r = children_.front()->boundsIn(target);
    for (size_t i = 1; i < children_.size(); ++i) r = unionRect(r, children_[i]->boundsIn(target));
    return r;
}

DisplayObject* Container::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    for (size_t i = children_.size(); i-- > 0;) {
        DisplayObject* c = children_[i].get();
        if (!c->visible() || !c->touchable()) continue;
        Matrix inv;
        if (!c->localMatrix().invert(inv)) continue;  // scale 0: no area
        if (DisplayObject* hit = c->hitTest(inv.apply(local.x, local.y))) return hit;
    }
    return nullptr;
}

void Container::render(RenderContext& ctx, const Matrix& toScreen, double parentAlpha) {
    if (!visible()) return;
    double a = parentAlpha * alpha();
    if (a <= 0) return;
    // Given our own matrix, its version tells each child whether the one it was last worked out
    // under is still the one given (a matrix of someone else's, the root's or a pressed button's,
    // is compared bit for bit).
    const std::uint64_t version = versionOf(toScreen);
    // Indexed, as a child's render may change the list. The next child is asked of the memory
    // while this one draws: the objects are seldom still in the cache by the next frame, and the
    // walk waited for each one's first field.
    for (size_t i = 0; i < children_.size(); ++i) {
        DisplayObject* c = children_[i].get();
        if (i + 1 < children_.size()) {
            const char* next = reinterpret_cast<const char*>(children_[i + 1].get());
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
            __builtin_prefetch(next + sizeof(DisplayObject));  // the type's own fields
        }
        if (!c->visible_) continue;
        c->render(ctx, c->toScreenUnder(toScreen, version), a);
    }
}

void Container::collect(DisplayObject* root, const std::string& type, std::vector<Listening>& out) {
    if (root->hasEventListener(type)) {
        std::weak_ptr<DisplayObject> w = root->weak_from_this();
        bool owned = !w.expired();
        out.push_back({root, std::move(w), owned});
    }
    if (Container* c = asContainer(root))
        for (auto& child : c->children_) collect(child.get(), type, out);
}

namespace {
bool holdsListener(DisplayObject* root, const std::string& type) {
    if (root->hasEventListener(type)) return true;
    if (Container* c = asContainer(root))
        for (const auto& child : c->children())
            if (holdsListener(child.get(), type)) return true;
    return false;
}
}  // namespace

void Container::noteMoved(DisplayObject* subtree) {
    // Made here, not kept in a static: objects released at exit still take children off.
    if (holdsListener(subtree, std::string(events::kEnterFrame))) ++enterFrameTreeVersion_;
}

DisplayObject* Container::Listening::lock(std::shared_ptr<DisplayObject>& keep) const {
    if (!owned) return raw;  // an unowned root (a stage on the stack) lives through the call
    keep = weak.lock();
    return keep.get();
}

void Container::broadcastEvent(Event& e) {
    std::vector<Listening> list;
    collect(this, e.type, list);
    for (auto& l : list) {
        std::shared_ptr<DisplayObject> keep;
        DisplayObject* o = l.lock(keep);
        if (!o) continue;
        e.target = o;
        e.stopped = false;
        o->EventDispatcher::dispatchEvent(e);  // never bubbles
    }
}

void Container::dispatchToStaged(DisplayObject* root, const char* type) {
    std::vector<Listening> list;
    collect(root, type, list);
    Event e(type);
    for (auto& l : list) {
        std::shared_ptr<DisplayObject> keep;
        DisplayObject* o = l.lock(keep);
        // An earlier handler may have taken it off (it got its own removedFromStage then).
        if (!o || !o->stage()) continue;
        e.target = o;
        e.stopped = false;
        o->EventDispatcher::dispatchEvent(e);
    }
}

}  // namespace engine
