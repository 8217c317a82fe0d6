#pragma once
// Shared helpers of the asset baker: the one-line error, file reading and writing, small
// JSON accessors that name the file and entry on every mistake.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bake {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every problem the baker finds ends up as one of these: "FILE: ENTRY: WHAT" on one line.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where a value came from, for error lines.
struct Where {
    std::string file;   // as shown to the user
    std::string entry;  // e.g. texture "levelBtnUp" (may be empty)

    [[noreturn]] void fail(const std::string& what) const;
    Where sub(const std::string& more) const;  // entry + " " + more
};

std::string dq(const std::string& s);  // "s"

std::string readFile(const fs::path& path);  // throws Error naming the path
std::vector<std::uint8_t> readBytes(const fs::path& path);
// Writes through a temporary file and a rename, so a failed bake never leaves half a file.
void writeFile(const fs::path& path, const void* data, size_t size);
inline void writeFile(const fs::path& path, const std::string& s) { writeFile(path, s.data(), s.size()); }
inline void writeFile(const fs::path& path, const std::vector<std::uint8_t>& b) {
    writeFile(path, b.data(), b.size());
}

Json parseJson(const std::string& text, const Where& where);
Json loadJson(const fs::path& path, const std::string& shownName);

// Accessors: a missing optional key gives the default; a key of the wrong type fails.
double num(const Json& obj, const char* key, double def, const Where& w);
double reqNum(const Json& obj, const char* key, const Where& w);
int reqInt(const Json& obj, const char* key, const Where& w);
std::string str(const Json& obj, const char* key, const std::string& def, const Where& w);
bool boolean(const Json& obj, const char* key, bool def, const Where& w);
// Fails on a key that is not in `allowed` (a typo would otherwise be ignored silently).
void onlyKeys(const Json& obj, std::initializer_list<const char*> allowed, const Where& w);

// "#rrggbb" or "#rrggbbaa" -> 0xRRGGBBAA.
std::uint32_t parseColor(const std::string& s, const Where& w);

// Runs fn(i) for i in [0, n) on up to `jobs` threads; the first exception is rethrown.
void parallelFor(size_t n, int jobs, const std::function<void(size_t)>& fn);

// Starts a program with an argument vector (no shell) and waits; returns its exit status.
// Its standard output and error go to `log` (appended) when given, else they are inherited.
int runProgram(const std::vector<std::string>& argv, std::string* log = nullptr);

}  // namespace bake
