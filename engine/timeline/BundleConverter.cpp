/*
 * Turns the bytes of a zip archive into a linked Bundle, one step at a time. A Job reads the
 * archive, parses the clips in groups, then collects the sheets and links everything. It can be
 * driven in three ways: start() spreads the steps over calls from the frame clock, prefetch() does
 * the reading and parsing on a worker and leaves the finish to the clock, and convertNow() loops
 * on the caller's thread. On the clock, step() ends a run by dispatching either a complete or an
 * error event. A job passes from worker to converter through a future, so the two do not work on
 * it at the same time.
 */
#include "engine/timeline/BundleConverter.hpp"

#include <algorithm>
#include <cmath>
#include <future>

#include <SDL.h>
#include <SDL_image.h>
#include <zip.h>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Error texts name entries and clips as the bundle spells them; a control character there
// (a newline in an entry name) must not break the one line the error is.
std::string oneLine(std::string s) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there,
    // compare below 0x20 and turn into question marks.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s;
}


// Refuse absurd entries instead of trying to allocate them.
constexpr zip_uint64_t kMaxEntryBytes = 256u << 20;

// What decoding one sheet gives. The error travels as text because SDL keeps its error per thread,
// out of reach of the thread that collects the result.
struct Decoded {
    std::shared_ptr<TextureSheet> sheet;
    std::string error;
};

// The length is compared first, since the subtraction would wrap around for a string shorter than
// the tail.
bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads every file of the archive into memory. False with a message when it is not a zip.
bool readZip(const std::vector<std::uint8_t>& bytes, std::map<std::string, std::string>& files,
             std::string& error) {
    if (bytes.empty()) {  // libzip would take no bytes for an empty archive
        error = "not a zip archive: no data";
        return false;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 leaves the buffer with the caller: libzip reads from these bytes without owning them,
    // so they must outlive the archive handle.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
    if (!za) {
        error = std::string("not a zip archive: ") + zip_error_strerror(&ze);
        // The archive takes over the source only when it opens, so after a failed open it still
        // has to be freed here.
        if (src) zip_source_free(src);
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name) continue;
        std::string name = st.name;
        if (name.empty() || name.back() == '/') continue;  // a folder entry
        // Checked before the string below is allocated from this size. An entry that does not
        // state its size is refused as well.
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxEntryBytes) {
            error = "zip entry " + name + " is too large";
            zip_discard(za);
            return false;
        }
        std::string data(static_cast<size_t>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        zip_int64_t got = f ? zip_fread(f, data.data(), st.size) : -1;
        // A short read counts as a failure, so no entry is kept half filled.
        if (!f || got != static_cast<zip_int64_t>(st.size)) {
            // The message is built before the archive is discarded, because the text belongs to
            // it.
            error = "cannot read zip entry " + name + ": " + zip_strerror(za);
            if (f) zip_fclose(f);
            zip_discard(za);
            return false;
        }
        zip_fclose(f);
        // An entry with the same name as an earlier one replaces it.
        files[name] = std::move(data);
    }
    // Discarded instead of closed, as there are no changes to write back.
    zip_discard(za);
    return true;
}

}  // namespace

// One conversion and all it gathers on the way. It knows nothing of the clock or of events, so any
// thread can drive it by calling step() until that returns true; then either result or error is
// set.
struct BundleConverter::Job {
    enum class Phase { Read, Parse, Finish };
    Phase phase = Phase::Read;
    std::vector<std::uint8_t> zip;
    std::string source;  // the zip's name, for the sheets' report
    double scale = 1;
    std::vector<std::string> listed;  // clips named by bundle.json
    struct Atlas {
        std::string base, xml;
        std::future<Decoded> png;
    };
    std::vector<Atlas> atlases;
    std::vector<std::pair<std::string, std::string>> sources;  // asset id -> JSON text
    // Index of the next clip to parse, kept between steps.
    size_t nextSource = 0;
    std::map<std::string, std::shared_ptr<ClipData>, std::less<>> parsed;
    BundlePtr result;
    std::string error;

