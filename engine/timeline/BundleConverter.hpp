#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/FrameClock.hpp"
#include "engine/timeline/Bundle.hpp"

namespace engine {

// Turns a zipped animation bundle (docs/formats.md) into a Bundle, a step per frame:
//   frame 1: read the zip, start decoding the atlas pictures on a worker thread;
//   next frames: parse a few clip descriptions per frame;
//   last frame: take the decoded sheets, read the atlas descriptions, link the clips, then
//   dispatch "complete" (bundle() is ready) or, at the step that finds a problem, "error" with
//   Event::text saying what is wrong.
// A conversion started from a prefetch (prefetch(), begun earlier, while other things load) had
// the zip read, its pictures decoded and its clips parsed on workers; it takes one frame: collect
// (waiting for what is still running), read the atlas descriptions, link, dispatch.
// The number of frames depends only on the bundle's content, so runs are repeatable. Nothing is
// dispatched inside start(). The steps run as a delayed call on the given clock (purging that
// clock also halts a conversion in progress). Do not destroy the converter from inside its own
// "complete"/"error" handler; drop it on a later frame.
class BundleConverter : public EventDispatcher {
public:
    explicit BundleConverter(FrameClock& clock = FrameClock::main());
    ~BundleConverter() override;

    // Starts converting a copy of the bytes. A conversion already running is abandoned.
    // `source` names the zip: its sheets are reported as SOURCE/ENTRY (TextureSheet::reportDecodes).
    void start(std::vector<std::uint8_t> zipBytes, std::string source = {});
    void start(const void* data, size_t size);

    // The reading, decoding and parsing of a bundle, started on workers at once; hand it to
    // start() later. Holds its threads' results until then; dropping it waits for them.
    struct Prefetch;
    static std::shared_ptr<Prefetch> prefetch(std::vector<std::uint8_t> zipBytes, std::string source = {});
    void start(std::shared_ptr<Prefetch> prefetched);

    bool running() const { return job_ != nullptr || prefetched_ != nullptr; }
    bool completed() const { return bundle_ != nullptr; }
    bool failed() const { return !error_.empty(); }
    // 0 before the first step, 1 once complete.
    double progress() const;
    const std::string& errorText() const { return error_; }
    // The converted bundle once "complete" was dispatched, else null.
    const BundlePtr& bundle() const { return bundle_; }

    // The same conversion done at once, for tools and checks. Null with a message on error.
    static BundlePtr convertNow(const void* data, size_t size, std::string* error);

    // Clip descriptions parsed per frame.
    static constexpr int kClipsPerStep = 8;

    struct Job;

private:
    void step();

    FrameClock& clock_;
    CallId call_ = 0;
    std::unique_ptr<Job> job_;
    std::shared_ptr<Prefetch> prefetched_;  // until the first step collects it
    bool fromPrefetch_ = false;
    BundlePtr bundle_;
    std::string error_;
    int stepsDone_ = 0, stepsTotal_ = 1;
};

}  // namespace engine
