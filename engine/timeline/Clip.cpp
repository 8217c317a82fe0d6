#include "engine/timeline/Clip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

// Enough for any sensible chain of frame actions; a description that jumps for ever stops here.
constexpr int kMaxActionHops = 16;

// Most elements have no name: for those a rebuild reads no table of names.
const std::string kUnnamed;


// What DisplayObject::setAlpha keeps of a value. Should the two differ, the alpha is merely
// written every frame.
double keptAlpha(double v) {
    if (std::isnan(v)) v = 0;
    return std::clamp(v, 0.0, 1.0);
}

// Writes only what differs: a write of the transform marks the object's matrix for a new sine,
// cosine and product (alpha and name cost a call each), and most elements stand still from one
// frame to the next. The object ends up exactly as if every field had been written.
void apply(DisplayObject& o, const ShownElement& e, const std::string& name, double scale) {
    double x = e.x, y = e.y, scaleX = e.scaleX, scaleY = e.scaleY;
    if (scale != 1) {
        x *= scale;
        y *= scale;
        scaleX *= scale;
        scaleY *= scale;
    }
    if (!sameBits(o.x(), x) || !sameBits(o.y(), y)) o.setPosition(x, y);
    if (!sameBits(o.scaleX(), scaleX)) o.setScaleX(scaleX);
    if (!sameBits(o.scaleY(), scaleY)) o.setScaleY(scaleY);
    if (!sameBits(o.rotation(), e.rotation)) o.setRotation(e.rotation);
    if (!sameBits(o.alpha(), keptAlpha(e.alpha))) o.setAlpha(e.alpha);
    if (!sameBits(o.pivotX(), e.pivotX) || !sameBits(o.pivotY(), e.pivotY)) o.setPivot(e.pivotX, e.pivotY);
    if (o.name() != name) o.setName(name);
}

}  // namespace

std::shared_ptr<Clip> Clip::create(std::shared_ptr<const ClipData> data, FrameClock* clock) {
    if (!data) return nullptr;
    auto clip = std::make_shared<Clip>(Tag{}, std::move(data), clock);
    clip->show();
    if (clock) clock->add(clip);
    return clip;
}

Clip::Clip(Tag, std::shared_ptr<const ClipData> data, FrameClock* clock)
    : Animatable(true), data_(std::move(data)), clock_(clock) {
    slots_.resize(static_cast<size_t>(data_->slotCount));
}

Clip::~Clip() = default;

void Clip::play(bool withNested) {
    if (!playing_) {
        playing_ = true;
        acc_ = 0;
        woken();
    }
    if (withNested) {
        playNested_ = true;
        for (auto& s : slots_)
            if (s.clip) s.clip->play(true);
    }
}

void Clip::stop(bool withNested) {
    playing_ = false;
    acc_ = 0;
    if (withNested) {
        playNested_ = false;
        for (auto& s : slots_)
            if (s.clip) s.clip->stop(true);
    }
}

bool Clip::unknown(std::string_view what, std::string_view labelOrFrame) const {
    std::string line = "Clip ";
    line += data_->name;
    if (!name().empty()) line += " (" + name() + ")";
    line += ": ";
    line += what;
    line += " \"";
    line += labelOrFrame;
    line += "\"";
    log(line);
    return false;
}

bool Clip::gotoAndStop(int frame) {
    if (frame < 1 || frame > data_->frames)
        return unknown("gotoAndStop to unknown frame", std::to_string(frame));
    playing_ = false;
    acc_ = 0;
    frame_ = frame;
    show();
    return true;
}

bool Clip::gotoAndStop(std::string_view labelOrFrame) {
    int f = data_->resolveFrame(labelOrFrame);
    if (!f) return unknown("gotoAndStop to unknown label", labelOrFrame);
    return gotoAndStop(f);
}

bool Clip::gotoAndPlay(int frame) {
    if (frame < 1 || frame > data_->frames)
        return unknown("gotoAndPlay to unknown frame", std::to_string(frame));
    playing_ = true;
    acc_ = 0;
    woken();
    arrive(frame);
    show();
    return true;
}

