/*
 * Keeps each dispatcher's listeners in one ordered list and calls those whose type matches an
 * event. Removal empties an entry's handler at once, but the entry itself is erased only when no
 * dispatch is running, so indices stay valid while handlers change the list. The id and version
 * counters are shared by all dispatchers.
 */
#include "engine/core/Event.hpp"

#include <algorithm>

namespace engine {

ListenerId EventDispatcher::nextId_ = 1;
std::uint64_t EventDispatcher::listenerVersion_ = 0;

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener fn) {
    ListenerId id = nextId_++;
    ++listenerVersion_;
    listeners_.push_back({type, id, std::make_shared<Listener>(std::move(fn))});
    return id;
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    for (auto& e : listeners_) {
        if (e.id == id && e.type == type && e.fn) {
            // Only the list's reference goes; a handler removing itself lives on through the copy
            // held in invokeListeners.
            e.fn.reset();
            needsCompaction_ = true;
            ++listenerVersion_;
        }
    }
    // Erasing mid-dispatch would shift entries: if the listener at index 0 removed itself, the
    // second would move to 0 and the loop, going on to 1, would skip it.
    if (dispatchDepth_ == 0 && needsCompaction_) {
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
        needsCompaction_ = false;
    }
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    for (auto& e : listeners_)
        if (e.type == type) { e.fn.reset(); needsCompaction_ = true; ++listenerVersion_; }
    if (dispatchDepth_ == 0 && needsCompaction_) {
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
        needsCompaction_ = false;
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& e : listeners_) e.fn.reset();
    needsCompaction_ = true;
    ++listenerVersion_;
    if (dispatchDepth_ == 0) { listeners_.clear(); needsCompaction_ = false; }
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Entry& e) { return e.fn && e.type == type; });
}

void EventDispatcher::invokeListeners(Event& e) {
    // Index-based with a fixed end: handlers may add (run next time) or remove (skipped at once).
    const size_t n = listeners_.size();
    ++dispatchDepth_;
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
        if (listeners_[i].type != e.type) continue;
        std::shared_ptr<Listener> fn = listeners_[i].fn;  // keeps the handler alive while it runs
        if (!fn) continue;
        e.currentTarget = this;
        (*fn)(e);
    }
    --dispatchDepth_;
    // A nested dispatch leaves the depth above 0, so only the outermost one erases.
    if (dispatchDepth_ == 0 && needsCompaction_) {
        std::erase_if(listeners_, [](const Entry& x) { return !x.fn; });
        needsCompaction_ = false;
    }
}

void EventDispatcher::dispatchEvent(Event& e) {
    // A target already set is kept, so a passed-on event still names its origin while
    // currentTarget follows the dispatcher.
    if (!e.target) e.target = this;
    invokeListeners(e);
}

void EventDispatcher::dispatchEventWith(const std::string& type) {
    Event e(type);
    dispatchEvent(e);
}

}  // namespace engine
