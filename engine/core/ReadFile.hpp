#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// How reading a whole file went.
enum class ReadStatus {
    Ok,
    Missing,     // nothing at the path (or a folder on the way is missing)
    NotAFile,    // a folder, a FIFO, a device, a socket: never opened, so never waited on
    Unreadable,  // there, but it cannot be opened or read (permissions, an I/O error)
};

// Reads the whole regular file at `path` into `out` (replacing what it held; an empty file
// gives Ok and nothing). Never throws and never blocks: anything but a regular file is turned
// down before it is opened, and it is opened non-blocking all the same. On failure `out` is
// empty and `error`, when given, holds one line naming the path and the reason.
ReadStatus readFile(const std::string& path, std::string& out, std::string* error = nullptr);
ReadStatus readFile(const std::string& path, std::vector<std::uint8_t>& out,
                    std::string* error = nullptr);

}  // namespace engine
