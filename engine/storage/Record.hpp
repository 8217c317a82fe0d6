#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// A persistent key-value record, opened by name: the file <folder>/<name>.json holding one
// JSON object. Values keep their type: a Boolean, a number (a 64-bit real) or a text; false
// and 0 are different values. Changes stay in memory until flush().
//
// The folder is the one given to setBaseDir (the command line's --save-dir), else the
// platform's folder for the game's own data (SDL_GetPrefPath("zelvo", "zelvo")).
//
// A file that cannot be read (also a folder, a FIFO or a device in its place: only regular
// files are opened) or is not a JSON object (garbage, cut short, an array...) counts as no
// record: it is renamed to <name>.json.bad-<n> (n the first number not yet taken, so an
// earlier bad file is never overwritten) with one log line, and the record starts empty.
// When it cannot be renamed, the record starts empty all the same and its flush fails
// rather than write over it. Opening also removes the temporary files that saves killed
// half way left behind (<name>.json.tmp-<pid>, of any pid).
// Entries of other JSON types inside a good object (arrays, null, nested objects) are not
// seen through the typed calls (has, keys, get...) but are written back unchanged by flush.
//
// One thread: the game's.
class Record {
public:
    enum class Type { Missing, Boolean, Number, Text };
    using Value = std::variant<bool, double, std::string>;

    // Opens (reads) the record. While a Record for the same file is alive, open returns that
    // same object, so every holder sees the same values. Never null: a name that cannot be a
    // file name ("", "a/b", ".hidden"), or no folder at all, gives a record that lives in
    // memory and whose flush fails.
    static std::shared_ptr<Record> open(const std::string& name);
    // The folder for records opened from now on; "" goes back to the platform's folder.
    // The folder is not created: a missing folder makes flush fail.
    static void setBaseDir(std::string dir);
    // The folder records are opened in now ("" when there is none), ending in '/'.
    static std::string folder();
    // Told about every flush with its outcome (the runtime writes "save" to the trace).
    static void setFlushObserver(std::function<void(const Record&, bool ok)> observer);

    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }  // empty for a memory-only record

    bool has(const std::string& key) const { return type(key) != Type::Missing; }
    Type type(const std::string& key) const;
    // Keys of the typed entries, sorted.
    std::vector<std::string> keys() const;

    // Nothing when the key is missing or holds another type.
    std::optional<bool> boolean(const std::string& key) const;
    std::optional<double> number(const std::string& key) const;
    std::optional<std::string> text(const std::string& key) const;
    std::optional<Value> get(const std::string& key) const;
    // The value, or the fallback when it is missing or of another type.
    bool getBool(const std::string& key, bool fallback = false) const;
    double getNumber(const std::string& key, double fallback = 0) const;
    std::string getText(const std::string& key, std::string fallback = {}) const;

    void set(const std::string& key, bool value);
    void set(const std::string& key, double value);
    void set(const std::string& key, std::string_view value);
    void set(const std::string& key, const char* value) { set(key, std::string_view(value)); }
    void set(const std::string& key, const std::string& value) { set(key, std::string_view(value)); }
    // Whole numbers of any type are numbers (without this, set(k, 5) would not compile).
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, double>)
    void set(const std::string& key, T value) {
        set(key, static_cast<double>(value));
    }
    void set(const std::string& key, const Value& value);
    // True when there was an entry (of any type) to remove.
    bool remove(const std::string& key);
    void clear();

    // Writes the record: a temporary file in the same folder, flushed to the disk, renamed
    // over the old file, then the folder itself flushed. False (with one log line) on any
    // failure; the old file is then left as it was. Numbers that are not finite cannot be
    // written in JSON: they are written as null (and read back as missing).
    bool flush();

private:
    struct Data;
    Record(std::string name, std::string path);
    void load();
    void removeLeftoverTemporaries();

    std::string name_;
    std::string path_;
    std::unique_ptr<Data> data_;
};

}  // namespace engine