bool Clip::gotoAndPlay(std::string_view labelOrFrame) {
    int f = data_->resolveFrame(labelOrFrame);
    if (!f) return unknown("gotoAndPlay to unknown label", labelOrFrame);
    return gotoAndPlay(f);
}

void Clip::arrive(int frame) {
    for (int hops = 0;; ++hops) {
        frame_ = frame;
        const FrameAction* a = data_->actionAt(frame);
        if (!a || !playing_) return;
        switch (a->kind) {
            case FrameAction::Kind::Stop:
                playing_ = false;
                acc_ = 0;
                return;
            case FrameAction::Kind::GotoAndStop:
                playing_ = false;
                acc_ = 0;
                frame_ = a->targetFrame;
                return;
            case FrameAction::Kind::GotoAndPlay:
                if (hops >= kMaxActionHops) {
                    log("Clip " + data_->name + ": frame actions keep jumping at frame " +
                        std::to_string(frame));
                    return;
                }
                frame = a->targetFrame;
                break;
        }
    }
}

void Clip::advanceTicks(Ticks ticks) {
    for (Ticks i = 0; i < ticks && playing_; ++i) {
        acc_ += data_->fps;
        while (acc_ >= kTicksPerSecond && playing_) {
            acc_ -= kTicksPerSecond;
            arrive(frame_ < data_->frames ? frame_ + 1 : 1);
        }
    }
    show();
}

void Clip::setContentScale(double s) {
    if (!(s > 0) || s == contentScale_) return;
    contentScale_ = s;
    shownFrame_ = 0;  // lay the current frame out again at the new scale
    show();
}

void Clip::show() {
    if (shownFrame_ == frame_) return;
    shownFrame_ = frame_;
    rebuild();
}

void Clip::startAsNested() {
    // Born inside a parent that plays its nested clips: it arrives on frame 1 playing.
    playNested_ = true;
    playing_ = true;
    acc_ = 0;
    woken();
    arrive(1);
    show();
}

void Clip::drop(Slot& s) {
    if (s.obj) {
        removeChild(s.obj.get());
        --live_;
    }
    s = {};
}

void Clip::rebuild() {
    const ClipData& d = *data_;
    const std::uint64_t stamp = ++rebuilds_;
    order_.clear();
    const size_t f = static_cast<size_t>(frame_ - 1);
    if (f + 1 < d.rows.size()) {
        const std::uint32_t* index = d.showIndex.data();
        for (std::uint32_t i = d.rows[f].first, end = d.rows[f + 1].first; i < end; ++i) {
            const ShownElement& e = d.shown[index[i]];
            Slot& s = slots_[static_cast<size_t>(e.slot)];
            if (s.shownIn == stamp) continue;  // cannot happen with parsed data (ids are unique per keyframe)
            if (e.texture) {
                if (!s.image) {
                    drop(s);
                    auto image = std::make_shared<Image>(e.texture);
                    s.image = image.get();
                    s.obj = std::move(image);
                    ++live_;
                } else if (s.image->texture() != e.texture) {
                    s.image->setTexture(e.texture);
                }
            } else if (!s.clip || s.clip->data_ != e.clip) {
                drop(s);
                auto clip = Clip::create(e.clip, clock_);
                s.clip = clip.get();
                s.obj = std::move(clip);
                ++live_;
                if (playNested_) s.clip->startAsNested();
            }
            apply(*s.obj, e, e.name ? d.names[e.name] : kUnnamed, contentScale_);
            s.shownIn = stamp;
            order_.push_back(&s.obj);
        }
    }
    // Instances that are not on this frame go; the rest take their places in layer order.
    if (live_ != order_.size())
        for (auto& s : slots_)
            if (s.obj && s.shownIn != stamp) drop(s);
    for (size_t i = 0; i < order_.size(); ++i) {
        const auto& kids = children();
        if (i >= kids.size() || kids[i] != *order_[i]) addChildAt(*order_[i], i);
    }
    order_.clear();
}

}  // namespace engine
