/*
 * Keeps the registered sounds, their volumes and the muted groups, and drives a back end through
 * virtual hooks. A play, stop or volume change looks the sound up, calls the hook and then sends
 * an event to onEvent and the observer; a mute does the same for its whole group with a single
 * event. Registration and stopAll reach the hooks but send no event.
 */
#include "engine/audio/SoundManager.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
double clampVolume(double v) {
    // NaN needs its own test: clamp's comparisons are all false for it, so it would come back
    // unchanged.
    if (std::isnan(v)) return 0;
    return std::clamp(v, 0.0, 1.0);
}
}  // namespace

std::string_view describeKind(const SoundEvent& e) {
    switch (e.kind) {
        case SoundEvent::Kind::Play: return "sound";
        case SoundEvent::Kind::Stop: return "stop";
        case SoundEvent::Kind::Volume: return "volume";
        case SoundEvent::Kind::Mute: return "mute";
    }
    return {};
}

// The returned view points into e.id or scratch, so both must outlive it and scratch must stay
// unchanged meanwhile.
std::string_view describeDetail(const SoundEvent& e, std::string& scratch) {
    switch (e.kind) {
        case SoundEvent::Kind::Play:
        case SoundEvent::Kind::Stop: return e.id;
        case SoundEvent::Kind::Volume: {
            // The shortest form of a double takes at most 24 characters, so 32 suffice and the
            // result code needs no test.
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, e.value);
            scratch.assign(e.id).append(1, ' ').append(buf, r.ptr);
            return scratch;
        }
        case SoundEvent::Kind::Mute:
            scratch.assign(e.group).append(e.value != 0 ? " on" : " off");
            return scratch;
    }
    return {};
}

std::string describe(const SoundEvent& e) {
    const std::string_view kind = describeKind(e);
    if (kind.empty()) return {};
    std::string scratch;
    const std::string_view detail = describeDetail(e, scratch);
    std::string out(kind);
    out += ' ';
    out += detail;
    return out;
}

void SoundManager::registerSound(const std::string& id, std::shared_ptr<SoundAsset> asset,
                                 double volume, const std::string& group, int loops) {
    auto it = sounds_.find(id);
    std::size_t slot = order_.size();
    if (it != sounds_.end()) {
        // The back end is told while the old Sound still exists; last_ is then cleared because the
        // erase would leave it dangling.
        onUnregistered(it->second);
        slot = it->second.slot;
        last_ = nullptr;
        sounds_.erase(it);
    } else {
        order_.push_back(id);
    }
    // Any negative loop count becomes -1, so -5 also means music.
    Sound s{id, std::move(asset), clampVolume(volume), group, loops < 0 ? -1 : loops, slot};
    auto& stored = sounds_.emplace(id, std::move(s)).first->second;
    onRegistered(stored);
}

bool SoundManager::isRegistered(const std::string& id) const { return sounds_.count(id) != 0; }

const SoundManager::Sound* SoundManager::find(const std::string& id) const {
    if (last_ && last_->id == id) return last_;
    auto it = sounds_.find(id);
    if (it == sounds_.end()) return nullptr;
    // Map nodes don't move when others are inserted, so this pointer holds until its own entry is
    // erased.
    last_ = &it->second;
    return last_;
}

const SoundManager::Sound* SoundManager::findOrLog(const std::string& id, const char* what) const {
    const Sound* s = find(id);
    if (!s) log("sound: unknown id \"" + id + "\" (" + what + ")");
    return s;
}

double SoundManager::effectiveOf(const Sound& s) const {
    return muted_.count(s.group) ? 0.0 : s.volume;
}

void SoundManager::notify(const SoundEvent& e) {
    onEvent(e);
    if (observer_) {
        auto copy = observer_;  // the observer may replace itself
        copy(e);
    }
}

void SoundManager::play(const std::string& id) {
    const Sound* s = findOrLog(id, "play");
    if (!s) return;
    double eff = effectiveOf(*s);
    // A muted sound is still handed to the back end, at 0, so a later unmute can raise it
    // mid-play.
    onPlay(*s, eff);
    notify({SoundEvent::Kind::Play, s->id, s->group, eff});
}

void SoundManager::stop(const std::string& id) {
    const Sound* s = findOrLog(id, "stop");
    if (!s) return;
    onStop(*s);
    notify({SoundEvent::Kind::Stop, s->id, s->group, 0});
}

void SoundManager::stopAll() {
    for (auto& [id, s] : sounds_) onStop(s);
}

void SoundManager::setVolume(const std::string& id, double volume) {
    auto it = sounds_.find(id);
    if (it == sounds_.end()) {
        findOrLog(id, "setVolume");
        return;
    }
    Sound& s = it->second;
    s.volume = clampVolume(volume);
    onEffectiveVolume(s, effectiveOf(s));
    // The event carries the volume as set, not as heard: setting 0.7 in a muted group passes 0 to
    // the back end and reports 0.7.
    notify({SoundEvent::Kind::Volume, s.id, s.group, s.volume});
}

double SoundManager::volume(const std::string& id) const {
    const Sound* s = findOrLog(id, "volume");
    return s ? s->volume : 0.0;
}

double SoundManager::effectiveVolume(const std::string& id) const {
    const Sound* s = findOrLog(id, "effectiveVolume");
    return s ? effectiveOf(*s) : 0.0;
}

const std::string& SoundManager::group(const std::string& id) const {
    // A static string gives the returned reference something lasting to bind to.
    static const std::string none;
    const Sound* s = find(id);
    return s ? s->group : none;
}

int SoundManager::loops(const std::string& id) const {
    const Sound* s = find(id);
    return s ? s->loops : 0;
}

void SoundManager::muteGroup(const std::string& group, bool muted) {
    if (muted)
        muted_.insert(group);
    else
        muted_.erase(group);
    // Runs after muted_ has changed, since effectiveOf reads it.
    for (auto& [id, s] : sounds_)
        if (s.group == group) onEffectiveVolume(s, effectiveOf(s));
    notify({SoundEvent::Kind::Mute, {}, group, muted ? 1.0 : 0.0});
}

bool SoundManager::isGroupMuted(const std::string& group) const { return muted_.count(group) != 0; }

}  // namespace engine
