#pragma once
#include <string>
#include <typeinfo>

#include "engine/display/Container.hpp"

namespace engine {

class Application;

// One screen of the game. The application holds one current state at a time; assigning a new
// one (Application::setState) replaces it at the end of the frame and releases the old one with
// everything added to it.
class State : public Container {
public:
    // Runs once, right after the state was added to the state layer (so it is on the stage and
    // "addedToStage" has already been dispatched). Overrides call State::initialize() first.
    virtual void initialize() {}

    // The name scripts and the trace know the state by. Default: the class name without its
    // namespace ("Screens::MapState" -> "MapState").
    virtual std::string className() const;
};

// The game's main object: the first thing the runtime puts on its stage, on the application
// layer above every state and overlay (where a loading screen covers everything). The
// application layer measures the output in device pixels (Application::nativeWidth/Height).
class AppRoot : public Container {
public:
    // Runs when the root is on the stage, inside Application::start.
    virtual void initialize() {}
    // Runs once, at the start of the first frame, when the display layer is ready: the scale
    // factor, the sound manager and the stage are there to read (Application::scaleFactor ...).
    virtual void displayReady(Application& app) {}
    // Runs after each state switch, once the old state is gone and the new one is built: the
    // place to let go of what only the old one used.
    virtual void stateSwitched(Application& app) {}
};

// The dynamic type's name of an object, without namespaces.
std::string shortTypeName(const std::type_info& t);

}  // namespace engine
