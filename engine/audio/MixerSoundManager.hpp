#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/SoundManager.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// The sound manager on SDL_mixer.
//
// It opens the audio device itself (44100 Hz, signed 16-bit, stereo, 1024-frame buffers).
// When no device opens (no sound card, a bad SDL_AUDIODRIVER), it writes one log line,
// re-initialises SDL's audio subsystem on the "dummy" driver and carries on silently; with
// `headless` it takes the dummy driver straight away. Should even that fail, every call still
// keeps its bookkeeping (ids, volumes, mutes, events) and nothing is heard.
//
// Music (loops -1) plays through Mix_Music; effects play as chunks on mixer channels. Each
// effect group gets its own block of channels (32 in all, shared out between the groups when
// there are several); a group with no free channel cuts its oldest voice (oldest by play
// order, exact even for voices started in the same millisecond). Sounds are decoded
// when registered, so a play never waits for a decoder. No SDL_mixer callback is installed:
// nothing runs on the audio thread but SDL_mixer itself.
//
// SDL_mixer is one per process: make one MixerSoundManager at a time. A second one made while
// the first lives runs silently (one log line).
class MixerSoundManager : public SoundManager {
public:
    struct Options {
        bool headless = false;  // use the dummy driver outright
    };
    MixerSoundManager() : MixerSoundManager(Options{}) {}
    explicit MixerSoundManager(Options options);
    ~MixerSoundManager() override;

    // A device is open (a real one or the dummy); false only when even the dummy failed.
    bool deviceOpen() const { return open_; }
    // The SDL audio driver in use ("pulseaudio", "dummy", ...), empty when none.
    const std::string& driver() const { return driver_; }
    // The requested device did not open and the dummy driver took its place.
    bool fellBackToDummy() const { return fellBack_; }

    // A voice of this sound is being mixed now (the music: it is the one playing).
    bool isPlaying(const std::string& id) const;
    int channelCount() const { return static_cast<int>(channelOwner_.size()); }

protected:
    void onRegistered(const Sound& s) override;
    void onUnregistered(const Sound& s) override;
    void onPlay(const Sound& s, double effective) override;
    void onStop(const Sound& s) override;
    void onEffectiveVolume(const Sound& s, double effective) override;

private:
    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
    };
    bool openDevice(const char* forcedDriver, std::string& error);
    void closeDevice();
    int groupTag(const std::string& group);
    void layOutChannels();
    int oldestVoice(int tag) const;

    Options options_;
    bool open_ = false;
    bool sdlAudioInit_ = false;
    bool mixInit_ = false;
    bool fellBack_ = false;
    bool owner_ = false;  // this instance holds SDL_mixer
    std::string driver_;
    std::map<std::string, Decoded> decoded_;
    std::vector<std::string> groups_;         // effect groups; the index is the mixer tag
    std::vector<std::string> channelOwner_;   // the id last started on each channel
    std::vector<std::uint64_t> channelStarted_;  // when (in plays) it was started
    std::vector<int> channelTag_;             // the group tag of each channel
    std::uint64_t playSerial_ = 0;
    std::string musicId_;                     // the id of the music last started
};

}  // namespace engine
