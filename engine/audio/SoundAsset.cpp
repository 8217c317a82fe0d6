#include "engine/audio/SoundAsset.hpp"

#include <fstream>
#include <iterator>

#include "engine/core/Log.hpp"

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
    a->state_ = a->bytes_.empty() ? State::Failed : State::Loaded;
    return a;
}

bool SoundAsset::load() {
    if (state_ != State::Unread) return state_ == State::Loaded;
    std::ifstream in(source_, std::ios::binary);
    if (in) bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) bytes_.clear();
    if (bytes_.empty()) {
        state_ = State::Failed;
        log("sound: cannot read " + source_);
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
