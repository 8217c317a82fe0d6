/*
 * Turns a queue of atlas descriptions, pictures and sounds into named textures, sheets and sounds.
 * loadQueue starts one worker per queued file, and advance(), called on the game's thread, takes
 * the results in queue order and files them in the maps that the getters read. A description and
 * its sheet may arrive in either order: parsed rectangles wait in atlases_, and resolveAtlases
 * cuts them into textures once the sheet's path is known to have loaded. Paths are compared in
 * normalised form throughout. The maps carry no lock, so everything except readOnWorker belongs on
 * one thread.
 */
#include "engine/assets/AssetManager.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>
#include <pugixml.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/ReadFile.hpp"

namespace engine {

namespace {
namespace fs = std::filesystem;

// Makes paths comparable as map keys by text alone: "a/1x/../1x/p.png" becomes "a/1x/p.png". The
// disk is not consulted, so links are not followed and letter case still counts.
std::string normalised(const std::string& path) {
    return fs::path(path).lexically_normal().string();
}

std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

AssetKind kindOf(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".xml") return AssetKind::AtlasXml;
    for (const char* e : {".png", ".jpg", ".jpeg", ".webp", ".bmp", ".tga", ".gif"})
        if (ext == e) return AssetKind::Sheet;
    for (const char* e : {".ogg", ".mp3", ".wav", ".flac", ".opus", ".voc", ".aiff", ".aif"})
        if (ext == e) return AssetKind::Sound;
    // The entry stays in the queue with this kind: it counts towards progress, and loadItem logs
    // and skips it.
    return AssetKind::ByExtension;  // unknown
}

// An empty file counts as a failure, so success means at least one byte in out. The reason for a
// failure goes into error.
bool readAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    if (readFile(path, out, &error) != ReadStatus::Ok) return false;
    if (out.empty()) {
        error = path + " is empty";
        return false;
    }
    return true;
}
}  // namespace

// Static, and it touches no member, so many can run at once without a lock. A failure travels back
// as text in Loaded::error and is logged later by the thread that takes the result.
AssetManager::Loaded AssetManager::readOnWorker(AssetKind kind, const std::string& path) {
    Loaded out;
    switch (kind) {
        case AssetKind::Sheet:
            if (readAll(path, out.bytes, out.error)) {
                // A PNG is kept as its bytes and decoded when a texture of it is asked for;
                // anything else is decoded now.
                auto png = std::make_shared<const std::vector<std::uint8_t>>(std::move(out.bytes));
                // The sheet shares ownership of the file's bytes here. A null result means the
                // bytes cannot be deferred, and the same bytes are then decoded at once.
                out.sheet = TextureSheet::deferred(png, path);
                if (!out.sheet) out.sheet = TextureSheet::fromMemory(png->data(), png->size());
                if (!out.sheet) out.error = "cannot decode " + path;
            }
            out.bytes = {};
            SDL_TLSCleanup();  // SDL keeps per-thread error text; this thread is not SDL's
            break;
        case AssetKind::AtlasXml:
        case AssetKind::Sound:
            // The result can be ignored because a failed read leaves its reason in out.error,
            // which the loaders test.
            readAll(path, out.bytes, out.error);
            break;
        case AssetKind::ByExtension:
            break;
    }
    return out;
}

AssetManager::AssetManager(double scaleFactor, bool verbose)
    : scale_(scaleFactor), verbose_(verbose) {
    // Written as a negated comparison so that NaN fails too, since NaN > 0 is false. cut divides
    // by this value, so it has to stay positive and finite.
    if (!(scale_ > 0) || !std::isfinite(scale_)) {
        log("asset: scale factor " + std::to_string(scaleFactor) + " is not usable; using 1");
        scale_ = 1;
    }
}

AssetManager::~AssetManager() {
    // Files still being read finish first: their threads hold nothing of ours but the path.
    for (Item& item : current_)
        if (item.work.valid()) item.work.wait();
}

void AssetManager::verbose(const std::string& line) const {
    if (verbose_) log(line);
}

