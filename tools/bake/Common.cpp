/*
 * Reads and writes files, turns JSON values into checked C++ values, and runs work on threads or
 * in child processes. Problems leave as a thrown Error; the JSON accessors take a Where from their
 * caller and hand the message to its fail, which puts the file and entry in front. The accessors
 * share one lookup that gives a null pointer for an absent key, so each decides for itself between
 * a default and a failure. Nothing here keeps state between calls.
 */
#include "Common.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bake {

// An empty entry is left out together with its colon, so the line reads "a.json: invalid JSON"
// rather than having a gap in the middle.
void Where::fail(const std::string& what) const {
    std::string line = file;
    if (!entry.empty()) line += ": " + entry;
    line += ": " + what;
    // Keep it one line whatever the message carried.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    throw Error(line);
}

// Returns a new Where and leaves this one alone, so one parent can name several children: entry
// "texture 5" with "layer 2" gives "texture 5 layer 2".
Where Where::sub(const std::string& more) const {
    return Where{file, entry.empty() ? more : entry + " " + more};
}

std::string dq(const std::string& s) { return "\"" + s + "\""; }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(path.string() + ": cannot read: " + std::strerror(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::string s = readFile(path);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

void writeFile(const fs::path& path, const void* data, size_t size) {
    std::error_code ec;
    // The error code is not looked at here: if the directory is still missing, opening the
    // temporary file below fails and reports the path.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    // The temporary file sits beside the target (b.png.tmp for b.png), because a rename can
    // replace a file in one step only within one file system.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw Error(path.string() + ": cannot write: " + std::strerror(errno));
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) throw Error(path.string() + ": write failed");
    }
    fs::rename(tmp, path, ec);
    if (ec) throw Error(path.string() + ": cannot rename into place: " + ec.message());
}

Json parseJson(const std::string& text, const Where& where) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // nlohmann's message carries the byte position; keep it.
        std::string msg = e.what();
        // The library puts a bracketed exception tag before these words. Cutting there drops the
        // tag, and the whole message is kept when the words are not found.
        auto p = msg.find("parse error");
        where.fail("invalid JSON: " + (p == std::string::npos ? msg : msg.substr(p)));
    }
}

Json loadJson(const fs::path& path, const std::string& shownName) {
    return parseJson(readFile(path), Where{shownName, ""});
}

// The result points into obj, so it is good only while obj lives unchanged. A value that is not an
// object counts as having no keys, so the optional accessors then give their default.
static const Json* find(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

double num(const Json& obj, const char* key, double def, const Where& w) {
    const Json* v = find(obj, key);
    if (!v) return def;
    if (!v->is_number()) w.fail(std::string("\"") + key + "\" must be a number");
    return v->get<double>();
}

double reqNum(const Json& obj, const char* key, const Where& w) {
    if (!find(obj, key)) w.fail(std::string("missing \"") + key + "\"");
    return num(obj, key, 0, w);
}

int reqInt(const Json& obj, const char* key, const Where& w) {
    const Json* v = find(obj, key);
    if (!v) w.fail(std::string("missing \"") + key + "\"");
    // A float passes when it equals its truncated value: 3.0 is taken as 3, while 3.5 fails.
    if (!v->is_number_integer() && !(v->is_number_float() && v->get<double>() == static_cast<long long>(v->get<double>())))
        w.fail(std::string("\"") + key + "\" must be a whole number");
    double d = v->get<double>();
    // One billion lies inside the range of a 32-bit int, so the cast below cannot overflow.
    if (d < -1e9 || d > 1e9) w.fail(std::string("\"") + key + "\" is out of range");
    return static_cast<int>(d);
}

std::string str(const Json& obj, const char* key, const std::string& def, const Where& w) {
    const Json* v = find(obj, key);
    if (!v) return def;
    if (!v->is_string()) w.fail(std::string("\"") + key + "\" must be a string");
    return v->get<std::string>();
}

bool boolean(const Json& obj, const char* key, bool def, const Where& w) {
    const Json* v = find(obj, key);
    if (!v) return def;
    if (!v->is_boolean()) w.fail(std::string("\"") + key + "\" must be true or false");
    return v->get<bool>();
}

void onlyKeys(const Json& obj, std::initializer_list<const char*> allowed, const Where& w) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed)
            if (it.key() == a) ok = true;
        if (!ok) w.fail("unknown key " + dq(it.key()));
    }
}

std::uint32_t parseColor(const std::string& s, const Where& w) {
    auto hex = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (s.size() != 7 && s.size() != 9) w.fail("bad colour " + dq(s) + " (want #rrggbb or #rrggbbaa)");
    if (s[0] != '#') w.fail("bad colour " + dq(s) + " (want #rrggbb or #rrggbbaa)");
    std::uint32_t v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        int h = hex(s[i]);
        if (h < 0) w.fail("bad colour " + dq(s));
        v = v * 16 + static_cast<std::uint32_t>(h);
    }
    // Six digits get full opacity: "#ff8000" is read as 0xff8000 and becomes 0xff8000ff. Eight
    // digits already fill the 32 bits.
    if (s.size() == 7) v = (v << 8) | 0xff;
    return v;
}

// Threads draw the next index from a shared counter, so a slow item does not hold up the others
// and the order of calls is not fixed. fn must guard whatever its calls share. Five items with
// jobs 8 use five threads, and jobs of 0 or less counts as 1.
void parallelFor(size_t n, int jobs, const std::function<void(size_t)>& fn) {
    if (n == 0) return;
    size_t threads = std::min<size_t>(n, static_cast<size_t>(std::max(1, jobs)));
    // With one thread the items run in order on the caller's own thread, and an exception ends the
    // loop at once.
    if (threads == 1) {
        for (size_t i = 0; i < n; ++i) fn(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::exception_ptr first;
    std::mutex m;
    auto worker = [&] {
        for (;;) {
            size_t i = next.fetch_add(1);
            if (i >= n) return;
            {
                std::lock_guard<std::mutex> lock(m);
                // An index taken after a failure is dropped, so some items may be left undone when
                // the call throws; calls already running still finish.
                if (first) return;
            }
            try {
                fn(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(m);
                if (!first) first = std::current_exception();
                return;
            }
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    // The joins are done, so no worker can touch first any more and it is read without the lock.
    if (first) std::rethrow_exception(first);
}

// argv must hold at least the program name. Its strings must stay alive until the spawn, since
// args only points into them.
int runProgram(const std::vector<std::string>& argv, std::string* log) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipefd[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (log) {
        // Close-on-exec shuts the pipe's own descriptors in the child, while the dup2 copies on 1
        // and 2 stay open.
        if (pipe2(pipefd, O_CLOEXEC) != 0) throw Error("cannot make a pipe for " + argv[0]);
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
    }
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its writing end, or the read loop below would wait for an end of
    // file that does not come.
    if (log) close(pipefd[1]);
    // posix_spawnp returns the error number itself, so rc and not errno is turned into text.
    if (rc != 0) {
        if (log) close(pipefd[0]);
        throw Error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    if (log) {
        char buf[4096];
        // The pipe is drained before waitpid: a child with more output than the pipe can hold
        // would otherwise block on writing and not exit.
        for (;;) {
            ssize_t r = read(pipefd[0], buf, sizeof buf);
            if (r > 0) {
                log->append(buf, static_cast<size_t>(r));
                continue;
            }
            if (r < 0 && errno == EINTR) continue;
            break;
        }
        close(pipefd[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw Error("lost " + argv[0]);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by a signal is reported the way shells do it: signal 9 gives 137.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace bake
