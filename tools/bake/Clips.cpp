/*
 * Checks the clip descriptions and packs them with their sheets into a zip held in memory.
 * loadClips reads all files first, then runs ClipChecker on each clip, which also records the
 * clips it nests, and last searches those records for cycles. A ClipSet it returns has therefore
 * passed the checks that clipGroups and bundleZip build on. bundleZip fixes the order, timestamps
 * and compression settings of its entries, so that the archive does not depend on the clock or on
 * the order of the folder listing.
 */
#include "Clips.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>

#include <zip.h>

namespace bake {

namespace {

// Accepts digits only, so "-1", "+3" and "" are refused, while "007" gives 7. The limit of 9
// digits keeps the value at or below 999999999, which fits an int, so stoi cannot overflow. On
// false, out is left as it was.
bool parseFrameNumber(const std::string& s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return true;
}

// Holds references only, so the manifest and the set of names must outlive it. The names must be
// complete before the first check, since a clip may nest one that sorts after it.
struct ClipChecker {
    const Manifest& textures;
    const std::set<std::string>& names;

    // Stops at the first problem through Where, which carries the place in the clip. The order
    // matters: the frame count bounds labels, actions and keyframes, and the labels must be known
    // before the actions that jump to them. Directly nested clips are added to nested for the
    // cycle search in loadClips.
    void check(const std::string& name, const Json& j, const Where& w, std::set<std::string>& nested) const {
        if (!j.is_object()) w.fail("a clip must be an object");
        onlyKeys(j, {"fps", "frames", "labels", "actions", "layers", "comment"}, w);
        if (j.contains("fps")) {
            int fps = reqInt(j, "fps", w);
            if (fps < 1 || fps > 240) w.fail("\"fps\" must be a whole number from 1 to 240");
        }
        // Required, unlike "fps", because every later range check runs from 1 to this number.
        int frames = reqInt(j, "frames", w);
        if (frames < 1) w.fail("\"frames\" must be at least 1");

        std::set<std::string> labels;
        if (j.contains("labels")) {
            const Json& jl = j["labels"];
            if (!jl.is_object()) w.fail("\"labels\" must be an object of label: frame");
            for (auto it = jl.begin(); it != jl.end(); ++it) {
                Where lw = w.sub("label " + dq(it.key()));
                if (it.key().empty()) lw.fail("empty label");
                if (!it->is_number_integer()) lw.fail("the frame must be a whole number");
                int f = it->get<int>();
                if (f < 1 || f > frames)
                    lw.fail("frame " + std::to_string(f) + " is outside 1.." + std::to_string(frames));
                labels.insert(it.key());
            }
        }
        if (j.contains("actions")) {
            const Json& ja = j["actions"];
            if (!ja.is_object()) w.fail("\"actions\" must be an object of frame: action");
            for (auto it = ja.begin(); it != ja.end(); ++it) {
                Where aw = w.sub("action at frame " + dq(it.key()));
                // JSON object keys are strings, so the frame number has to be parsed from the key
                // before it can be compared.
                int f = 0;
                if (!parseFrameNumber(it.key(), f)) aw.fail("the key must be a frame number");
                if (f < 1 || f > frames) aw.fail("frame " + it.key() + " is outside 1.." + std::to_string(frames));
                if (!it->is_string()) aw.fail("the action must be a string");
                std::string a = it->get<std::string>();
                if (a == "stop") continue;
                std::string target;
                // Both prefixes are 12 characters long, colon included, so "gotoAndPlay:loop"
                // leaves "loop". A rfind that starts at position 0 can match only at the
                // beginning.
                if (a.rfind("gotoAndPlay:", 0) == 0) target = a.substr(12);
                else if (a.rfind("gotoAndStop:", 0) == 0) target = a.substr(12);
                else aw.fail("unknown action " + dq(a) + " (stop, gotoAndPlay:L, gotoAndStop:L)");
                int tf = 0;
                // A target that reads as a number is taken as a frame, even if a label is spelled
                // the same. Anything else, including a number of more than 9 digits, must be a
                // known label.
                if (parseFrameNumber(target, tf)) {
                    if (tf < 1 || tf > frames)
                        aw.fail("goes to frame " + target + ", outside 1.." + std::to_string(frames));
                } else if (!labels.count(target)) {
                    aw.fail("unknown label " + dq(target));
                }
            }
        }
        if (!j.contains("layers") || !j["layers"].is_array()) w.fail("needs a \"layers\" array");
        int li = 0;
        for (const Json& layer : j["layers"]) {
            ++li;
            // Errors name the layer by its place until its own name has been read, then by that
            // name.
            Where lw = w.sub("layer #" + std::to_string(li));
            if (!layer.is_object()) lw.fail("a layer must be an object");
            std::string lname = str(layer, "name", "", lw);
            if (!lname.empty()) lw = w.sub("layer " + dq(lname));
            onlyKeys(layer, {"name", "keyframes", "comment"}, lw);
            if (!layer.contains("keyframes") || !layer["keyframes"].is_array())
                lw.fail("needs a \"keyframes\" array");
            // Frames start at 1, so 0 lets any valid first keyframe pass. After that each must be
            // strictly larger: 1, 5, 9 passes, and 1, 5, 5 fails.
            int last = 0;
            for (const Json& kf : layer["keyframes"]) {
                if (!kf.is_object()) lw.fail("a keyframe must be an object");
                int f = reqInt(kf, "frame", lw);
                Where kw = lw.sub("keyframe " + std::to_string(f));
                onlyKeys(kf, {"frame", "tween", "elements", "comment"}, kw);
                if (f < 1 || f > frames) kw.fail("frame " + std::to_string(f) + " is outside 1.." + std::to_string(frames));
                if (f <= last) kw.fail("keyframes must increase (after keyframe " + std::to_string(last) + ")");
                last = f;
                // The value is dropped; the call is made for the check on its type.
                boolean(kf, "tween", false, kw);
                if (!kf.contains("elements")) continue;
                if (!kf["elements"].is_array()) kw.fail("\"elements\" must be an array");
                // Fresh for each keyframe: an id must be unique within one keyframe but may return
                // in the others.
                std::set<std::string> ids;
                int ei = 0;
                for (const Json& el : kf["elements"]) {
                    ++ei;
                    Where ew = kw.sub("element #" + std::to_string(ei));
                    if (!el.is_object()) ew.fail("an element must be an object");
                    // Without an id the element's place in the list serves as one.
                    std::string id = str(el, "id", "", ew);
                    // Tests for the key itself, because a missing id and an empty one both read as
                    // "" above, and only the empty one is an error.
                    if (el.contains("id")) {
                        if (id.empty()) ew.fail("empty \"id\"");
                        ew = kw.sub("element " + dq(id));
                        if (!ids.insert(id).second) ew.fail("the id is used twice in this keyframe");
                    }
                    onlyKeys(el, {"id", "texture", "clip", "x", "y", "scaleX", "scaleY", "rotation", "pivotX", "pivotY",
                                  "alpha", "name", "comment"},
                             ew);
                    for (const char* k : {"x", "y", "scaleX", "scaleY", "rotation", "pivotX", "pivotY", "alpha"})
                        num(el, k, 0, ew);
                    str(el, "name", "", ew);
                    bool hasT = el.contains("texture"), hasC = el.contains("clip");
                    // The flags are equal when both keys are present or both are missing, so one
                    // comparison rejects both cases.
                    if (hasT == hasC) ew.fail("needs exactly one of \"texture\" and \"clip\"");
                    if (hasT) {
                        std::string tex = str(el, "texture", "", ew);
                        if (!textures.find(tex)) ew.fail("unknown texture " + dq(tex));
                    } else {
                        std::string c = str(el, "clip", "", ew);
                        // Catches only a clip that names itself. Loops through other clips need
                        // the records of all clips and are found in loadClips.
                        if (c == name) ew.fail("clip " + dq(c) + " nests itself");
                        if (!names.count(c)) ew.fail("unknown clip " + dq(c));
                        nested.insert(c);
                    }
                }
            }
        }
    }
};

}  // namespace

ClipSet loadClips(const fs::path& clipsDir, const std::string& shownDir, const Manifest& textures) {
    ClipSet set;
    std::vector<fs::path> files;
    std::error_code ec;
    // If the folder is missing, the list stays empty and so does the resulting set; that alone is
    // not an error.
    if (fs::is_directory(clipsDir, ec)) {
        for (const auto& de : fs::directory_iterator(clipsDir)) {
            if (!de.is_regular_file()) continue;
            const fs::path& p = de.path();
            if (p.extension() != ".json" || p.filename() == "textures.json") continue;
            files.push_back(p);
        }
    }
    // A directory iterator gives no fixed order. Sorting makes the first file to be reported the
    // same on every run.
    std::sort(files.begin(), files.end());
    std::set<std::string> names;
    std::map<std::string, std::string> shown;
    // Parses every file before any clip is checked, so that names holds all the clips that an
    // element may refer to.
    for (const auto& p : files) {
        std::string name = p.stem().string();
        shown[name] = shownDir + "/" + p.filename().string();
        set.clips[name] = loadJson(p, shown[name]);
        names.insert(name);
    }
    ClipChecker checker{textures, names};
    std::map<std::string, std::set<std::string>> nests;
    // nests[name] creates an entry even for a clip that nests nothing, so the search below finds a
    // set for each clip.
    for (const auto& [name, j] : set.clips) checker.check(name, j, Where{shown[name], "clip " + dq(name)}, nests[name]);

    // A clip may not contain itself through other clips either.
    std::map<std::string, int> state;
    // The clips from the start of the search down to the current one. In state, 0 means not
    // visited (the map's default), 1 means on this path and 2 means finished.
    std::vector<std::string> path;
    // A depth-first search. It is a std::function because a lambda held in auto could not call
    // itself by name.
    std::function<void(const std::string&)> visit = [&](const std::string& c) {
        state[c] = 1;
        path.push_back(c);
        for (const auto& n : nests[c]) {
            // Meeting a clip that is still on the path closes a loop. If A nests B, B nests C and
            // C nests B, the path is A, B, C and the message shows "B -> C -> B": A is left out
            // because it only leads to the loop.
            if (state[n] == 1) {
                std::string cycle;
                bool on = false;
                for (const auto& p : path) {
                    if (p == n) on = true;
                    if (on) cycle += p + " -> ";
                }
                cycle += n;
                Where{shown[n], "clip " + dq(n)}.fail("nests itself (" + cycle + ")");
            }
            if (state[n] == 0) visit(n);
        }
        path.pop_back();
        // A finished clip is not searched again, so a clip nested in many places costs one visit.
        state[c] = 2;
    };
    // Starts from every clip not yet reached, since a loop may be cut off from the clips visited
    // so far.
    for (const auto& [name, j] : set.clips)
        if (state[name] == 0) visit(name);
    return set;
}

// Entries are collected in a list first: the sheets in the order given, then bundle.json, then the
// clips by name. bundle.json lists the scale, the base names of the atlases and the clip names.
std::vector<std::uint8_t> bundleZip(int scale, const std::vector<BundleSheet>& sheets, const ClipSet& clips) {
    struct File {
        std::string name;
        std::string data;
        bool store;
    };
    std::vector<File> files;
    Json bundle;
    bundle["scale"] = scale;
    bundle["atlases"] = Json::array();
    for (const auto& sh : sheets) {
        files.push_back({sh.base + ".png", std::string(sh.png.begin(), sh.png.end()), true});
        files.push_back({sh.base + ".xml", sh.xml, false});
        bundle["atlases"].push_back(sh.base);
    }
    bundle["clips"] = Json::array();
    for (const auto& [name, j] : clips.clips) bundle["clips"].push_back(name);
    files.push_back({"bundle.json", bundle.dump(2) + "\n", false});
    for (const auto& [name, j] : clips.clips) files.push_back({"clips/" + name + ".json", j.dump(1) + "\n", false});

    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* mem = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!mem) throw Error(std::string("bake: zip: ") + zip_error_strerror(&err));
    // The archive takes over one reference to the buffer and drops it on zip_close. This second
    // reference keeps the buffer alive so that the finished bytes can be read back.
    zip_source_keep(mem);
    zip_t* za = nullptr;
    {
        // The scales are bundled on threads of their own, and libzip's open sets up two static
        // masks on its first call without a lock: a second thread that sees one set and not the
        // other takes the buffer for read-only and refuses to truncate it ("Read-only archive").
        static std::mutex openLock;
        std::lock_guard<std::mutex> hold(openLock);
        za = zip_open_from_source(mem, ZIP_TRUNCATE, &err);
    }
    if (!za) {
        zip_source_free(mem);
        throw Error(std::string("bake: zip: ") + zip_error_strerror(&err));
    }
    // The message is read before zip_discard, which frees the archive along with its error text.
    // It always throws, so the code after a call to it does not run.
    auto failZip = [&](const std::string& what) {
        std::string msg = "bake: zip: " + what + ": " + zip_strerror(za);
        zip_discard(za);
        zip_source_free(mem);
        throw Error(msg);
    };
    for (const auto& f : files) {
        // The final 0 tells libzip not to free the data. It makes no copy and reads the bytes
        // during zip_close, so files must stay alive and unchanged until then.
        zip_source_t* s = zip_source_buffer(za, f.data.data(), f.data.size(), 0);
        if (!s) failZip(f.name);
        zip_int64_t idx = zip_file_add(za, f.name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // On success the archive owns the source. On failure it still belongs to the caller and
        // must be freed here.
        if (idx < 0) {
            zip_source_free(s);
            failZip(f.name);
        }
        // PNG is compressed already.
        if (zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), f.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     f.store ? 0 : 9) != 0)
            failZip(f.name);
        // 1980-01-01 00:00:00, whatever the clock or time zone says.
        if (zip_file_set_dostime(za, static_cast<zip_uint64_t>(idx), 0, (0 << 9) | (1 << 5) | 1, 0) != 0)
            failZip(f.name);
    }
    // The compressing and writing happen here. If it fails, the archive stays open, which is why
    // failZip may still use it. After success it is gone, and the bytes are reachable only through
    // mem.
    if (zip_close(za) != 0) failZip("close");

    std::vector<std::uint8_t> out;
    if (zip_source_open(mem) != 0) {
        zip_source_free(mem);
        throw Error("bake: zip: cannot read back the archive");
    }
    // Seeks to the end to learn the size, then returns to the start for reading.
    zip_source_seek(mem, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(mem);
    zip_source_seek(mem, 0, SEEK_SET);
    // A failed tell gives a negative size, which is clamped to 0 so that it does not turn into a
    // huge unsigned one.
    out.resize(static_cast<size_t>(std::max<zip_int64_t>(size, 0)));
    if (size > 0 && zip_source_read(mem, out.data(), static_cast<zip_uint64_t>(size)) != size) {
        zip_source_close(mem);
        zip_source_free(mem);
        throw Error("bake: zip: cannot read back the archive");
    }
    zip_source_close(mem);
    zip_source_free(mem);
    return out;
}

}  // namespace bake