// Copies names and paths into the queue, so the catalogue need not outlive the call. A kind set in
// the entry beats the file's extension.
void AssetManager::enqueue(std::span<const AssetEntry> catalogue, const std::string& folder) {
    for (const AssetEntry& e : catalogue) {
        std::string path = (fs::path(folder) / std::string(e.file)).string();
        AssetKind kind = e.kind == AssetKind::ByExtension ? kindOf(path) : e.kind;
        pending_.push_back({kind, std::string(e.name), path, {}, {}});
    }
}

// With a pngPath the description is bound to that picture and its own imagePath is not read.
// Without one, only the description is queued and loadAtlasXml finds the picture.
void AssetManager::enqueueAtlas(const std::string& xmlPath, const std::string& pngPath,
                                const std::string& sheetName) {
    if (pngPath.empty()) {
        pending_.push_back({AssetKind::AtlasXml, fs::path(xmlPath).stem().string(), xmlPath, {}, {}});
        return;
    }
    std::string name = sheetName.empty() ? fs::path(pngPath).stem().string() : sheetName;
    pending_.push_back({AssetKind::AtlasXml, fs::path(xmlPath).stem().string(), xmlPath, pngPath, {}});
    pending_.push_back({AssetKind::Sheet, name, pngPath, {}, {}});
}

void AssetManager::enqueueSound(const std::string& name, const std::string& path) {
    pending_.push_back({AssetKind::Sound, name, path, {}, {}});
}

