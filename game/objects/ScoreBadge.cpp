/*
 * Puts a score board and its number on a host as two separate children, and returns a small holder
 * that shares ownership of both with the host.
 */
#include "game/objects/ScoreBadge.hpp"

#include "engine/runtime/Trace.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/LevelData.hpp"

namespace objects {

ScoreBadge ScoreBadge::addTo(engine::Container& host) {
    ScoreBadge b;
    b.scoreImg = std::make_shared<engine::Image>(textureNamed("scoreMenu"));
    host.addChild(b.scoreImg);
    b.scoreImg->setPosition(0, 0);

    b.scoreTxtField = std::make_shared<engine::TextField>(kNumberWidth, kNumberHeight, "0", "Arial", 8,
                                                          0xFFFFFF, true);
    // Replaces the "0" given at construction with the current total, so a score that changes later
    // shows only in a newly added badge.
    b.scoreTxtField->setText(engine::formatNumber(LevelData::getInstance().getScore()));
    host.addChild(b.scoreTxtField);
    b.scoreTxtField->setPosition(kNumberX, kNumberY);
    // It takes no taps: whatever lies beneath gets them.
    b.scoreImg->setTouchable(false);
    b.scoreTxtField->setTouchable(false);
    return b;
}

}  // namespace objects