    // One step to read, one to finish, and the clips divided by kClipsPerStep, rounded up. If that
    // were 4, 9 clips would need (9 + 3) / 4 = 3 steps, 5 in all; without clips it is 2. The count
    // is right only after read() has filled the sources.
    int totalSteps() const {
        int clipSteps = static_cast<int>((sources.size() + kClipsPerStep - 1) / kClipsPerStep);
        return 2 + clipSteps;
    }

    // Returns true because that means "finished" to the callers of step(), so a phase can end with
    // return fail(...).
    bool fail(std::string m) {
        error = std::move(m);
        return true;
    }

    // One step of work. True when finished (result or error set).
    bool step() {
        switch (phase) {
            case Phase::Read: return read();
            case Phase::Parse: return parse();
            case Phase::Finish: return finish();
        }
        return true;
    }

    bool read() {
        std::map<std::string, std::string> files;
        std::string err;
        bool ok = readZip(zip, files, err);
        zip = {};
        if (!ok) return fail(err);

        auto bj = files.find("bundle.json");
        if (bj == files.end()) return fail("missing bundle.json");
        // Used when bundle.json names no atlases; a list given there replaces it.
        std::vector<std::string> atlasNames{"atlas"};
        try {
            auto root = nlohmann::json::parse(bj->second);
            if (!root.is_object()) return fail("bundle.json: must be a JSON object");
            auto s = root.find("scale");
            // The finite check is separate because infinity would pass as greater than 0.
            if (s == root.end() || !s->is_number() || !(s->get<double>() > 0) ||
                !std::isfinite(s->get<double>()))
                return fail("bundle.json: \"scale\" must be a positive number");
            scale = s->get<double>();
            if (auto c = root.find("clips"); c != root.end()) {
                if (!c->is_array()) return fail("bundle.json: \"clips\" must be an array");
                for (auto& n : *c) {
                    if (!n.is_string()) return fail("bundle.json: \"clips\" must list names");
                    listed.push_back(n.get<std::string>());
                }
            }
            if (auto a = root.find("atlases"); a != root.end()) {
                if (!a->is_array() || a->empty())
                    return fail("bundle.json: \"atlases\" must be a non-empty array");
                atlasNames.clear();
                for (auto& n : *a) {
                    if (!n.is_string() || n.get<std::string>().empty())
                        return fail("bundle.json: \"atlases\" must list names");
                    atlasNames.push_back(n.get<std::string>());
                }
            }
        } catch (const nlohmann::json::exception& e) {
            return fail(std::string("bundle.json: malformed JSON: ") + e.what());
        }

        for (auto& base : atlasNames) {
            auto png = files.find(base + ".png");
            if (png == files.end()) return fail("missing " + base + ".png");
            auto xml = files.find(base + ".xml");
            if (xml == files.end()) return fail("missing " + base + ".xml");
            Atlas a;
            a.base = base;
            a.xml = std::move(xml->second);
            // A PNG sheet is kept as its bytes and decoded when a clip that shows it is made.
            auto bytes = std::make_shared<const std::vector<std::uint8_t>>(png->second.begin(), png->second.end());
            png->second = {};
            // The sheet's name is for reports: source "intro.zip" gives "intro.zip/atlas.png", an
            // empty source just "atlas.png". A null sheet here sends the bytes on to the decoding
            // below.
            if (auto sheet = TextureSheet::deferred(bytes, (source.empty() ? "" : source + "/") + png->first)) {
                // A future that is ready at once lets finish() collect both kinds of sheet in the
                // same way.
                std::promise<Decoded> ready;
                ready.set_value({std::move(sheet), {}});
                a.png = ready.get_future();
                atlases.push_back(std::move(a));
                continue;
            }
            // Anything else is decoded now, off the main thread, and collected in finish().
            a.png = std::async(std::launch::async, [bytes]() {
                Decoded d;
                d.sheet = TextureSheet::fromMemory(bytes->data(), bytes->size());
                // Read before the cleanup below, which drops this thread's error text.
                if (!d.sheet) d.error = SDL_GetError();
                SDL_TLSCleanup();  // SDL keeps per-thread error text; this thread is not SDL's
                return d;
            });
            atlases.push_back(std::move(a));
        }

        for (auto& [name, data] : files) {
            if (name.rfind("clips/", 0) != 0 || !endsWith(name, ".json")) continue;
            // Cuts off the 6 characters of "clips/" and the 5 of ".json": "clips/hero.json" has
            // 15, which leaves the 4 of "hero". The two parts cannot overlap, so the length never
            // wraps. Files in deeper folders are passed over.
            std::string id = name.substr(6, name.size() - 6 - 5);
            if (id.empty() || id.find('/') != std::string::npos) continue;
            sources.emplace_back(std::move(id), std::move(data));
        }
        // The list only demands that these clips exist. Clips in the folder that it leaves out are
        // converted as well.
        for (auto& n : listed)
            if (std::none_of(sources.begin(), sources.end(), [&](auto& s) { return s.first == n; }))
                return fail("bundle.json lists clip " + n + " but clips/" + n + ".json is missing");
        // With no clips the parse phase is skipped, which keeps the number of steps equal to
        // totalSteps().
        phase = sources.empty() ? Phase::Finish : Phase::Parse;
        return false;
    }