// On refusal pending_ keeps its files for a later call, but the onProgress passed in is dropped.
bool AssetManager::loadQueue(Progress onProgress) {
    if (loading_) {
        log("asset: a load is already running; the new one waits for the next loadQueue");
        return false;
    }
    current_ = std::move(pending_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    pending_.clear();
    done_ = 0;
    loading_ = true;
    onProgress_ = std::move(onProgress);
    // Every file is read (and a sheet decoded) on a worker at once; the results are taken in
    // queue order on this thread, so what is registered, logged and reported stays in that order.
    IMG_Init(IMG_INIT_PNG);  // set up here, not first touched on a worker
    // The async policy matters: a deferred future would never report ready in advance(), and its
    // file would be read on the game's thread. std::async copies the path, so the worker does not
    // refer to the Item.
    for (Item& item : current_)
        item.work = std::async(std::launch::async, &AssetManager::readOnWorker, item.kind, item.path);
    return true;
}

// Results are taken strictly in order, so a slow file holds back later ones that are ready. With
// files 1 and 2 ready, 3 still reading and 4 ready, one call takes 1 and 2, and the next waits for
// 3.
void AssetManager::advance() {
    if (!loading_) return;
    // Every file that is ready, in queue order, and at least the next one (waited for), so each
    // step moves on.
    for (bool first = true; done_ < current_.size(); first = false) {
        Item& item = current_[done_];
        if (!first && item.work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) break;
        Loaded loaded = item.work.get();
        loadItem(item, loaded);
        // Raised only after loadItem, because loadAtlasXml uses done_ as the index of the item
        // being loaded.
        ++done_;
        // The last file is left out here so that 1 is reported once, below. Four files give 0.25,
        // 0.5, 0.75 and then 1.
        if (done_ < current_.size() && onProgress_) {
            // Calling a copy keeps the function alive even if the callback itself runs advance()
            // to the end, which moves onProgress_ away.
            Progress cb = onProgress_;
            cb(static_cast<double>(done_) / static_cast<double>(current_.size()));
        }
    }
    if (done_ >= current_.size()) {
        // No sheet of this load can still arrive, so each description still waiting is logged and
        // dropped, and atlases_ ends up empty.
        resolveAtlases(true);
        loading_ = false;
        current_.clear();
        // Cleared before the call, so that the callback may start the next load.
        Progress cb = std::move(onProgress_);
        onProgress_ = nullptr;
        if (cb) cb(1.0);
    }
}

void AssetManager::loadAllNow(Progress onProgress) {
    // If a load is already running, that one is finished with its own callback and this onProgress
    // is ignored. A load started by the final callback is run to its end as well.
    if (!loading_) loadQueue(std::move(onProgress));
    while (loading_) advance();
}

void AssetManager::loadItem(const Item& item, Loaded& loaded) {
    switch (item.kind) {
        case AssetKind::Sheet: addSheet(item.name, item.path, std::move(loaded.sheet), loaded.error); break;
        case AssetKind::AtlasXml: loadAtlasXml(item, loaded); break;
        case AssetKind::Sound: loadSound(item, loaded); break;
        case AssetKind::ByExtension:
            log("asset: \"" + item.name + "\" (" + item.path + ") is neither a picture, an atlas "
                "description nor a sound; skipped");
            break;
    }
}

void AssetManager::loadSheet(const std::string& name, const std::string& path) {
    Loaded loaded = readOnWorker(AssetKind::Sheet, path);  // here, on this thread
    addSheet(name, path, std::move(loaded.sheet), loaded.error);
}

// Both outcomes end in resolveAtlases, since a failed sheet settles the descriptions waiting for
// it just as a loaded one does.
void AssetManager::addSheet(const std::string& name, const std::string& path,
                            std::shared_ptr<TextureSheet> sheet, const std::string& error) {
    const std::string key = normalised(path);
    if (!sheet) {
        log("asset: sheet \"" + name + "\": " + error);
        // A sheet registered earlier from the same path stays in sheetPaths_, and resolveAtlases
        // looks there first, so a failed reload does not take it away.
        failedSheetPaths_[key] = true;
        resolveAtlases(false);
        return;
    }
    if (sheets_.count(name)) log("asset: sheet \"" + name + "\" loaded again; the new one wins");
    sheets_[name] = sheet;
    sheetPaths_[key] = name;
    // A path that failed before and loads now must stop counting as failed.
    failedSheetPaths_.erase(key);
    verbose("asset: loaded sheet " + name + " (" + path + ", " +
            std::to_string(sheet->pixelWidth()) + "x" + std::to_string(sheet->pixelHeight()) + ")");
    resolveAtlases(false);
}

void AssetManager::loadAtlasXml(const Item& item, Loaded& loaded) {
    const std::vector<std::uint8_t>& bytes = loaded.bytes;
    std::string error = loaded.error;
    pugi::xml_document doc;
    pugi::xml_node root;
    if (error.empty()) {
        pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size());
        if (!r)
            error = item.path + ": " + r.description() + " at byte " + std::to_string(r.offset);
        else if (!(root = doc.child("TextureAtlas")))
            error = item.path + " holds no TextureAtlas";
    }
    // An empty root covers all three failures: the file was not read, it did not parse, or it has
    // no TextureAtlas element.
    if (!root) {
        log("asset: atlas description \"" + item.name + "\" unusable (" + error +
            "); its textures are missing");
        return;
    }

    PendingAtlas atlas;
    atlas.xmlPath = item.path;
    int skipped = 0;
    std::string firstSkipped;
    for (pugi::xml_node n : root.children("SubTexture")) {
        SubTexture s{};
        s.name = n.attribute("name").as_string();
        // Presence is tested separately because a missing attribute reads as 0, which would pass
        // for a valid x or y.
        bool ok = !s.name.empty() && n.attribute("x") && n.attribute("y") && n.attribute("width") &&
                  n.attribute("height");
        s.x = n.attribute("x").as_double();
        s.y = n.attribute("y").as_double();
        s.w = n.attribute("width").as_double();
        s.h = n.attribute("height").as_double();
        // Both frame sizes are needed for a frame; frameX and frameY may be absent and then count
        // as 0.
        s.framed = n.attribute("frameWidth") && n.attribute("frameHeight");
        s.frameX = n.attribute("frameX").as_double();
        s.frameY = n.attribute("frameY").as_double();
        s.frameW = n.attribute("frameWidth").as_double();
        s.frameH = n.attribute("frameHeight").as_double();
        // One infinite term makes the sum infinite or NaN, so a single isfinite call covers all
        // four numbers. The upper bounds wait for cut, as the sheet's size is not known yet.
        ok = ok && s.x >= 0 && s.y >= 0 && s.w > 0 && s.h > 0 && std::isfinite(s.x + s.y + s.w + s.h);
        if (s.framed) ok = ok && s.frameW > 0 && s.frameH > 0;
        if (!ok) {
            if (skipped++ == 0) firstSkipped = s.name;
            continue;
        }
        atlas.subs.push_back(std::move(s));
    }
    if (skipped)
        log("asset: " + item.path + ": " + std::to_string(skipped) +
            " SubTexture entries without a name or a usable rectangle skipped (first: \"" +
            firstSkipped + "\")");

    if (!item.boundSheetPath.empty()) {
        atlas.sheetPath = normalised(item.boundSheetPath);
    } else {
        std::string imagePath = root.attribute("imagePath").as_string();
        if (imagePath.empty()) {
            log("asset: " + item.path + " names no imagePath; its textures are missing");
            return;
        }
        // imagePath is relative to the description: "a/1x/p.xml" naming "p.png" gives
        // "a/1x/p.png".
        atlas.sheetPath = normalised((fs::path(item.path).parent_path() / imagePath).string());
        // The sheet comes later in this load, was loaded before, or is read now.
        bool queued = false;
        // Only later items are searched. Earlier ones have been handled, and if they loaded they
        // are in sheetPaths_.
        for (size_t i = done_ + 1; i < current_.size(); ++i)
            if (current_[i].kind == AssetKind::Sheet && normalised(current_[i].path) == atlas.sheetPath)
                queued = true;
        // This reads the picture on the calling thread, so the frame waits for it. A path that
        // failed earlier is tried again here.
        if (!queued && !sheetPaths_.count(atlas.sheetPath))
            loadSheet(fs::path(imagePath).stem().string(), atlas.sheetPath);
    }
    verbose("asset: loaded atlas description " + item.name + " (" + item.path + ", " +
            std::to_string(atlas.subs.size()) + " textures)");
    atlases_.push_back(std::move(atlas));
    // If the sheet is already registered, the textures are cut at once; otherwise the description
    // stays in atlases_.
    resolveAtlases(false);
}

