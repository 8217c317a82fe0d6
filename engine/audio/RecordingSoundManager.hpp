#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundManager.hpp"

namespace engine {

// The sound manager of tests and headless scenario runs that want to check what a player
// would hear: the same ids, groups, volumes and mutes as the mixer, and no audio at all.
// Every play, stop, volume change and mute is kept, in order, in events() (as the observer
// sees them; the observer still works too).
class RecordingSoundManager : public SoundManager {
public:
    RecordingSoundManager() = default;

    const std::vector<SoundEvent>& events() const { return events_; }
    // The ids played, in order, one entry per play.
    std::vector<std::string> plays() const;
    int playCount(const std::string& id) const;
    // A looping sound plays from its play until it is stopped (or re-registered). An effect has
    // no length here: it counts as played (playCount) and is never "playing".
    bool isPlaying(const std::string& id) const;
    // Forgets the events and play counts; registrations, volumes, mutes and playing loops stay.
    void clearEvents();

protected:
    void onRegistered(const Sound&) override {}
    void onUnregistered(const Sound& s) override { playing_.erase(s.id); }
    void onPlay(const Sound& s, double effective) override;
    void onStop(const Sound& s) override { playing_.erase(s.id); }
    void onEffectiveVolume(const Sound&, double) override {}
    void onEvent(const SoundEvent& e) override { events_.push_back(e); }

private:
    std::vector<SoundEvent> events_;
    std::vector<int> playCounts_;  // by the sound's slot
    std::set<std::string> playing_;
};

}  // namespace engine
