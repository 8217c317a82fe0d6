#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundAsset.hpp"

namespace engine {

// What the sound manager did, for the run's trace ("sound ButtonSfx", "volume bgm 0.5",
// "mute SFX on").
struct SoundEvent {
    enum class Kind { Play, Stop, Volume, Mute };
    Kind kind = Kind::Play;
    std::string id;     // empty for Mute
    std::string group;  // the sound's group; for Mute the group muted or unmuted
    double value = 0;   // Play: the effective volume it starts at; Volume: the volume set;
                        // Mute: 1 when muted, 0 when unmuted; Stop: 0
};

// "sound ButtonSfx", "stop bgm", "volume bgm 0.5", "mute SFX on" / "mute SFX off".
// Volumes print as the shortest decimal that reads back the same (1 prints as "1").
std::string describe(const SoundEvent& e);
// Its two halves, for the trace: the kind ("sound") and the rest after its space ("ButtonSfx",
// "bgm 0.5", "SFX on"), which is the event's own id when it is only that and is otherwise put
// together in scratch.
std::string_view describeKind(const SoundEvent& e);
std::string_view describeDetail(const SoundEvent& e, std::string& scratch);

// Sounds registered under string ids, each with a volume, a group and a loop count.
//
// - The volume heard is the effective volume: 0 while the sound's group is muted, else the
//   sound's own volume. A mute holds for sounds played later and for volumes set later:
//   setVolume("bgm", 0.7) while "BGM" is muted stays silent and unmuting brings back 0.7.
//   Volumes are clamped to [0, 1] (NaN counts as 0). Mutes are not saved anywhere.
// - loops: 0 plays once, n > 0 plays n + 1 times, -1 loops until stopped. A sound with
//   loops -1 is music: one music plays at a time, and playing another replaces it. Playing
//   the music that is already sounding leaves it going (no restart).
// - An effect played again while it still sounds starts a second voice; the earlier voice
//   plays on. When a group has no free voice left, its oldest voice is cut for the new one,
//   so an effect played every frame cannot starve the other effects.
// - An unknown id is a no-op that writes one debug-log line naming it.
// - Registering an id again replaces the earlier sound (its voices stop).
//
// Every call is made on the game's thread; nothing calls back into the game from the audio
// thread. The observer is called synchronously, after the change took effect.
class SoundManager {
public:
    using Observer = std::function<void(const SoundEvent&)>;

    virtual ~SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    void registerSound(const std::string& id, std::shared_ptr<SoundAsset> asset, double volume,
                       const std::string& group, int loops = 0);
    bool isRegistered(const std::string& id) const;
    // Ids in the order they were first registered.
    const std::vector<std::string>& ids() const { return order_; }

    void play(const std::string& id);
    void stop(const std::string& id);  // every voice of it; the music if it is the one playing
    void stopAll();

    void setVolume(const std::string& id, double volume);  // also while it plays
    double volume(const std::string& id) const;            // as set; 0 for an unknown id
    double effectiveVolume(const std::string& id) const;   // what is heard now
    const std::string& group(const std::string& id) const; // empty for an unknown id
    int loops(const std::string& id) const;                // 0 for an unknown id

    void muteGroup(const std::string& group, bool muted);
    bool isGroupMuted(const std::string& group) const;

    void setObserver(Observer observer) { observer_ = std::move(observer); }

protected:
    struct Sound {
        std::string id;
        std::shared_ptr<SoundAsset> asset;
        double volume = 1;
        std::string group;
        int loops = 0;
        std::size_t slot = 0;  // the id's place in ids(); kept when the id is registered again
        bool isMusic() const { return loops < 0; }
    };

    SoundManager() = default;

    // The back end's part. Effective volumes are already clamped and muted.
    virtual void onRegistered(const Sound& s) = 0;
    virtual void onUnregistered(const Sound& s) = 0;  // before a re-registration replaces it
    virtual void onPlay(const Sound& s, double effective) = 0;
    virtual void onStop(const Sound& s) = 0;
    virtual void onEffectiveVolume(const Sound& s, double effective) = 0;
    // Every event, just before the observer gets it.
    virtual void onEvent(const SoundEvent&) {}

    const Sound* find(const std::string& id) const;
    double effectiveOf(const Sound& s) const;

private:
    const Sound* findOrLog(const std::string& id, const char* what) const;
    void notify(const SoundEvent& e);

    std::map<std::string, Sound> sounds_;
    std::vector<std::string> order_;
    // What find() found last, as the count-up plays one effect every frame; null once a
    // registration replaced a sound.
    mutable const Sound* last_ = nullptr;
    std::set<std::string> muted_;
    Observer observer_;
};

}  // namespace engine
