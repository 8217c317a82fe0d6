/*
 * Keeps small typed settings in one JSON object per file, held in memory between an open that
 * reads and a flush that writes. open() turns a name into a path, hands back the live record for
 * that path if there is one, and otherwise constructs, registers and loads a new one. The typed
 * getters and setters then work on the in-memory object alone. flush() writes a temporary file and
 * renames it into place, so a reader finds the old content or the new, not a mix. The folder
 * override, the flush observer and the table of open records are shared by the whole process.
 */
#include "engine/storage/Record.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/ReadFile.hpp"

namespace engine {

// Defined here so that the JSON library stays out of the header. The constructor and destructor
// must stay in this file too, because unique_ptr needs the complete type to delete it.
struct Record::Data {
    nlohmann::json object = nlohmann::json::object();
    // The file could not be read nor moved aside: flush leaves it alone.
    bool keepOff = false;
};

namespace {

std::string& baseDirOverride() {
    static std::string dir;
    return dir;
}

std::function<void(const Record&, bool)>& flushObserver() {
    static std::function<void(const Record&, bool)> f;
    return f;
}

std::map<std::string, std::weak_ptr<Record>>& openRecords() {
    // Never destroyed: a record held by a static (the game's progress store) is released at exit,
    // possibly after this map would have been, and its destructor still looks itself up here.
    static auto* m = new std::map<std::string, std::weak_ptr<Record>>;
    return *m;
}

bool validName(const std::string& name) {
    // Refusing a leading dot also rules out "." and "..". With separators refused as well, the
    // name cannot lead out of the folder, and an embedded zero byte would cut the path short at
    // c_str().
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

std::string errnoText(int err) { return std::strerror(err); }

bool exists(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself, so a dangling symbolic link counts as taken; rename would
    // otherwise replace it.
    return ::lstat(path.c_str(), &st) == 0;
}

// Writes all of `text` to a new file at `path` and flushes it to the disk.
bool writeFileDurably(const std::string& path, const std::string& text, std::string& error) {
    // O_EXCL makes this fail when the path already exists, symbolic links included, so flush()
    // unlinks its own temporary name first.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path + ": " + errnoText(errno);
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    // write may take only part of the data: if 60 of 100 bytes go out, p moves on by 60 and the
    // loop sends the other 40. An interrupted call wrote nothing and is simply repeated.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + path + ": " + errnoText(errno);
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The bytes must reach the disk before flush() renames the file; otherwise a power cut could
    // leave the real name on an incomplete file.
    if (::fsync(fd) != 0) {
        error = "cannot sync " + path + ": " + errnoText(errno);
        ::close(fd);
        return false;
    }
    // close can still report a write error, so its failure fails the save. The descriptor is not
    // closed a second time.
    if (::close(fd) != 0) {
        error = "cannot close " + path + ": " + errnoText(errno);
        return false;
    }
    return true;
}

}  // namespace

void Record::setBaseDir(std::string dir) {
    // Callers append the file name directly, so "saves" becomes "saves/". An empty string stays
    // empty, since that is what selects the platform folder.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    baseDirOverride() = std::move(dir);
}

std::string Record::folder() {
    if (!baseDirOverride().empty()) return baseDirOverride();
    // SDL allocates this string, hence the copy and SDL_free; it already ends in a separator.
    char* pref = SDL_GetPrefPath("zelvo", "zelvo");
    if (!pref) return {};
    std::string dir(pref);
    SDL_free(pref);
    return dir;
}

void Record::setFlushObserver(std::function<void(const Record&, bool)> observer) {
    flushObserver() = std::move(observer);
}

std::shared_ptr<Record> Record::open(const std::string& name) {
    std::string path;
    if (!validName(name)) {
        log("record: \"" + name + "\" cannot be a file name; the record is kept in memory only");
    } else {
        std::string dir = folder();
        if (dir.empty())
            log("record: no folder for saved data (" + std::string(SDL_GetError()) +
                "); \"" + name + "\" is kept in memory only");
        else
            path = dir + name + ".json";
    }
    if (!path.empty()) {
        // The key is the full path, not the name, so after setBaseDir the same name can open a
        // different record while the older one is still alive. An expired entry falls through and
        // is overwritten below.
        auto it = openRecords().find(path);
        if (it != openRecords().end())
            if (auto live = it->second.lock()) return live;
    }
    // The constructor is private, which std::make_shared cannot reach.
    std::shared_ptr<Record> r(new Record(name, path));
    if (!path.empty()) {
        openRecords()[path] = r;
        r->load();
    }
    return r;
}

Record::Record(std::string name, std::string path)
    : name_(std::move(name)), path_(std::move(path)), data_(std::make_unique<Data>()) {}

Record::~Record() {
    if (path_.empty()) return;
    auto it = openRecords().find(path_);
    // When this runs the last shared_ptr is gone, so the record's own entry has expired. An entry
    // that is still live belongs to another record and must stay.
    if (it != openRecords().end() && it->second.expired()) openRecords().erase(it);
}

void Record::load() {
    removeLeftoverTemporaries();
    std::string text, error;
    ReadStatus status = readFile(path_, text, &error);
    if (status == ReadStatus::Missing) return;  // no record yet
    std::string problem;
    nlohmann::json parsed;
    if (status != ReadStatus::Ok) {
        problem = error;
    } else {
        // With exceptions off, bad input comes back as a discarded value instead of a throw.
        parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded())
            problem = path_ + (text.empty() ? " is empty" : " is not valid JSON");
        else if (!parsed.is_object())
            problem = path_ + " does not hold a JSON object";
    }
    if (problem.empty()) {
        data_->object = std::move(parsed);
        return;
    }
    // Keep the bad file for whoever wants to look at it, under the first free name.
    for (int n = 1;; ++n) {
        std::string aside = path_ + ".bad-" + std::to_string(n);
        // With .bad-1 and .bad-2 present, the file goes to .bad-3.
        if (exists(aside)) continue;
        if (::rename(path_.c_str(), aside.c_str()) == 0) {
            log("record: " + problem + "; moved to " + aside + ", starting empty");
        } else {
            // Never written over: what could not be read may still be worth something.
            data_->keepOff = true;
            log("record: " + problem + " and cannot be moved aside (" + errnoText(errno) +
                "); starting empty and not saving over it");
        }
        break;
    }
}

void Record::removeLeftoverTemporaries() {
    // A save killed between creating its temporary file and the rename leaves the file
    // behind, named after that run's pid.
    const std::string dir = path_.substr(0, path_.rfind('/') + 1);
    // For "/s/a.json" the folder is "/s/" and the prefix "a.json.tmp-", the same shape flush()
    // gives its temporary files.
    const std::string prefix = path_.substr(dir.size()) + ".tmp-";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> leftovers;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        // A name equal to the bare prefix is skipped here, because all_of below is true for an
        // empty suffix. "a.json.tmp-12" matches, "a.json.tmp-12b" does not.
        if (n.size() <= prefix.size() || n.substr(0, prefix.size()) != prefix) continue;
        std::string_view pid = n.substr(prefix.size());
        if (std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            leftovers.emplace_back(n);
    }
    ::closedir(d);
    int removed = 0;
    // Deleting waits until the folder has been read and closed, so the listing does not change
    // under readdir. Links and folders with a matching name are left in place.
    for (const std::string& n : leftovers) {
        struct stat st;
        std::string p = dir + n;
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(p.c_str()) == 0) ++removed;
    }
    if (removed)
        log("record: removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
            " left by unfinished saves of \"" + name_ + "\"");
}