    bool parse() {
        for (int i = 0; i < kClipsPerStep && nextSource < sources.size(); ++i, ++nextSource) {
            auto& [id, text] = sources[nextSource];
            std::string err;
            auto clip = ClipData::parse(id, text, &err);
            if (!clip) return fail("clips/" + id + ".json: " + err);
            parsed[id] = std::move(clip);
            text = {};
        }
        // Moves on in the same step that takes the last clip, so no empty step follows.
        if (nextSource == sources.size()) phase = Phase::Finish;
        return false;
    }

    bool finish() {
        auto bundle = std::make_shared<Bundle>();
        bundle->scale = scale;
        for (auto& a : atlases) {
            // Waits here if the sheet is still being decoded. A future gives its value only once,
            // so this phase cannot be run again.
            Decoded d = a.png.get();
            if (!d.sheet) return fail(a.base + ".png: cannot decode: " + d.error);
            std::map<std::string, TexturePtr, std::less<>> textures;
            std::string err;
            if (!parseAtlasXml(a.xml, d.sheet, scale, textures, &err)) {
                // parseAtlasXml always writes "atlas.xml" in its messages. For an atlas named "ui"
                // those 9 characters are replaced, so the error starts with "ui.xml".
                if (a.base != "atlas" && err.rfind("atlas.xml", 0) == 0)
                    err = a.base + ".xml" + err.substr(9);
                return fail(err);
            }
            // Each atlas is read into a map of its own, so a name shared by two atlases gets a
            // different message from one repeated within an atlas.
            for (auto& [n, t] : textures)
                if (!bundle->textures.emplace(n, t).second)
                    return fail("texture \"" + n + "\" is in two atlases");
        }
        std::string err;
        // The result is set only after linking succeeds, so a failed job never gives out a partly
        // linked bundle.
        if (!linkClips(*bundle, std::move(parsed), &err)) return fail(err);
        result = std::move(bundle);
        return true;
    }
};

// Handle to a job running on a worker. The future comes from std::async, so destroying it waits
// for the worker to end.
struct BundleConverter::Prefetch {
    std::future<std::unique_ptr<Job>> job;
};

std::shared_ptr<BundleConverter::Prefetch> BundleConverter::prefetch(std::vector<std::uint8_t> zipBytes,
                                                                   std::string source) {
    IMG_Init(IMG_INIT_PNG);  // set up here, not first touched on a worker
    auto p = std::make_shared<Prefetch>();
    // The lambda is mutable so that the captured bytes and name can be moved into the job and not
    // copied.
    p->job = std::async(std::launch::async, [bytes = std::move(zipBytes), source = std::move(source)]() mutable {
        auto job = std::make_unique<Job>();
        job->zip = std::move(bytes);
        job->source = std::move(source);
        // Reading (which starts the pictures' decoding) and parsing; the rest needs the game's
        // thread. A failure stops here with the job's error set.
        while (job->phase != Job::Phase::Finish && !job->step()) {
        }
        return job;
    });
    return p;
}

