/*
 * Holds a sound's undecoded bytes behind a three-state flag, so a file is read at most once, on
 * demand.
 */
#include "engine/audio/SoundAsset.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/ReadFile.hpp"

namespace engine {

std::shared_ptr<SoundAsset> SoundAsset::fromFile(std::string path) {
    std::shared_ptr<SoundAsset> a(new SoundAsset());
    a->source_ = std::move(path);
    return a;
}

std::shared_ptr<SoundAsset> SoundAsset::fromMemory(std::vector<std::uint8_t> bytes,
                                                   std::string name) {
    std::shared_ptr<SoundAsset> a(new SoundAsset());
    a->source_ = std::move(name);
    a->bytes_ = std::move(bytes);
    // Tests the member because the parameter has been moved from. Empty input is Failed at once,
    // so load() never takes the name for a path.
    a->state_ = a->bytes_.empty() ? State::Failed : State::Loaded;
    return a;
}

bool SoundAsset::load() {
    // A failure is final too: later calls return false without another read or log line.
    if (state_ != State::Unread) return state_ == State::Loaded;
    std::string error;
    if (readFile(source_, bytes_, &error) == ReadStatus::Ok && bytes_.empty())
        error = source_ + " is empty";
    if (bytes_.empty()) {
        state_ = State::Failed;
        log("sound: " + error);
        return false;
    }
    state_ = State::Loaded;
    return true;
}

const std::vector<std::uint8_t>& SoundAsset::bytes() {
    load();
    return bytes_;
}

}  // namespace engine
