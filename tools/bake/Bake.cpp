/*
 * Turns the source asset folder into the packaged one. The picture functions follow one path: load
 * a manifest, render its entries, check or pack the results, encode them as PNG and write them
 * under the output folder. Rendering, packing and encoding run through parallelFor, where each
 * task writes to a slot sized beforehand, so results land in a fixed order whichever thread
 * finishes first. Fonts and the particle config are checked and then passed on unchanged. checkAll
 * runs the loaders and renders the sounds but writes no output, and contactSheet draws a labelled
 * preview of the pictures into a single file.
 */
#include "Bake.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include <pugixml.hpp>

#include "Atlas.hpp"
#include "Clips.hpp"
#include "Emoji.hpp"
#include "Image.hpp"
#include "Manifest.hpp"
#include "Sound.hpp"
#include "TextDraw.hpp"

namespace bake {

namespace {

// How a source file is named in error lines: "assets/..." relative to the assets folder's parent
// when that is the project, else as given.
std::string shown(const Options& o, const std::string& rel) { return (o.assets / rel).string(); }

// The scan stops calling manifestUsesEmoji at the first manifest that needs emoji, because the ||
// short-circuits. Callers must accept a null result: it means either that no entry uses emoji or
// that no emoji path was given.
std::unique_ptr<EmojiSet> emojiFor(const Options& o, const std::vector<fs::path>& manifests) {
    bool need = false;
    for (const auto& m : manifests) need = need || manifestUsesEmoji(m);
    if (!need) return nullptr;
    if (o.emoji.empty()) return nullptr;  // loadManifest names the entry that wanted it
    return std::make_unique<EmojiSet>(o.emoji);
}

// Called once after a renderer has finished its pictures, so the lines do not mix with the
// parallel drawing.
void printWarnings(const Renderer& r) {
    for (const auto& w : r.warnings()) std::fprintf(stderr, "bake: %s\n", w.c_str());
}

// Renders every entry of a manifest at the given scales, in parallel: result[scaleIndex][entry].
std::vector<std::vector<Image>> renderAll(const Manifest& m, const Renderer& r, const std::vector<int>& scales, int jobs) {
    // Every slot exists before the threads start, so each task assigns one image of its own and no
    // vector grows during the drawing.
    std::vector<std::vector<Image>> out(scales.size(), std::vector<Image>(m.entries.size()));
    // Big pictures first, so the last thread is not left with the largest one.
    std::vector<size_t> order(m.entries.size() * scales.size());
    // One number t stands for a scale and an entry: t = scaleIndex * entryCount + entry. With 3
    // entries and 2 scales, t = 4 gives scale index 1 and entry 1.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Cost is the pixel count at the target scale: 100 x 50 at 2x costs 20000. The cast comes
    // first so that the whole product is computed in long long. An empty manifest leaves no tasks,
    // so the divisions by the entry count are not reached.
    auto cost = [&](size_t t) {
        const Entry& e = m.entries[t % m.entries.size()];
        int s = scales[t / m.entries.size()];
        return static_cast<long long>(e.width) * e.height * s * s;
    };
    // Equal costs keep their manifest order. The sort changes only when a picture is drawn, not
    // where it is stored.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cost(a) > cost(b); });
    parallelFor(order.size(), jobs, [&](size_t k) {
        size_t t = order[k];
        size_t si = t / m.entries.size(), ei = t % m.entries.size();
        out[si][ei] = r.render(m.entries[ei], scales[si]);
    });
    return out;
}

// Manifest sizes are in 1x pixels, so an entry of 30 x 20 must come out as 60 x 40 at scale 2.
// Callers run this before packing, while the entry can still be named in the error.
void requireSize(const Manifest& m, const Entry& e, const Image& img, int scale) {
    if (img.width != e.width * scale || img.height != e.height * scale)
        m.where(e).fail("drew " + std::to_string(img.width) + " x " + std::to_string(img.height) + " pixels at " +
                        std::to_string(scale) + "x, not " + std::to_string(e.width * scale) + " x " +
                        std::to_string(e.height * scale));
}

// A one-entry manifest drawn at scale 1 (the particle picture, the loading picture).
Image singlePicture(const Options& o, const std::string& rel, int wantW, int wantH) {
    fs::path file = o.assets / rel;
    auto emoji = emojiFor(o, {file});
    Manifest m = loadManifest(file, shown(o, rel), o.assets, false, emoji.get());
    // Must come before entries[0] is taken, since the manifest may be empty.
    if (m.entries.size() != 1) Where{shown(o, rel), ""}.fail("must hold exactly one entry");
    const Entry& e = m.entries[0];
    // A wanted size of 0 leaves that side free: bakeParticle passes 0 for both, bakeLoading asks
    // for 640 x 960.
    if ((wantW && e.width != wantW) || (wantH && e.height != wantH))
        m.where(e).fail("must measure " + std::to_string(wantW) + " x " + std::to_string(wantH));
    // The emoji set and the manifest are declared before the renderer and so outlive it.
    Renderer r(m, emoji.get());
    Image img = r.render(e, 1);
    printWarnings(r);
    return img;
}

// One file to copy: the absolute path it is read from and its name in the packaged fonts folder.
struct FontFile {
    const char* from;
    const char* to;
};
const FontFile kFonts[] = {
    {"/usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf", "AraAlmBon.otf"},
    {"/usr/share/doc/fonts-noto-core/copyright", "AraAlmBon-LICENSE.txt"},
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf"},
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", "LiberationSans-Bold.ttf"},
    {"/usr/share/doc/fonts-liberation2/copyright", "LiberationSans-LICENSE.txt"},
};

}  // namespace

// Makes one sheet per scale and atlas number. Entries pick their atlas in the manifest, so a full
// atlas is an error here, unlike in bakeBundle, which opens further sheets.
void bakeTextures(const Options& o) {
    fs::path file = o.assets / "textures.json";
    auto emoji = emojiFor(o, {file});
    Manifest m = loadManifest(file, shown(o, "textures.json"), o.assets, true, emoji.get());
    Renderer r(m, emoji.get());
    const std::vector<int> scales = {1, 2};
    auto pics = renderAll(m, r, scales, o.jobs);
    printWarnings(r);

    // Each job owns its sheet, so the threads share only the manifest and the rendered pictures,
    // which they read.
    struct Job {
        int scale, atlas;
        Sheet sheet;
    };
    std::vector<Job> sheets;
    // An atlas number that no entry uses still gets a job.
    for (size_t si = 0; si < scales.size(); ++si)
        for (int atlas = 1; atlas <= kGameAtlases; ++atlas) sheets.push_back({scales[si], atlas, {}});
    parallelFor(sheets.size(), o.jobs, [&](size_t k) {
        Job& j = sheets[k];
        // Turns the scale back into its index in pics, so this must agree with the order of the
        // scales list above.
        size_t si = j.scale == 1 ? 0 : 1;
        std::vector<Picture> in;
        for (size_t i = 0; i < m.entries.size(); ++i) {
            if (m.entries[i].atlas != j.atlas) continue;
            requireSize(m, m.entries[i], pics[si][i], j.scale);
            in.push_back({m.entries[i].name, pics[si][i]});
        }
        const int max = 2048;
        if (!packSheet(in, max, max, j.sheet))
            Where{m.shownFile, "atlas " + std::to_string(j.atlas)}.fail(
                "its " + std::to_string(in.size()) + " textures do not fit one sheet of " + std::to_string(max) + " x " +
                std::to_string(max) + " pixels at " + std::to_string(j.scale) + "x; move some to another atlas");
        // Atlas 3 at scale 2 becomes 2x/AssetsPart3.png and 2x/AssetsPart3.xml. The XML names the
        // picture without the folder, as the two lie side by side.
        std::string dir = std::to_string(j.scale) + "x";
        std::string base = "AssetsPart" + std::to_string(j.atlas);
        writeFile(o.out / dir / (base + ".png"), encodePng(j.sheet.image));
        writeFile(o.out / dir / (base + ".xml"), atlasXml(j.sheet, base + ".png"));
    });
}

// Each bundle picture's group: the names of the clips that show it directly, joined by commas
// (one clip's own pictures, or a set of clips' shared ones); "~" sorts those no clip shows last.
static std::vector<std::string> clipGroups(const Manifest& m, const ClipSet& clips) {
    // Texture name to the clips that show it. The inner set drops repeats, so a texture used in
    // many keyframes of one clip counts once, and it keeps the names sorted, so equal sets of
    // clips give equal keys.
    std::map<std::string, std::set<std::string>> users;
    for (const auto& [clipName, json] : clips.clips) {
        if (!json.contains("layers")) continue;
        for (const Json& layer : json["layers"]) {
            if (!layer.contains("keyframes")) continue;
            for (const Json& kf : layer["keyframes"]) {
                // A keyframe may leave out its elements, which loadClips accepts, so the key has
                // to be tested before it is read.
                if (!kf.contains("elements")) continue;
                for (const Json& el : kf["elements"])
                    if (el.contains("texture") && el["texture"].is_string())
                        users[el["texture"].get<std::string>()].insert(clipName);
            }
        }
    }
    // Runs parallel to the manifest: out[i] is the group of m.entries[i], which bakeBundle relies
    // on when it indexes by entry.
    std::vector<std::string> out;
    for (const auto& e : m.entries) {
        auto it = users.find(e.name);
        std::string key;
        if (it == users.end()) {
            // In ASCII "~" comes after all letters and digits, which is what puts this group at
            // the end of a sorted set.
            key = "~";
        } else {
            // A picture shown by the clips Cat and Bird gets the key "Bird,Cat". One shown by Cat
            // alone gets "Cat" and so goes to other sheets.
            for (const std::string& c : it->second) key += (key.empty() ? "" : ",") + c;
        }
        out.push_back(key);
    }
    return out;
}

// The clips are loaded after the manifest because their texture names are checked against it. Both
// zips hold the same clips but their own sheets, and the number of sheets may differ between the
// scales because the pixel limit is the same for both.
void bakeBundle(const Options& o) {
    fs::path file = o.assets / "clips" / "textures.json";
    auto emoji = emojiFor(o, {file});
    Manifest m = loadManifest(file, shown(o, "clips/textures.json"), o.assets, false, emoji.get());
    ClipSet clips = loadClips(o.assets / "clips", shown(o, "clips"), m);
    Renderer r(m, emoji.get());
    const std::vector<int> scales = {1, 2};
    auto pics = renderAll(m, r, scales, o.jobs);
    printWarnings(r);
    // The game decodes a sheet when a clip that shows it is made, and releases it when no such
    // clip is alive (docs/architecture.md): so pictures are packed by the clips that show them,
    // each clip's own pictures on sheets of their own, the pictures several clips share on
    // sheets of that set of clips, and those no clip shows on the last ones.
    const std::vector<std::string> group = clipGroups(m, clips);
    // The distinct keys in sorted order. Both scales walk this set, so their groups come in the
    // same order.
    std::set<std::string> groupKeys(group.begin(), group.end());
    // Pack both scales, then encode every sheet at once (the encoding is most of the time).
    std::vector<std::vector<Sheet>> sheets(scales.size());
    parallelFor(scales.size(), o.jobs, [&](size_t si) {
        const int scale = scales[si];
        std::map<std::string, std::vector<Picture>> in;
        for (size_t i = 0; i < m.entries.size(); ++i) {
            requireSize(m, m.entries[i], pics[si][i], scale);
            // The image is moved out, so its size has to be checked before this line and pics must
            // not be read afterwards. Each task touches only its own scale's row of pics.
            in[group[i]].push_back({m.entries[i].name, std::move(pics[si][i])});
        }
        // Sheets of at most 2048 x 2048 pixels (what phones' GPUs take); as many as it needs.
        const int max = 2048;
        // Every group starts with an empty list of sheets, so no sheet mixes pictures of two
        // groups even when there is room left.
        for (const std::string& key : groupKeys) {
            std::vector<Sheet> part;
            if (!packSheets(in[key], max, max, part))
                Where{m.shownFile, ""}.fail("a bundle texture is larger than " + std::to_string(max) + " x " +
                                            std::to_string(max) + " pixels at " + std::to_string(scale) + "x");
            for (Sheet& sh : part) sheets[si].push_back(std::move(sh));
        }
    });
    // A flat list of (scale index, sheet index) lets the encoding of both scales share one pool of
    // tasks.
    std::vector<std::pair<size_t, size_t>> jobs;
    for (size_t si = 0; si < scales.size(); ++si)
        for (size_t k = 0; k < sheets[si].size(); ++k) jobs.push_back({si, k});
    // Sized in advance for the same reason as in renderAll: the threads then fill separate slots.
    std::vector<std::vector<BundleSheet>> encoded(scales.size());
    for (size_t si = 0; si < scales.size(); ++si) encoded[si].resize(sheets[si].size());
    parallelFor(jobs.size(), o.jobs, [&](size_t j) {
        auto [si, k] = jobs[j];
        // Sheet 0 is "atlas", sheet 1 is "atlas2", sheet 2 is "atlas3". Both scales use the same
        // names, which cannot clash because each scale has its own zip.
        std::string base = k == 0 ? "atlas" : "atlas" + std::to_string(k + 1);
        encoded[si][k] = {base, encodePng(sheets[si][k].image), atlasXml(sheets[si][k], base + ".png")};
    });
    parallelFor(scales.size(), o.jobs, [&](size_t si) {
        writeFile(o.out / ("MapBundle" + std::to_string(scales[si]) + "x.zip"), bundleZip(scales[si], encoded[si], clips));
    });
}

void bakeSoundFiles(const Options& o) {
    SoundRecipes r = loadRecipes(o.assets / "sounds" / "recipes.json", shown(o, "sounds/recipes.json"));
    // Without a work folder, an output of build/assets puts the scratch files in build/bake-work,
    // beside the packaged folder and not inside it.
    fs::path work = o.work.empty() ? o.out.parent_path() / "bake-work" : o.work;
    bakeSounds(r, o.out / "sounds", work / "sounds", o.jobs);
}

// Reads particle/particle.pex and checks the fields the particle system needs.
static std::string checkedParticle(const Options& o) {
    const std::string rel = "particle/particle.pex";
    std::string text = readFile(o.assets / rel);
    pugi::xml_document doc;
    auto res = doc.load_buffer(text.data(), text.size());
    Where w{shown(o, rel), ""};
    if (!res) w.fail(std::string("invalid XML: ") + res.description());
    pugi::xml_node root = doc.child("particleEmitterConfig");
    if (!root) w.fail("the root element must be <particleEmitterConfig>");
    // Only the presence of these elements is tested here. Their values are not looked at, apart
    // from the two below.
    for (const char* k : {"maxParticles", "particleLifeSpan", "particleLifespanVariance", "duration", "emitterType",
                          "speed", "speedVariance", "angle", "angleVariance", "gravity", "startColor", "finishColor",
                          "startParticleSize", "finishParticleSize", "blendFuncSource", "blendFuncDestination"}) {
        if (!root.child(k)) w.fail(std::string("missing <") + k + ">");
    }
    // pugixml yields 0 for a missing or non-numeric attribute, so this test also catches a
    // <maxParticles> without a usable value.
    if (root.child("maxParticles").attribute("value").as_int() <= 0) w.fail("<maxParticles> must be positive");
    if (root.child("particleLifeSpan").attribute("value").as_double() <= 0) w.fail("<particleLifeSpan> must be positive");
    return text;
}

// The config is checked before either file is written, and the text that was checked is the text
// that gets packaged.
void bakeParticle(const Options& o) {
    std::string text = checkedParticle(o);
    writeFile(o.out / "particle" / "particle.pex", text);
    writeFile(o.out / "particle" / "texture.png", encodePng(singlePicture(o, "particle/texture.json", 0, 0)));
}

void bakeLoading(const Options& o) {
    writeFile(o.out / "loading.png", encodePng(singlePicture(o, "loading/loading.json", 640, 960)));
}

void bakeFonts(const Options& o) {
    for (const auto& f : kFonts) {
        // With an error code, is_regular_file returns false for an unreadable path instead of
        // throwing, so the message below, which says what to install, is the one shown.
        std::error_code ec;
        if (!fs::is_regular_file(f.from, ec))
            throw Error(std::string(f.from) + ": missing (install the packages in scripts/packages.txt)");
        writeFile(o.out / "fonts" / f.to, readBytes(f.from));
    }
}

// Loading is the check, so most results are dropped. Only the bundle manifest is kept, because
// loadClips looks up textures in it. The size rules in requireSize and singlePicture and the
// packing limits are tested by a bake, not here.
void checkAll(const Options& o) {
    std::vector<fs::path> files = {o.assets / "textures.json", o.assets / "clips" / "textures.json",
                                   o.assets / "particle" / "texture.json", o.assets / "loading" / "loading.json"};
    auto emoji = emojiFor(o, files);
    loadManifest(files[0], shown(o, "textures.json"), o.assets, true, emoji.get());
    Manifest bundle = loadManifest(files[1], shown(o, "clips/textures.json"), o.assets, false, emoji.get());
    loadClips(o.assets / "clips", shown(o, "clips"), bundle);
    loadManifest(files[2], shown(o, "particle/texture.json"), o.assets, false, emoji.get());
    loadManifest(files[3], shown(o, "loading/loading.json"), o.assets, false, emoji.get());
    checkedParticle(o);
    // Sound recipes are only fully checked by rendering them (fast; nothing is written).
    SoundRecipes r = loadRecipes(o.assets / "sounds" / "recipes.json", shown(o, "sounds/recipes.json"));
    parallelFor(r.sounds.size(), o.jobs, [&](size_t i) { renderSound(r, r.sounds[i].first, r.sounds[i].second); });
}

// Collects the pictures of both manifests with their labels, lays them out in rows, then paints
// the background and the cells. The layout is finished first because the sheet's height depends on
// it.
void contactSheet(const Options& o, const fs::path& file, int scale) {
    struct Item {
        std::string label;
        Image pic;
    };
    std::vector<Item> items;
    std::vector<fs::path> files = {o.assets / "textures.json", o.assets / "clips" / "textures.json"};
    auto emoji = emojiFor(o, files);
    for (int k = 0; k < 2; ++k) {
        std::error_code ec;
        // A manifest that does not exist is passed over, and the sheet then shows the pictures of
        // the other one.
        if (!fs::exists(files[static_cast<size_t>(k)], ec)) continue;
        Manifest m = loadManifest(files[static_cast<size_t>(k)], k == 0 ? shown(o, "textures.json") : shown(o, "clips/textures.json"),
                                  o.assets, k == 0, emoji.get());
        Renderer r(m, emoji.get());
        auto pics = renderAll(m, r, {scale}, o.jobs);
        printWarnings(r);
        for (size_t i = 0; i < m.entries.size(); ++i) {
            const Entry& e = m.entries[i];
            // Gives labels such as "tree (30x20, atlas 2)" or "clips: leaf (8x8)". The sizes are
            // the manifest's, not the scaled pixels.
            std::string label = (k == 0 ? "" : "clips: ") + e.name + " (" + std::to_string(e.width) + "x" +
                                std::to_string(e.height) + (k == 0 ? ", atlas " + std::to_string(e.atlas) : "") + ")";
            items.push_back({label, std::move(pics[0][i])});
        }
    }
    // Rows of cells on a light checkerboard, each picture with its name under it.
    const int sheetW = 1600 * scale / 2 + 800, pad = 8 * scale;
    const double labelPx = 11 * scale;
    std::vector<Image> labels(items.size());
    for (size_t i = 0; i < items.size(); ++i) labels[i] = drawLabel(items[i].label, labelPx, 0x3b2a1aff);
    struct Cell {
        int x, y;
    };
    std::vector<Cell> cells(items.size());
    int x = pad, y = pad, rowH = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // A label may widen its cell beyond the picture, but only up to 220 pixels times the
        // scale.
        int cw = std::max(items[i].pic.width, std::min(labels[i].width, 220 * scale));
        int ch = items[i].pic.height + labels[i].height + 2 * scale;
        // Starts a new row when the cell and its right margin would pass the edge, which lies at
        // 1600 pixels for scale 1 and 2400 for scale 2. The test x > pad keeps a cell that is too
        // wide for any row from leaving an empty row above it.
        if (x + cw + pad > sheetW && x > pad) {
            x = pad;
            y += rowH + pad;
            rowH = 0;
        }
        cells[i] = {x, y};
        x += cw + pad;
        rowH = std::max(rowH, ch);
    }
    // The last row was not yet added to y, so its height is added here. With no items this comes
    // to 2 * pad.
    Image sheet(sheetW, std::max(y + rowH + pad, 2 * pad));
    for (int yy = 0; yy < sheet.height; ++yy)
        for (int xx = 0; xx < sheet.width; ++xx) {
            // Squares are 8 * scale pixels wide. At scale 1, pixel (0, 0) gives an even sum and
            // the lighter grey, and pixel (8, 0) an odd sum and the darker one.
            std::uint8_t v = ((xx / (8 * scale) + yy / (8 * scale)) & 1) ? 0xe8 : 0xf6;
            std::uint8_t* p = sheet.at(xx, yy);
            p[0] = v;
            p[1] = v;
            p[2] = v;
            p[3] = 0xff;
        }
    // Drawn after the background, so the checkerboard shows through the transparent parts of each
    // picture.
    for (size_t i = 0; i < items.size(); ++i) {
        composite(sheet, items[i].pic, cells[i].x, cells[i].y);
        composite(sheet, labels[i], cells[i].x, cells[i].y + items[i].pic.height + 2 * scale);
    }
    writeFile(file, encodePng(sheet));
}

}  // namespace bake