void AssetManager::loadSound(const Item& item, Loaded& loaded) {
    std::vector<std::uint8_t> bytes = std::move(loaded.bytes);
    if (!loaded.error.empty()) {
        log("asset: sound \"" + item.name + "\": " + loaded.error);
        return;
    }
    if (sounds_.count(item.name)) log("asset: sound \"" + item.name + "\" loaded again; the new one wins");
    sounds_[item.name] = SoundAsset::fromMemory(std::move(bytes), item.path);
    verbose("asset: loaded sound " + item.name + " (" + item.path + ")");
}

// Settles each waiting description in one of three ways: cut it, report its sheet as failed, or,
// at the end of a load, report it as never loaded. Settled ones are erased and the rest keep
// waiting.
void AssetManager::resolveAtlases(bool endOfLoad) {
    for (auto it = atlases_.begin(); it != atlases_.end();) {
        auto named = sheetPaths_.find(it->sheetPath);
        if (named != sheetPaths_.end()) {
            // addSheet fills sheets_ and sheetPaths_ together, so this lookup finds an existing
            // entry and does not insert a null one.
            cut(*it, sheets_[named->second]);
        } else if (failedSheetPaths_.count(it->sheetPath)) {
            log("asset: " + it->xmlPath + ": its sheet " + it->sheetPath + " did not load; " +
                std::to_string(it->subs.size()) + " textures are missing");
        } else if (endOfLoad) {
            log("asset: " + it->xmlPath + ": its sheet " + it->sheetPath + " was never loaded; " +
                std::to_string(it->subs.size()) + " textures are missing");
        } else {
            ++it;
            continue;
        }
        it = atlases_.erase(it);
    }
}

