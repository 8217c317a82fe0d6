#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Container.hpp"
#include "engine/display/Image.hpp"
#include "game/objects/MatchingCircleButton.hpp"

namespace objects {

// The pairing board of the matching interludes and games: picture circles, slots and labels,
// each a direct child of the host screen. The player selects a circle and taps a slot; the try is
// right when the label dealt into that slot's row is the circle's partner ("rN" and "lN" share
// the pair key N). Every circle has one try; after the last one the host's end action runs, once.
//
// The three-row board deals its circles and labels at random onto rows 120, 240 and 360; the map
// board of the last level places its circles and spots itself and lets every spot be its own
// label. The board keeps no time: the games put their clock beside it.
class MatchingBoard {
public:
    struct Circle {
        std::string name;      // "r1", "r2", ...: the digits are the pair key
        std::string normal;    // texture, also the pressed look
        std::string selected;  // texture while selected
    };

    // How a try shows.
    struct TryLook {
        double placedScale;       // of a circle put on its right slot
        bool hideRightSlot;       // the right slot vanishes under its circle
        double burstDx, burstDy;  // the star burst, from the placed circle's corner
        double crossScale;        // of the cross laid on a wrongly tried circle
    };
    static constexpr TryLook kRowsLook{1, false, 40, 40, 1};
    static constexpr TryLook kMapLook{0.7, true, 10, 10, 0.5};

    static constexpr double kRowStep = 120;  // rows' top edges at 120, 240, 360
    static constexpr double kCrossDx = 10, kCrossDy = 10;

    MatchingBoard(TryLook look, std::function<void()> endAction);
    ~MatchingBoard();
    MatchingBoard(const MatchingBoard&) = delete;
    MatchingBoard& operator=(const MatchingBoard&) = delete;

    // The pieces, made and added to the host in the order of these calls. The host must be held
    // by a shared_ptr; the tries' bursts and crosses go on top of it. The slots are named
    // namePrefix + "1", ...; the labels "l1", ...; adding pieces sets the tries left to the
    // number of circles.
    void addSlots(engine::Container& host, int count, const std::string& texture, const std::string& namePrefix);
    void addCircles(engine::Container& host, const std::vector<Circle>& circles);
    void addLabels(engine::Container& host, const std::vector<std::string>& textures);

    // The three-row layout: the circles shuffled onto the rows at the right edge, then the labels
    // shuffled onto the rows at x 0 (moved down by labelOffset); slot k on row k at slotX.
    void layoutRows(double stageWidth, double slotX, double labelOffset);
    // The map: each slot is its own label, in order (slot k takes circle "rk").
    void slotsAreLabels();

    // The handlers: the slots' "triggered" first, then the circles'.
    void arm();
    // The selection toggle for a tapped circle, and the slot tap (k = 1, 2, ...).
    void onCircleBtnClicked(int circleIndex);
    void onDummyButtonClicked(int k);
    // No slot takes a tap any more (the games' end).
    void disableSlots();

    // The number after the first character of a name ("r2", "l2" -> 2); 0 when there is none.
    static int pairKey(const std::string& name);

    // State, as the hosts read it.
    std::optional<std::string> selectedCircleName;
    int correctAnswersCount = 0;
    int remainingTrials = 0;
    // Element k - 1 stands in row k (on the map: is spot k).
    std::vector<std::shared_ptr<engine::DisplayObject>> leftImagesArray;

    // The pieces in the order they were made (circles in their field order).
    const std::vector<std::shared_ptr<MatchingCircleButton>>& circles() const { return circles_; }
    const std::vector<std::shared_ptr<engine::Button>>& slots() const { return slots_; }
    const std::vector<std::shared_ptr<engine::Image>>& labels() const { return labels_; }
    std::shared_ptr<MatchingCircleButton> circleNamed(const std::string& name) const;
    // What the tries laid on the host, in order.
    const std::vector<std::shared_ptr<engine::Image>>& crosses() const { return crosses_; }
    const std::vector<std::shared_ptr<engine::DisplayObject>>& bursts() const { return bursts_; }
    bool armed() const { return armed_; }
    bool ended() const { return ended_; }
    // Whether a circle still reacts to taps (it has its handler and is enabled).
    bool circleLive(int circleIndex) const;

private:
    std::shared_ptr<engine::Container> host() const;
    void clearHandler(int circleIndex);

    TryLook look_;
    std::function<void()> endAction_;
    std::weak_ptr<engine::DisplayObject> host_;
    std::vector<std::shared_ptr<MatchingCircleButton>> circles_;
    std::vector<engine::ListenerId> circleListeners_;
    std::vector<std::shared_ptr<engine::Button>> slots_;
    std::vector<engine::ListenerId> slotListeners_;
    std::vector<std::shared_ptr<engine::Image>> labels_;
    std::vector<std::shared_ptr<engine::Image>> crosses_;
    std::vector<std::shared_ptr<engine::DisplayObject>> bursts_;
    // The handlers look the board up through this, so a piece that outlives it does nothing.
    std::shared_ptr<MatchingBoard*> self_;
    bool armed_ = false;
    bool ended_ = false;
};

}  // namespace objects