Record::Type Record::type(const std::string& key) const {
    auto it = data_->object.find(key);
    if (it == data_->object.end()) return Type::Missing;
    if (it->is_boolean()) return Type::Boolean;
    if (it->is_number()) return Type::Number;
    if (it->is_string()) return Type::Text;
    // Arrays, nested objects and null report as Missing, which is what hides them from has(),
    // keys() and get().
    return Type::Missing;
}

std::vector<std::string> Record::keys() const {
    std::vector<std::string> out;
    for (auto it = data_->object.begin(); it != data_->object.end(); ++it)
        if (type(it.key()) != Type::Missing) out.push_back(it.key());
    return out;  // the object is a sorted map
}

std::optional<bool> Record::boolean(const std::string& key) const {
    auto it = data_->object.find(key);
    if (it == data_->object.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<double> Record::number(const std::string& key) const {
    auto it = data_->object.find(key);
    if (it == data_->object.end() || !it->is_number()) return std::nullopt;
    // A whole number in the file is converted to double, so beyond 2^53 it may be rounded.
    return it->get<double>();
}

std::optional<std::string> Record::text(const std::string& key) const {
    auto it = data_->object.find(key);
    if (it == data_->object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<Record::Value> Record::get(const std::string& key) const {
    // type() has just tested the same entry, so the optional dereferenced in each case holds a
    // value.
    switch (type(key)) {
        case Type::Boolean: return Value(*boolean(key));
        case Type::Number: return Value(*number(key));
        case Type::Text: return Value(*text(key));
        case Type::Missing: break;
    }
    return std::nullopt;
}

bool Record::getBool(const std::string& key, bool fallback) const {
    return boolean(key).value_or(fallback);
}
double Record::getNumber(const std::string& key, double fallback) const {
    return number(key).value_or(fallback);
}
std::string Record::getText(const std::string& key, std::string fallback) const {
    auto t = text(key);
    return t ? *t : std::move(fallback);
}

// Assigning through operator[] adds a missing key and replaces an existing entry whatever its
// type, including an array the getters do not show.
void Record::set(const std::string& key, bool value) { data_->object[key] = value; }
void Record::set(const std::string& key, double value) { data_->object[key] = value; }
void Record::set(const std::string& key, std::string_view value) {
    data_->object[key] = std::string(value);
}
void Record::set(const std::string& key, const Value& value) {
    // The visitor stores the alternative the variant holds, so a bool stays a JSON Boolean and
    // does not turn into a number.
    std::visit([&](const auto& v) { data_->object[key] = v; }, value);
}

bool Record::remove(const std::string& key) { return data_->object.erase(key) > 0; }
// Must be an empty object, not a null value: flush would write "null", which load() rejects.
// Entries of untyped kinds go too, but keepOff stays set.
void Record::clear() { data_->object = nlohmann::json::object(); }

bool Record::flush() {
    bool ok = false;
    std::string error;
    if (path_.empty()) {
        error = "it has no file";
    } else if (data_->keepOff) {
        error = path_ + " could not be read nor moved aside and is left as it is";
    } else {
        // Text that is not UTF-8 is written with replacement characters rather than failing.
        std::string text =
            data_->object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        std::string dir = path_.substr(0, path_.rfind('/') + 1);
        // Being in the same folder keeps the temporary file on the same file system, which rename
        // needs to replace the target in one step.
        std::string tmp = path_ + ".tmp-" + std::to_string(::getpid());
        ::unlink(tmp.c_str());  // a flush of this run that failed before its own unlink
        if (!writeFileDurably(tmp, text, error)) {
            ::unlink(tmp.c_str());
        } else if (::rename(tmp.c_str(), path_.c_str()) != 0) {
            error = "cannot rename " + tmp + " to " + path_ + ": " + errnoText(errno);
            ::unlink(tmp.c_str());
        } else {
            // Make the rename itself durable. Some file systems cannot sync a folder (EINVAL);
            // the data is in place all the same.
            int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd < 0) {
                error = "cannot open folder " + dir + ": " + errnoText(errno);
            } else {
                if (::fsync(dfd) != 0 && errno != EINVAL)
                    error = "cannot sync folder " + dir + ": " + errnoText(errno);
                else
                    ok = true;
                ::close(dfd);
            }
        }
    }
    if (!ok) log("record: cannot save \"" + name_ + "\": " + error);
    if (auto& obs = flushObserver()) {
        // Calling a copy lets the observer install another one through setFlushObserver without
        // destroying the function that is running.
        auto copy = obs;
        copy(*this, ok);
    }
    return ok;
}

}  // namespace engine
