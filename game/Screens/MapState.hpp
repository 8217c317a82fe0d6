#pragma once
#include <array>
#include <memory>

#include "engine/core/Event.hpp"
#include "engine/display/Image.hpp"
#include "engine/runtime/State.hpp"
#include "engine/timeline/Clip.hpp"
#include "engine/tween/Tween.hpp"
#include "game/objects/MapLevelButton.hpp"
#include "game/objects/ScoreBadge.hpp"
#include "game/objects/StarRevealParticles.hpp"

namespace objects {
class KavoConvertor;
class LevelData;
}  // namespace objects

namespace Screens {

// The level map: twenty level buttons on the animated background, the stars saved for each, the
// player's flag at the furthest level reached and the total-score badge. When the score screen
// has set ZelvoAndroidApp::nextLevel beyond the flag, the map waits 50 frames, walks the flag
// there in 2 s, unlocks that level and saves. With 21 (level 20 won) it hands over to the final
// screen instead, once per won level-20 game. A tap on an unlocked level slides that level's
// interlude in over the map.
class MapState : public engine::State {
public:
    static constexpr int kLevels = 20;
    static constexpr int kWaitFrames = 50;
    static constexpr double kWalkSeconds = 2;
    static constexpr double kSlideSeconds = 1;
    // Level buttons' centres, level 1 first.
    static constexpr std::array<std::array<double, 2>, kLevels> kButtonCentres{{
        {235, 415}, {168, 385}, {102, 394}, {41, 397},  {99, 339},  {198, 354}, {259, 311},
        {173, 295}, {109, 260}, {48, 258},  {111, 210}, {156, 254}, {198, 214}, {262, 187},
        {192, 132}, {125, 147}, {45, 143},  {96, 87},   {192, 89},  {250, 66},
    }};
    // Where the flag's bottom-left corner stands, from its level's button centre.
    static constexpr double kFlagDx = -20, kFlagDy = 45;

    MapState();
    ~MapState() override;

    void initialize() override;

    void callOnce(engine::Event& event);  // the wait, once per frame
    void movePlayerFlag();                // the walk, or the final screen's turn
    void activateNextLevel();             // the end of the walk
    void ShowGameDoneWindow();
    void onLevelBtnTriggered(engine::Event& event);
    void swooshSoundPlay();

    // What the map shows, for tests and scripts (levels 1..20; null outside).
    objects::MapLevelButton* levelButton(int level) const;
    engine::Clip* starBadge(int level) const;
    engine::Clip* background() const { return bg.get(); }
    engine::Image* playerFlag() const { return playerflag.get(); }
    objects::StarRevealParticles* revealParticle() const { return btnRevealParticle.get(); }
    engine::TextField* scoreText() const { return scoreBadge.scoreTxtField.get(); }
    double frameCounter() const { return counter; }
    bool waiting() const { return waitListener_ != 0; }
    const engine::Tween::Ptr& flagWalk() const { return flagTween_; }

private:
    void applyEnablingRule();
    void applyFrontierRule();
    void holdBackgroundOnFlag();
    static engine::Point flagPointFor(int level);

    std::shared_ptr<objects::KavoConvertor> _kavo;
    engine::ClipPtr bg;
    std::array<engine::ClipPtr, kLevels> stars{};
    std::array<std::shared_ptr<objects::MapLevelButton>, kLevels> levels{};
    std::array<engine::ListenerId, kLevels> levelListeners_{};  // 0 = no handler
    std::shared_ptr<engine::Image> playerflag;
    std::shared_ptr<objects::StarRevealParticles> btnRevealParticle;
    objects::ScoreBadge scoreBadge;
    objects::LevelData* levelData = nullptr;

    double counter = 0;
    double nextLevel = 1;
    double currentLevel = 1;
    engine::ListenerId waitListener_ = 0;
    engine::Tween::Ptr flagTween_;
};

}  // namespace Screens
