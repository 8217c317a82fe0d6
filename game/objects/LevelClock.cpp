/*
 * Counts a level game down by rewriting a text field once a second through a repeating call on the
 * main frame clock. start books that call, delayedFunctionClock handles a tick, and stop removes
 * the call, either on request or when the time runs out.
 */
#include "game/objects/LevelClock.hpp"

#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/runtime/Trace.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/HandOver.hpp"

namespace objects {

namespace {
constexpr double kTextDx = 4, kTextDy = 5;
constexpr double kTextBox = 50;
constexpr double kTextSize = 18;
}  // namespace

LevelClock::LevelClock(Settings settings, HandOver& handOver, std::function<void()> timeUpHook)
    : settings_(settings), handOver_(handOver), timeUpHook_(std::move(timeUpHook)) {
    clockImg = std::make_shared<engine::Image>(textureNamed("clock"));
    gameTimerTxtField = std::make_shared<engine::TextField>(kTextBox, kTextBox, settings_.startText,
                                                            "sans-serif", kTextSize, 0x000000, true);
}

// The booked call holds a bare this, so it has to come off before the object goes.
LevelClock::~LevelClock() { stop(); }

void LevelClock::addTo(engine::Container& host) {
    host.addChild(clockImg);
    clockImg->setPosition(settings_.x, settings_.y);
    host.addChild(gameTimerTxtField);
    gameTimerTxtField->setPosition(settings_.x + kTextDx, settings_.y + kTextDy);
}

// The id is not set back to 0 by stop, so a stopped clock cannot be started again either.
void LevelClock::start() {
    if (delayedCallClock) return;
    delayedCallClock = engine::FrameClock::main().delayCall([this] { delayedFunctionClock(); },
                                                            kTickSeconds, kRepeatCount);
}

void LevelClock::stop() {
    if (delayedCallClock) engine::FrameClock::main().removeCall(delayedCallClock);
}

bool LevelClock::running() const {
    return delayedCallClock && engine::FrameClock::main().hasCall(delayedCallClock);
}

const std::string& LevelClock::shownText() const { return gameTimerTxtField->text(); }

double LevelClock::shownSeconds() const { return std::strtod(shownText().c_str(), nullptr); }

// From "15", ticks 1 to 14 count down to "1" and tick 15 ends the time; from "45" it is tick 45,
// still within the 50 repeats. Text that is not a number reads as 0 and ends the time at once.
void LevelClock::delayedFunctionClock() {
    const double shown = shownSeconds();
    if (shown > 1) {
        gameTimerTxtField->setText(engine::formatNumber(shown - 1));
        ZelvoAndroidApp::playSound("ClockTickSfx");
        return;
    }
    engine::log("Time Is Up");
    gameTimerTxtField->setText("0");
    if (timeUpHook_) timeUpHook_();
    ZelvoAndroidApp::playSound("WrongAnswer");
    stop();
    handOver_.schedule(kHandOverDelay);
}

}  // namespace objects
