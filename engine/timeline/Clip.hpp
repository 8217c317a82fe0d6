#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameClock.hpp"
#include "engine/display/Container.hpp"
#include "engine/display/Image.hpp"
#include "engine/timeline/ClipData.hpp"

namespace engine {

// A timeline-animation instance. Its children are the elements of the frame it stands on
// (textures as Image, nested clips as Clip), rebuilt only when the displayed frame changes;
// element ids carry instances from keyframe to keyframe, so a nested clip keeps its playhead.
//
// Time: the clock's 60 Hz ticks are turned into the clip's own fps with an integer accumulator,
// so a 24 fps clip moves exactly 24 frames in 60 ticks. Frame numbers are 1-based.
// Frame actions of the description run when the playhead arrives on their frame while playing
// (by advancing, looping, or gotoAndPlay); never on gotoAndStop.
class Clip : public Container, public Animatable {
    struct Tag {};

public:
    // A new clip stands on frame 1, not playing, and is on `clock` (held weakly) from birth.
    // Nested clips join the same clock. A null clock leaves the clip off any clock.
    static std::shared_ptr<Clip> create(std::shared_ptr<const ClipData> data,
                                        FrameClock* clock = &FrameClock::main());
    Clip(Tag, std::shared_ptr<const ClipData> data, FrameClock* clock);
    ~Clip() override;

    const std::string& assetId() const { return data_->name; }
    const ClipData& data() const { return *data_; }
    int fps() const { return data_->fps; }
    int currentFrame() const { return frame_; }
    int totalFrames() const { return data_->frames; }
    // The label of the current frame, or of the nearest labelled frame before it; empty if none.
    const std::string& currentLabel() const { return data_->labelAt(frame_); }
    bool hasLabel(std::string_view label) const { return data_->labels.count(label) != 0; }
    bool isPlaying() const { return playing_; }
    bool playsNested() const { return playNested_; }

    // Runs its own timeline from where it stands, looping at the end. With `withNested` the
    // nested clips play too, and nested instances that appear later start playing.
    void play(bool withNested = false);
    void playWithNested() { play(true); }
    // Holds its own timeline; with `withNested` the nested clips stop too and the flag is cleared.
    void stop(bool withNested = false);
    // Holds on a label or 1-based frame; the nested clips of that frame go on as they were.
    // An unknown label or frame does nothing but write one debug line. False in that case.
    bool gotoAndStop(int frame);
    bool gotoAndStop(std::string_view labelOrFrame);
    // Jumps to a label or frame and plays on from there (running that frame's action).
    bool gotoAndPlay(int frame);
    bool gotoAndPlay(std::string_view labelOrFrame);

    void advanceTicks(Ticks ticks) override;
    // A stopped clip showing its frame has nothing to do on a tick. Every call that sets it
    // playing says so to the clock (the frame it shows is always brought up to date at once).
    bool wantsTicks() const override { return playing_ || shownFrame_ != frame_; }

    // Clip units per logical unit of the clip's own content. A bundle drawn at twice the pixel
    // size (asset scale 2) measures twice as large, like its pictures; whoever shows it scales
    // it down (the game's convertor halves new clips at scale 2). Set on root clips only:
    // nested clips inherit it through their parent's transform.
    void setContentScale(double s);
    double contentScale() const { return contentScale_; }

private:
    // The live instances, one per (layer, element id), side by side so that a rebuild walks
    // one array rather than following a pointer per instance.
    struct Slot {
        DisplayObjectPtr obj;
        Image* image = nullptr;  // obj, when it is a picture
        Clip* clip = nullptr;    // obj, when it is a nested clip
        std::uint64_t shownIn = 0;  // the rebuild that last put it on the frame
    };

    void arrive(int frame);  // the playhead arrives while playing: run actions
    void show();             // rebuild the children if the frame changed
    void rebuild();
    void drop(Slot& s);  // takes the slot's instance off and forgets it
    void startAsNested();
    bool unknown(std::string_view what, std::string_view labelOrFrame) const;

    std::shared_ptr<const ClipData> data_;
    FrameClock* clock_;
    int frame_ = 1;
    int shownFrame_ = 0;
    int acc_ = 0;  // ticks x fps not yet turned into frames
    bool playing_ = false;
    bool playNested_ = false;
    double contentScale_ = 1;
    std::vector<Slot> slots_;
    std::uint64_t rebuilds_ = 0;
    size_t live_ = 0;  // slots holding an instance
    // Scratch for rebuild, kept for its capacity: the slots' own pointers (slots_ never grows
    // after construction), so that listing the frame's children costs no reference counting.
    std::vector<const DisplayObjectPtr*> order_;
};

using ClipPtr = std::shared_ptr<Clip>;

}  // namespace engine
