#pragma once
#include <memory>

#include "engine/runtime/State.hpp"
#include "engine/timeline/Clip.hpp"

namespace Screens {

// The level map. For now only its background clip "MapBg" and the overlay's map entry
// (reInitTools, shown); the levels, the flag walk and the badge come with the map itself.
class MapState : public engine::State {
public:
    void initialize() override;

    std::shared_ptr<engine::Clip> bg;
};

}  // namespace Screens
