#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/FrameClock.hpp"
#include "engine/display/Container.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/TextField.hpp"

namespace objects {

class HandOver;

// The countdown of every level game: the "clock" picture with the whole seconds left beside it.
//
// The shown text is the clock's only state: a tick reads it as a number, writes it back one less
// with "ClockTickSfx", and on the tick that finds "1" the time is up ("0", the game's time-up
// hook, "WrongAnswer", the game's hand-over 2 s later). The games read the same text for their
// stars. Stopping the clock freezes the text where it is.
class LevelClock {
public:
    struct Settings {
        const char* startText;
        double x, y;  // top-left corner of the picture; the seconds sit at (+4, +5)
    };
    // The answer games and the three-pair matching games.
    static constexpr Settings kFifteenSeconds{"15", 0, 80};
    // The level-20 matching game.
    static constexpr Settings kFortyFiveSeconds{"45", 0, 130};

    static constexpr double kTickSeconds = 1;
    static constexpr int kRepeatCount = 50;
    static constexpr double kHandOverDelay = 2;

    // `handOver` is the game's pending hand-over; `timeUpHook` runs at time-up between showing
    // "0" and scheduling it (may be empty).
    LevelClock(Settings settings, HandOver& handOver, std::function<void()> timeUpHook = {});
    ~LevelClock();
    LevelClock(const LevelClock&) = delete;
    LevelClock& operator=(const LevelClock&) = delete;

    // Makes the picture and the seconds and adds them to the host, picture first, at the host's
    // place for them in its order of children. The clock is not running yet.
    void addTo(engine::Container& host);

    // Start: the first tick comes 1 s later. A second start does nothing.
    void start();
    // The player has decided: the clock's call comes off, the seconds stay as they are.
    void stop();
    bool running() const;

    // The shown text, and the same read as a number.
    const std::string& shownText() const;
    double shownSeconds() const;

    // One tick (what the delayed call runs every second).
    void delayedFunctionClock();

    std::shared_ptr<engine::Image> clockImg;
    std::shared_ptr<engine::TextField> gameTimerTxtField;
    engine::CallId delayedCallClock = 0;

private:
    Settings settings_;
    HandOver& handOver_;
    std::function<void()> timeUpHook_;
};

}  // namespace objects
