#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class EventDispatcher;

// Event names used across the engine.
namespace events {
inline constexpr const char* kTriggered = "triggered";
inline constexpr const char* kAddedToStage = "addedToStage";
inline constexpr const char* kRemovedFromStage = "removedFromStage";
inline constexpr const char* kEnterFrame = "enterFrame";
inline constexpr const char* kComplete = "complete";
inline constexpr const char* kError = "error";
inline constexpr const char* kTouch = "touch";
inline constexpr const char* kActivate = "activate";
inline constexpr const char* kDeactivate = "deactivate";
inline constexpr const char* kKeyDown = "keyDown";
}  // namespace events

enum class TouchPhase { Began, Moved, Ended };

struct Event {
    explicit Event(std::string t, bool bubbles_ = false) : type(std::move(t)), bubbles(bubbles_) {}
    std::string type;
    bool bubbles = false;
    EventDispatcher* target = nullptr;         // where it was dispatched first
    EventDispatcher* currentTarget = nullptr;  // whose listener runs now
    // Payloads; which ones are meaningful depends on the event type.
    int keyCode = 0;             // keyDown
    std::string text;            // error
    double x = 0, y = 0;         // touch, stage coordinates
    TouchPhase phase = TouchPhase::Began;
    bool stopped = false;        // set by stopPropagation()
    void stopPropagation() { stopped = true; }
};

// A listener is known by the id that addEventListener returns.
using ListenerId = std::uint64_t;
using Listener = std::function<void(Event&)>;

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    ListenerId addEventListener(const std::string& type, Listener fn);
    // Safe from inside any handler, including the one being removed.
    void removeEventListener(const std::string& type, ListenerId id);
    void removeEventListeners(const std::string& type);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;
    // Goes up whenever any dispatcher's listeners are added or removed, so that a list of
    // listeners worked out from hasEventListener can tell it is still right.
    static std::uint64_t listenerVersion() { return listenerVersion_; }

    // Calls this object's listeners of e.type in the order they were added.
    // Listeners added during the dispatch wait for the next one.
    virtual void dispatchEvent(Event& e);
    void dispatchEventWith(const std::string& type);

protected:
    void invokeListeners(Event& e);

private:
    struct Entry {
        std::string type;
        ListenerId id;
        std::shared_ptr<Listener> fn;  // null once removed
    };
    std::vector<Entry> listeners_;
    int dispatchDepth_ = 0;
    bool needsCompaction_ = false;
    static ListenerId nextId_;
    static std::uint64_t listenerVersion_;
};

}  // namespace engine
