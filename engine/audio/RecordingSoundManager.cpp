/*
 * Counts plays per sound slot, tracks the one loop that is sounding, and answers queries from
 * those records and the event list.
 */
#include "engine/audio/RecordingSoundManager.hpp"

namespace engine {

void RecordingSoundManager::onPlay(const Sound& s, double) {
    // The slot is the index: playing slot 3 first grows the vector to four, new entries zero.
    if (s.slot >= playCounts_.size()) playCounts_.resize(s.slot + 1);
    ++playCounts_[s.slot];
    if (s.isMusic()) {
        // Only loops sound on here, and one music at a time, as on the mixer.
        playing_.clear();
        playing_.insert(s.id);
    }
}

std::vector<std::string> RecordingSoundManager::plays() const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.kind == SoundEvent::Kind::Play) out.push_back(e.id);
    return out;
}

int RecordingSoundManager::playCount(const std::string& id) const {
    const Sound* s = find(id);
    // A slot past the end has not been played since the last clear.
    return s && s->slot < playCounts_.size() ? playCounts_[s->slot] : 0;
}

bool RecordingSoundManager::isPlaying(const std::string& id) const {
    return playing_.count(id) != 0;
}

void RecordingSoundManager::clearEvents() {
    events_.clear();
    playCounts_.clear();
}

}  // namespace engine