void AssetManager::cut(const PendingAtlas& atlas, const std::shared_ptr<TextureSheet>& sheet) {
    const double sw = sheet->pixelWidth(), sh = sheet->pixelHeight();
    int outside = 0;
    std::string firstOutside;
    for (const SubTexture& s : atlas.subs) {
        // Touching the edge is allowed: on a sheet 1024 wide, x 896 with width 128 ends at 1024
        // and fits, while x 900 ends at 1028 and is skipped.
        if (s.x + s.w > sw || s.y + s.h > sh) {
            if (outside++ == 0) firstOutside = s.name;
            continue;
        }
        auto t = std::make_shared<Texture>();
        t->sheet = sheet;
        // The region stays in sheet pixels, while the frame values below are divided into logical
        // units. At scale 2, a frameX of -8 becomes 4 and a frameWidth of 128 becomes 64.
        t->region = {s.x, s.y, s.w, s.h};
        t->scale = scale_;
        if (s.framed) {
            // The description stores the region's offset inside the full picture negated.
            t->frameX = -s.frameX / scale_;
            t->frameY = -s.frameY / scale_;
            t->frameWidth = s.frameW / scale_;
            t->frameHeight = s.frameH / scale_;
        }
        t->name = s.name;
        if (textures_.count(s.name))
            log("asset: texture \"" + s.name + "\" is defined again by " + atlas.xmlPath +
                "; the new one wins");
        // Replaces only the map's reference; whoever holds the earlier texture keeps it, along
        // with its sheet.
        textures_[s.name] = std::move(t);
    }
    if (outside)
        log("asset: " + atlas.xmlPath + ": " + std::to_string(outside) +
            " SubTexture entries reach outside their sheet and are missing (first: \"" +
            firstOutside + "\")");
}

TexturePtr AssetManager::getTexture(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        log("asset: no texture \"" + name + "\"");
        return nullptr;
    }
    // Whoever asks is about to show it: its sheet starts decoding on a worker now.
    if (it->second->sheet) it->second->sheet->prefetch();
    return it->second;
}

std::vector<TexturePtr> AssetManager::getTextures(const std::string& prefix) const {
    std::vector<TexturePtr> out;
    // The map is sorted, so names sharing a prefix are neighbours: the walk starts at the first
    // name not below the prefix and stops at the first mismatch. With "star1", "star2" and "sun",
    // the prefix "star" yields two. An empty prefix matches everything, and no match gives an
    // empty list without a log line.
    for (auto it = textures_.lower_bound(prefix);
         it != textures_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        if (it->second->sheet) it->second->sheet->prefetch();
        out.push_back(it->second);
    }
    return out;
}

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = textures_.lower_bound(prefix);
         it != textures_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out.push_back(it->first);
    return out;
}

std::shared_ptr<TextureSheet> AssetManager::getSheet(const std::string& name) const {
    auto it = sheets_.find(name);
    if (it == sheets_.end()) {
        log("asset: no sheet \"" + name + "\"");
        return nullptr;
    }
    return it->second;
}

// Only adds to inUse, so one set can gather the sheets of several managers before
// releaseSheetsExcept is called.
void AssetManager::collectSheetsInUse(std::set<const TextureSheet*>& inUse) const {
    // This manager's map holds one reference; any other is a user.
    for (const auto& [name, t] : textures_)
        if (t->sheet && t.use_count() > 1) inUse.insert(t->sheet.get());
    // A sheet handed out by getSheet is held by its textures and this map, and maybe a caller.
    std::map<const TextureSheet*, long> cuts;
    for (const auto& [name, t] : textures_)
        if (t->sheet) ++cuts[t->sheet.get()];
    // A sheet with 30 textures in the map has 31 expected references, so a 32nd means an outside
    // holder. A replaced texture that is still held outside also shows up as such an extra
    // reference. A sheet without textures gets a count of 0 from the lookup.
    for (const auto& [name, sheet] : sheets_)
        if (sheet.use_count() > 1 + cuts[sheet.get()]) inUse.insert(sheet.get());
}

void AssetManager::releaseSheetsExcept(const std::set<const TextureSheet*>& inUse) {
    // Sheets that are not deferred are left alone, and the resident test skips those with nothing
    // to release. The sheet object stays registered, so existing textures keep pointing at it.
    for (auto& [name, sheet] : sheets_)
        if (sheet->isDeferred() && sheet->resident() && !inUse.count(sheet.get())) {
            verbose("asset: released sheet " + name);
            sheet->release();
        }
}

SoundAssetPtr AssetManager::getSound(const std::string& name) const {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        log("asset: no sound \"" + name + "\"");
        return nullptr;
    }
    return it->second;
}

std::vector<std::string> AssetManager::getSoundNames() const {
    std::vector<std::string> out;
    for (const auto& [name, s] : sounds_) out.push_back(name);
    return out;
}

}  // namespace engine