// Takes up a prefetched job in place of whatever was running. A null handle is ignored and leaves
// the current run alone.
void BundleConverter::start(std::shared_ptr<Prefetch> prefetched) {
    if (!prefetched) return;
    if (call_) clock_.removeCall(call_);
    // step() takes the prefetched job only when job_ is empty.
    job_.reset();
    prefetched_ = std::move(prefetched);
    fromPrefetch_ = true;
    bundle_.reset();
    error_.clear();
    stepsDone_ = 0;
    // Only the finishing step is left for the clock.
    stepsTotal_ = 1;
    call_ = clock_.delayCall([this] { step(); }, 1.0 / kTicksPerSecond, 0);
}

BundleConverter::BundleConverter(FrameClock& clock) : clock_(clock) {}

BundleConverter::~BundleConverter() {
    // The call holds a bare pointer to this converter, so it must not outlive it.
    if (call_) clock_.removeCall(call_);
    // A decode still running is waited for by the future's destructor.
}

// Copies the bytes, so the caller's buffer is not needed once this returns.
void BundleConverter::start(const void* data, size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    start(std::vector<std::uint8_t>(p, p + size));
}

void BundleConverter::start(std::vector<std::uint8_t> zipBytes, std::string source) {
    // Without this the old call would go on driving the new job beside the new one.
    if (call_) clock_.removeCall(call_);
    prefetched_.reset();
    fromPrefetch_ = false;
    // Make sure the PNG loader is set up here, not first touched on the decoding thread.
    IMG_Init(IMG_INIT_PNG);
    job_ = std::make_unique<Job>();
    job_->zip = std::move(zipBytes);
    job_->source = std::move(source);
    bundle_.reset();
    error_.clear();
    stepsDone_ = 0;
    // A first guess; the number of clips is unknown until the archive has been read.
    stepsTotal_ = 2;
    call_ = clock_.delayCall([this] { step(); }, 1.0 / kTicksPerSecond, 0);
}

// Stays at 0.99 or below until the bundle is there, even when all steps are counted: 3 of 5 steps
// give 0.6, 5 of 5 give 0.99. A failed run never reaches 1.
double BundleConverter::progress() const {
    if (bundle_) return 1;
    return std::min(0.99, static_cast<double>(stepsDone_) / std::max(1, stepsTotal_));
}

void BundleConverter::step() {
    if (!job_ && prefetched_) {
        // Waits for the worker if it has not finished yet, holding up the clock's thread
        // meanwhile.
        job_ = prefetched_->job.get();
        prefetched_.reset();
    }
    if (!job_) return;
    // A prefetched job arrives in its finishing phase, or stopped by an error.
    bool finished = !job_->error.empty() || job_->step();
    ++stepsDone_;
    // A prefetched run keeps its total of 1, since its reading and parsing steps were never
    // counted here.
    if (!fromPrefetch_ && job_->phase != Job::Phase::Read) stepsTotal_ = job_->totalSteps();
    if (!finished) return;
    clock_.removeCall(call_);
    call_ = 0;
    std::unique_ptr<Job> job = std::move(job_);
    Event e(job->result ? events::kComplete : events::kError);
    if (job->result) {
        bundle_ = std::move(job->result);
    } else {
        error_ = oneLine(job->error);
        e.text = error_;
    }
    job.reset();  // joins any decode still running after an early error
    // Comes last, when the call, the job and the outcome are settled, so a listener that starts
    // another conversion finds nothing left of this one.
    dispatchEvent(e);
}

// Blocks until the conversion is over, with no clock and no event. On failure it returns null and
// sets the error if one was asked for; on success the error is left as it was.
BundlePtr BundleConverter::convertNow(const void* data, size_t size, std::string* error) {
    IMG_Init(IMG_INIT_PNG);
    Job job;
    const auto* p = static_cast<const std::uint8_t*>(data);
    job.zip.assign(p, p + size);
    while (!job.step()) {
    }
    if (!job.result && error) *error = oneLine(job.error);
    return job.result;
}

}  // namespace engine
