#pragma once
#include <cstddef>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundAsset.hpp"
#include "engine/display/Texture.hpp"

namespace engine {

enum class AssetKind {
    ByExtension,  // .xml atlas description; .png/.jpg/.webp/.bmp sheet; .ogg/.mp3/.wav/.flac sound
    AtlasXml,
    Sheet,
    Sound,
};

// One packaged file of a catalogue: the constant's name and the file, relative to the folder
// the catalogue is queued from. A game declares a catalogue as a table of these:
//
//   struct assets1x {
//       static constexpr engine::AssetEntry AssetsPart1XML{"AssetsPart1XML", "AssetsPart1.xml"};
//       static constexpr engine::AssetEntry AssetsPart1{"AssetsPart1", "AssetsPart1.png"};
//       static constexpr engine::AssetEntry entries[] = {AssetsPart1XML, AssetsPart1};
//   };
//   assetManager.enqueueCatalogue<assets1x>(assetsDir + "/1x");
struct AssetEntry {
    std::string_view name;
    std::string_view file;
    AssetKind kind = AssetKind::ByExtension;
};

// Loads texture atlases and sounds from a queue and hands them out by name. A load reads every
// file on worker threads at once (a sheet is decoded there too); each frame's advance() takes
// what is ready, in queue order, on the game's thread.
//
// - An atlas is a description (TextureAtlas XML, see docs/formats.md) and the sheet it names
//   in imagePath. A sheet is registered under its constant's name (getSheet); each
//   sub-texture under the name the description gives it (getTexture). When the description's
//   imagePath is one of the queued sheets, that sheet is used; otherwise the picture is read
//   from imagePath next to the description and registered under its base name.
// - Texture sizes are logical: pixels / scaleFactor, so a name measures the same at every
//   asset scale (Texture::scale = scaleFactor).
// - A sound is registered under its constant's name, not its file's.
// - A description that cannot be read or parsed, or whose sheet is missing or cannot be
//   decoded, leaves that atlas's names missing and writes a log line; the queue goes on and
//   still reports 1. Asking for a name that is not held yields null and one log line naming it.
// - Verbose: one debug-log line per file loaded.
//
// One thread, the game's, registers, logs and reports: nothing appears behind its back, and the
// order of names, log lines and progress is the queue's whatever the workers' timing.
class AssetManager {
public:
    using Progress = std::function<void(double ratio)>;

    explicit AssetManager(double scaleFactor, bool verbose = false);
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    double scaleFactor() const { return scale_; }

    // Queueing (for the next loadQueue; files queued while a load runs wait for the next one).
    void enqueue(std::span<const AssetEntry> catalogue, const std::string& folder);
    template <class Catalogue>
    void enqueueCatalogue(const std::string& folder) {
        enqueue(std::span<const AssetEntry>(Catalogue::entries), folder);
    }
    // An atlas by its two paths. The sheet is registered as sheetName, or else under the
    // base name of pngPath ("AssetsPart1" for ".../AssetsPart1.png"); an empty pngPath takes
    // the description's imagePath.
    void enqueueAtlas(const std::string& xmlPath, const std::string& pngPath,
                      const std::string& sheetName = {});
    void enqueueSound(const std::string& name, const std::string& path);
    size_t queuedCount() const { return pending_.size(); }

    // Starts loading everything queued so far (the files are read and decoded on workers from
    // now on). Each advance() then takes every file that is ready, and at least the next one
    // (waiting for it), and calls onProgress after each with the fraction loaded (files done /
    // files in this load); the call with exactly 1 comes once, after the last file (an empty
    // queue reports 1 at the first advance). False, and nothing changes, when a load is
    // already running.
    bool loadQueue(Progress onProgress);
    // One step of the running load: call once per frame. Does nothing when no load runs.
    void advance();
    bool isLoading() const { return loading_; }
    // Runs the load to its end now (starting one with onProgress if none runs): for tools
    // and tests.
    void loadAllNow(Progress onProgress = {});

    // Null and one log line when the name is not held.
    TexturePtr getTexture(const std::string& name) const;
    // Every texture whose name starts with prefix, sorted by name (byte order).
    std::vector<TexturePtr> getTextures(const std::string& prefix = {}) const;
    std::vector<std::string> getTextureNames(const std::string& prefix = {}) const;
    bool hasTexture(const std::string& name) const { return textures_.count(name) != 0; }
    std::shared_ptr<TextureSheet> getSheet(const std::string& name) const;
    SoundAssetPtr getSound(const std::string& name) const;

    // Sheet lifetime (see docs/architecture.md). Adds every sheet of which a texture is held
    // outside this manager (by a display object, a screen, a static...).
    void collectSheetsInUse(std::set<const TextureSheet*>& inUse) const;
    // Releases every deferred sheet not in inUse; it decodes again when next needed.
    void releaseSheetsExcept(const std::set<const TextureSheet*>& inUse);
    std::vector<std::string> getSoundNames() const;
    bool hasSound(const std::string& name) const { return sounds_.count(name) != 0; }

private:
    // What a worker makes of one queued file; applied on the game's thread in queue order.
    struct Loaded {
        std::vector<std::uint8_t> bytes;  // a description's or a sound's file
        std::shared_ptr<TextureSheet> sheet;
        std::string error;  // why the file gave nothing
    };
    struct Item {
        AssetKind kind;
        std::string name;  // the constant (sheet or sound name; for a description, its constant)
        std::string path;
        std::string boundSheetPath;  // a description queued by enqueueAtlas: its sheet file
        std::future<Loaded> work;  // started by loadQueue
    };
    struct SubTexture {
        std::string name;
        double x, y, w, h;
        double frameX, frameY, frameW, frameH;
        bool framed;
    };
    struct PendingAtlas {
        std::string xmlPath;
        std::string sheetName;  // the sheet it cuts, once known
        std::string sheetPath;  // where that sheet comes from
        std::vector<SubTexture> subs;
    };

    static Loaded readOnWorker(AssetKind kind, const std::string& path);
    void loadItem(const Item& item, Loaded& loaded);
    void loadSheet(const std::string& name, const std::string& path);
    void addSheet(const std::string& name, const std::string& path,
                  std::shared_ptr<TextureSheet> sheet, const std::string& error);
    void loadAtlasXml(const Item& item, Loaded& loaded);
    void loadSound(const Item& item, Loaded& loaded);
    void resolveAtlases(bool endOfLoad);
    void cut(const PendingAtlas& atlas, const std::shared_ptr<TextureSheet>& sheet);
    void verbose(const std::string& line) const;

    double scale_;
    bool verbose_;
    std::vector<Item> pending_;   // for the next load
    std::vector<Item> current_;   // the running load
    size_t done_ = 0;
    bool loading_ = false;
    Progress onProgress_;

    std::map<std::string, TexturePtr> textures_;
    std::map<std::string, std::shared_ptr<TextureSheet>> sheets_;
    std::map<std::string, std::string> sheetPaths_;  // normalised path -> sheet name
    std::map<std::string, bool> failedSheetPaths_;   // normalised paths that did not load
    std::map<std::string, SoundAssetPtr> sounds_;
    std::vector<PendingAtlas> atlases_;              // descriptions waiting for their sheet
};

}  // namespace engine
