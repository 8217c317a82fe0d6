#pragma once
#include <memory>

#include "engine/display/Container.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/TextField.hpp"

namespace objects {

// The total-score badge in the top-left corner: the "scoreMenu" board and the total on it, read
// from the progress store once, when the host is built. It is two children of the host (board
// first, number second), never refreshed afterwards.
class ScoreBadge {
public:
    static constexpr double kNumberX = 25, kNumberY = -10;
    static constexpr double kNumberWidth = 60, kNumberHeight = 50;

    // Adds the board and the number to the host, on top of what it holds now.
    static ScoreBadge addTo(engine::Container& host);

    std::shared_ptr<engine::Image> scoreImg;
    std::shared_ptr<engine::TextField> scoreTxtField;
};

}  // namespace objects
