#include "engine/audio/MixerSoundManager.hpp"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;
constexpr int kMixerChannels = 32;
constexpr int kMinChannelsPerGroup = 4;

bool mixerTaken = false;  // SDL_mixer's state is global

int mixVolume(double v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME));
}
}  // namespace

MixerSoundManager::MixerSoundManager(Options options) : options_(options) {
    if (mixerTaken) {
        log("audio: another sound manager holds the mixer; this one stays silent");
        return;
    }
    mixerTaken = true;
    owner_ = true;

    std::string error;
    if (options_.headless) {
        if (!openDevice("dummy", error)) log("audio: no dummy audio device (" + error + "); no sound");
    } else if (!openDevice(nullptr, error)) {
        std::string dummyError;
        if (openDevice("dummy", dummyError)) {
            fellBack_ = true;
            log("audio: no audio device (" + error + "); playing silently on the dummy driver");
        } else {
            log("audio: no audio device (" + error + "), nor the dummy driver (" + dummyError +
                "); no sound");
        }
    }
}

MixerSoundManager::~MixerSoundManager() {
    closeDevice();
    if (owner_) mixerTaken = false;
}

bool MixerSoundManager::openDevice(const char* forcedDriver, std::string& error) {
    if (forcedDriver) {
        // The hint at override priority wins over the SDL_AUDIODRIVER environment variable;
        // it is reset right after so that it does not outlive this choice.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
    }
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (forcedDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) {
        error = SDL_GetError();
        return false;
    }
    sdlAudioInit_ = true;
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kChunkFrames) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return false;
    }
    // Ogg Vorbis is what the game ships; WAV needs no decoder library. A missing decoder
    // shows up as a sound that cannot be decoded, logged at registration.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    mixInit_ = true;
    open_ = true;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    layOutChannels();
    return true;
}

void MixerSoundManager::closeDevice() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& [id, d] : decoded_) {
        if (d.chunk) Mix_FreeChunk(d.chunk);
        if (d.music) Mix_FreeMusic(d.music);
    }
    decoded_.clear();
    if (open_) Mix_CloseAudio();
    if (mixInit_) Mix_Quit();
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = mixInit_ = sdlAudioInit_ = false;
    channelOwner_.clear();
    channelStarted_.clear();
    channelTag_.clear();
}

int MixerSoundManager::groupTag(const std::string& group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it != groups_.end()) return static_cast<int>(it - groups_.begin());
    groups_.push_back(group);
    layOutChannels();
    return static_cast<int>(groups_.size()) - 1;
}

// Shares the channels out between the effect groups in equal blocks. Voices already playing
// keep playing when a new group takes part of their block; only the tags move.
void MixerSoundManager::layOutChannels() {
    if (!open_) return;
    int groups = std::max<int>(1, static_cast<int>(groups_.size()));
    int perGroup = std::max(kMinChannelsPerGroup, kMixerChannels / groups);
    int total = std::max(kMixerChannels, perGroup * groups);
    if (channelCount() < total) {
        Mix_AllocateChannels(total);
        channelOwner_.resize(total);
        channelStarted_.resize(total, 0);
    }
    channelTag_.assign(channelOwner_.size(), -1);
    Mix_GroupChannels(0, channelCount() - 1, -1);
    for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
        Mix_GroupChannels(g * perGroup, g * perGroup + perGroup - 1, g);
        std::fill_n(channelTag_.begin() + g * perGroup, perGroup, g);
    }
}

void MixerSoundManager::onRegistered(const Sound& s) {
    if (!s.isMusic()) groupTag(s.group);  // give the group its channels now, not mid-game
    if (!open_) return;
    Decoded d;
    const std::vector<std::uint8_t>* bytes = s.asset ? &s.asset->bytes() : nullptr;
    if (!bytes || bytes->empty()) {
        log("audio: sound \"" + s.id + "\" has no data" +
            (s.asset ? " (" + s.asset->source() + ")" : std::string()));
        return;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (s.isMusic()) {
        // Music streams from the asset's bytes while it plays; the Sound keeps the asset alive
        // until onUnregistered frees the music.
        d.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    } else {
        d.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    if (!d.music && !d.chunk) {
        log("audio: cannot decode sound \"" + s.id + "\" (" +
            (s.asset ? s.asset->source() : std::string()) + "): " + Mix_GetError());
        return;
    }
    decoded_[s.id] = d;
}

void MixerSoundManager::onUnregistered(const Sound& s) {
    auto it = decoded_.find(s.id);
    if (it != decoded_.end()) {
        // Freeing halts whatever still plays it.
        if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
        if (it->second.music) Mix_FreeMusic(it->second.music);
        decoded_.erase(it);
    }
    for (auto& owner : channelOwner_)
        if (owner == s.id) owner.clear();
    if (musicId_ == s.id) musicId_.clear();
}

void MixerSoundManager::onPlay(const Sound& s, double effective) {
    auto it = decoded_.find(s.id);
    if (!open_ || it == decoded_.end()) return;
    const Decoded& d = it->second;
    if (d.music) {
        if (musicId_ == s.id && Mix_PlayingMusic()) return;  // already going: no restart
        Mix_VolumeMusic(mixVolume(effective));
        if (Mix_PlayMusic(d.music, -1) != 0) {
            log("audio: cannot play \"" + s.id + "\": " + Mix_GetError());
            return;
        }
        musicId_ = s.id;
        return;
    }
    int tag = groupTag(s.group);
    int ch = Mix_GroupAvailable(tag);
    if (ch < 0) ch = oldestVoice(tag);
    if (ch < 0) return;
    // Volume first, so that the voice's first buffer is already at the right level.
    Mix_Volume(ch, mixVolume(effective));
    if (Mix_PlayChannel(ch, d.chunk, s.loops) < 0) {
        log("audio: cannot play \"" + s.id + "\": " + Mix_GetError());
        return;
    }
    channelOwner_[ch] = s.id;
    channelStarted_[ch] = ++playSerial_;
}

// Mix_GroupOldest orders voices by their start in whole milliseconds, so of several voices
// started in one frame it may cut the newest. Our own play counter orders them exactly.
int MixerSoundManager::oldestVoice(int tag) const {
    int best = -1;
    for (int ch = 0; ch < channelCount(); ++ch) {
        if (channelTag_[ch] != tag || !Mix_Playing(ch)) continue;
        if (best < 0 || channelStarted_[ch] < channelStarted_[best]) best = ch;
    }
    return best;
}

void MixerSoundManager::onStop(const Sound& s) {
    if (!open_) return;
    if (s.isMusic()) {
        if (musicId_ == s.id) {
            Mix_HaltMusic();
            musicId_.clear();
        }
        return;
    }
    for (int ch = 0; ch < channelCount(); ++ch)
        if (channelOwner_[ch] == s.id) {
            Mix_HaltChannel(ch);
            channelOwner_[ch].clear();
        }
}

void MixerSoundManager::onEffectiveVolume(const Sound& s, double effective) {
    if (!open_) return;
    if (s.isMusic()) {
        if (musicId_ == s.id) Mix_VolumeMusic(mixVolume(effective));
        return;
    }
    for (int ch = 0; ch < channelCount(); ++ch)
        if (channelOwner_[ch] == s.id) Mix_Volume(ch, mixVolume(effective));
}

bool MixerSoundManager::isPlaying(const std::string& id) const {
    if (!open_ || id.empty()) return false;
    if (musicId_ == id) return Mix_PlayingMusic() != 0;
    for (int ch = 0; ch < channelCount(); ++ch)
        if (channelOwner_[ch] == id && Mix_Playing(ch)) return true;
    return false;
}

}  // namespace engine
