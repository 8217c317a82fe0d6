/*
 * Loads a whole regular file in pieces of 64 KiB, with one template behind both public overloads,
 * and turns each failure into a status and an optional line of text. The path is checked by name
 * before opening and again through the descriptor, so the file that was checked is the one that is
 * read.
 */
#include "engine/core/ReadFile.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

ReadStatus fail(ReadStatus status, std::string* error, std::string line) {
    if (error) *error = std::move(line);
    return status;
}

template <class Bytes>
ReadStatus readInto(const std::string& path, Bytes& out, std::string* error) {
    out.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // Saved first, as building the message may change errno.
        int err = errno;
        // ENOTDIR means that a part of the path before the last is not a folder, so nothing can be
        // there.
        return fail(err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable,
                    error, "cannot read " + path + ": " + std::strerror(err));
    }
    if (!S_ISREG(st.st_mode))
        return fail(ReadStatus::NotAFile, error, "cannot read " + path + ": it is " + kindOf(st.st_mode));
    // Non-blocking: the path may have been swapped for a FIFO since the check.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int err = errno;
        return fail(err == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable, error,
                    "cannot read " + path + ": " + std::strerror(err));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadStatus::NotAFile, error, "cannot read " + path + ": it is not a regular file");
    }
    // The size is only a hint: the loop reads until the end, so a file that grew meanwhile still
    // comes in whole.
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal came before any byte was read; nothing is lost by trying again.
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            // Drops the pieces already read, so a failure never leaves half a file.
            out.clear();
            return fail(ReadStatus::Unreadable, error, "cannot read " + path + ": " + std::strerror(err));
        }
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return ReadStatus::Ok;
}

}  // namespace

ReadStatus readFile(const std::string& path, std::string& out, std::string* error) {
    return readInto(path, out, error);
}

ReadStatus readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* error) {
    return readInto(path, out, error);
}

}  // namespace engine
