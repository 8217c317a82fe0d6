#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The bytes of one sound file as packaged (Ogg Vorbis, WAV, MP3...), not yet decoded.
// The sound manager decodes them when the sound is registered.
// A file-backed asset reads its file on the first load() or bytes(), so an asset can be
// named long before it is needed; the asset manager loads it during its queue.
class SoundAsset {
public:
    // Nothing is read until load() or bytes().
    static std::shared_ptr<SoundAsset> fromFile(std::string path);
    // Already in memory (a test's generated WAV, a file taken out of an archive).
    static std::shared_ptr<SoundAsset> fromMemory(std::vector<std::uint8_t> bytes,
                                                  std::string name = {});

    // Reads the file if that has not been tried yet. False (with one log line, the first time)
    // when the file cannot be read or is empty. Memory assets are always loaded.
    bool load();
    bool loaded() const { return state_ == State::Loaded; }
    // Loads on demand; empty when loading failed.
    const std::vector<std::uint8_t>& bytes();

    // The file's path, or the name given to a memory asset.
    const std::string& source() const { return source_; }

private:
    enum class State { Unread, Loaded, Failed };
    SoundAsset() = default;
    std::string source_;
    std::vector<std::uint8_t> bytes_;
    State state_ = State::Unread;
};

using SoundAssetPtr = std::shared_ptr<SoundAsset>;

}  // namespace engine
