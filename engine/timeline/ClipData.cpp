/*
 * Reads a clip's JSON description into checked layers, keyframes, labels and actions, then
 * flattens them into per-frame tables from which Clip::rebuild lays out its children.
 * ClipData::parse comes first; the textureRef and clipRef of the elements have to be set next, and
 * layOutFrames comes last, since it leaves out elements that have neither. Slot numbers given out
 * while parsing tie an element to the same live instance across keyframes. The frame and label
 * lookups serve both the parser, for action targets, and a playing Clip.
 */
#include "engine/timeline/ClipData.hpp"

#include <algorithm>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using json = nlohmann::json;

// Carries a message from any depth of the parsing helpers to ClipData::parse, which catches it and
// turns it into a null result.
struct ParseError {
    std::string what;
};

// Being noreturn, it lets a helper such as wholeNumber end in a call to fail without a return
// value.
[[noreturn]] void fail(std::string what) { throw ParseError{std::move(what)}; }

// A whole number written as text ("18"); nullopt otherwise.
std::optional<int> parseInt(std::string_view s) {
    int v = 0;
    if (s.empty()) return std::nullopt;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "18" gives 18 while "18a" and " 18" give nullopt. "-3"
    // does parse; callers check the range themselves.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Takes 24 and also 24.0, but not 24.5. The limit of a million either way keeps the conversion to
// int exact; callers then apply their own narrower range.
int wholeNumber(const json& v, const std::string& where) {
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        if (n < -1000000 || n > 1000000) fail(where + " is out of range");
        return static_cast<int>(n);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::floor(d) == d && std::abs(d) <= 1000000) return static_cast<int>(d);
    }
    fail(where + " must be a whole number");
}

// Only a missing key gives the default. A key that is present with another type, null included, is
// an error.
double number(const json& obj, const char* key, double def, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return def;
    if (!it->is_number()) fail(where + ": \"" + key + "\" must be a number");
    double d = it->get<double>();
    if (!std::isfinite(d)) fail(where + ": \"" + key + "\" must be finite");
    return d;
}

// A transform no clip needs: larger values only come from damaged files, and they overflow
// or stall the drawing (a picture millions of pixels across).
double bounded(const json& obj, const char* key, double def, double limit, const std::string& where) {
    // The limit itself is still allowed. The default goes through the same check, so it has to lie
    // within the limit too.
    double d = number(obj, key, def, where);
    if (std::abs(d) > limit) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g is beyond %g either way", d, limit);
        fail(where + ": \"" + key + "\" " + buf);
    }
    return d;
}

// A missing key and an empty string look the same to the caller, which is why parseInto tests for
// empty().
std::string text(const json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return {};
    if (!it->is_string()) fail(where + ": \"" + key + "\" must be a string");
    return it->get<std::string>();
}

// Splits at the first colon: "gotoAndPlay:12" becomes the verb gotoAndPlay and the target "12",
// and a target may itself contain colons. The target stays text here, because labels are resolved
// later in parseInto. "stop" returns the action as constructed, so this relies on Stop being the
// default kind.
FrameAction parseAction(const std::string& s, const std::string& where) {
    FrameAction a;
    if (s == "stop") return a;
    auto colon = s.find(':');
    std::string verb = s.substr(0, colon);
    // Tests npos first, because npos + 1 wraps to 0. The second test refuses an empty target, as
    // in "gotoAndPlay:".
    if (colon == std::string::npos || colon + 1 == s.size()) fail(where + ": unknown action \"" + s + "\"");
    if (verb == "gotoAndPlay") a.kind = FrameAction::Kind::GotoAndPlay;
    else if (verb == "gotoAndStop") a.kind = FrameAction::Kind::GotoAndStop;
    else fail(where + ": unknown action \"" + s + "\"");
    a.target = s.substr(colon + 1);
    return a;
}

// Fills c in place and throws at the first problem, leaving it half filled; parse then discards
// it. The order matters: "frames" is the bound for labels, actions and keyframes, and labels must
// be in before action targets are resolved.
void parseInto(ClipData& c, const json& root) {
    const std::string& cn = c.name;
    if (!root.is_object()) fail("clip " + cn + ": the description must be a JSON object");

    if (auto it = root.find("fps"); it != root.end()) c.fps = wholeNumber(*it, "clip " + cn + ": \"fps\"");
    // Checked outside the lookup, so the default rate is held to the range as well. At 60 ticks a
    // second, 240 fps means four frames per tick in Clip::advanceTicks.
    if (c.fps < 1 || c.fps > 240) fail("clip " + cn + ": \"fps\" must be between 1 and 240");
    auto fr = root.find("frames");
    if (fr == root.end()) fail("clip " + cn + ": \"frames\" is missing");
    c.frames = wholeNumber(*fr, "clip " + cn + ": \"frames\"");
    // At least one frame must exist because a new Clip stands on frame 1. The upper bound limits
    // keyAt and rows, which hold an entry per frame.
    if (c.frames < 1 || c.frames > 100000) fail("clip " + cn + ": \"frames\" must be at least 1");

    if (auto it = root.find("labels"); it != root.end()) {
        if (!it->is_object()) fail("clip " + cn + ": \"labels\" must be an object");
        for (auto& [label, v] : it->items()) {
            int f = wholeNumber(v, "clip " + cn + ": label \"" + label + "\"");
            if (f < 1 || f > c.frames)
                fail("clip " + cn + ": label \"" + label + "\" is on frame " + std::to_string(f) +
                     ", outside 1.." + std::to_string(c.frames));
            c.labels[label] = f;
        }
    }

    if (auto it = root.find("actions"); it != root.end()) {
        if (!it->is_object()) fail("clip " + cn + ": \"actions\" must be an object");
        for (auto& [key, v] : it->items()) {
            auto f = parseInt(key);
            std::string where = "clip " + cn + ": action on frame " + key;
            if (!f || *f < 1 || *f > c.frames) fail(where + ": not a frame of the clip");
            if (!v.is_string()) fail(where + " must be a string");
            c.actions[*f] = parseAction(v.get<std::string>(), where);
        }
    }
    // Action targets may name labels, so resolve them once all labels are in.
    for (auto& [f, a] : c.actions) {
        if (a.kind == FrameAction::Kind::Stop) continue;
        // A label wins over a number: if a label "12" sits on frame 3, the target "12" leads to
        // frame 3. Zero can mean "not found" because frames start at 1.
        a.targetFrame = c.resolveFrame(a.target);
        if (a.targetFrame == 0)
            fail("clip " + cn + ": action on frame " + std::to_string(f) + " names unknown label \"" +
                 a.target + "\"");
    }

    auto ls = root.find("layers");
    if (ls == root.end()) return;  // an empty clip
    if (!ls->is_array()) fail("clip " + cn + ": \"layers\" must be an array");
    // Numbers each pair of layer index and element id in order of first appearance. If a layer's
    // first keyframe has a and b and its second has b and c, they get slots 0, 1 and 2, and b
    // keeps its instance. The same id in another layer gets a slot of its own.
    std::map<std::pair<size_t, std::string>, int> slots;
    for (size_t li = 0; li < ls->size(); ++li) {
        const json& lj = (*ls)[li];
        std::string lw = "clip " + cn + ": layer " + std::to_string(li + 1);
        if (!lj.is_object()) fail(lw + " must be an object");
        LayerData layer;
        layer.name = text(lj, "name", lw);
        if (!layer.name.empty()) lw = "clip " + cn + ": layer \"" + layer.name + "\"";
        auto ks = lj.find("keyframes");
        if (ks != lj.end()) {
            if (!ks->is_array()) fail(lw + ": \"keyframes\" must be an array");
            for (const json& kj : *ks) {
                if (!kj.is_object()) fail(lw + ": a keyframe must be an object");
                KeyframeData k;
                auto kf = kj.find("frame");
                if (kf == kj.end()) fail(lw + ": a keyframe has no \"frame\"");
                k.frame = wholeNumber(*kf, lw + ": keyframe \"frame\"");
                std::string kw = lw + " keyframe " + std::to_string(k.frame);
                if (k.frame < 1 || k.frame > c.frames) fail(kw + ": outside the clip's frames");
                if (auto t = kj.find("tween"); t != kj.end()) {
                    if (!t->is_boolean()) fail(kw + ": \"tween\" must be true or false");
                    k.tween = t->get<bool>();
                }
                if (auto es = kj.find("elements"); es != kj.end()) {
                    if (!es->is_array()) fail(kw + ": \"elements\" must be an array");
                    std::set<std::string> ids;
                    for (size_t ei = 0; ei < es->size(); ++ei) {
                        const json& ej = (*es)[ei];
                        if (!ej.is_object()) fail(kw + ": an element must be an object");
                        ElementData e;
                        e.id = text(ej, "id", kw);
                        // Without an id, the position in the keyframe continues the instance.
                        if (e.id.empty()) e.id = "@" + std::to_string(ei);
                        std::string ew = kw + " element \"" + e.id + "\"";
                        // Two elements with one id would compete for one slot on the same frame.
                        // This also catches a written id "@1" that meets an element without an id
                        // at position 1.
                        if (!ids.insert(e.id).second) fail(ew + ": the id is used twice in one keyframe");
                        e.texture = text(ej, "texture", ew);
                        e.clip = text(ej, "clip", ew);
                        // The two sides are equal when both texts are empty or both are given, and
                        // either case is wrong.
                        if (e.texture.empty() == e.clip.empty())
                            fail(ew + ": needs exactly one of \"texture\" and \"clip\"");
                        e.name = text(ej, "name", ew);
                        e.x = bounded(ej, "x", 0, ClipData::kMaxElementOffset, ew);
                        e.y = bounded(ej, "y", 0, ClipData::kMaxElementOffset, ew);
                        e.scaleX = bounded(ej, "scaleX", 1, ClipData::kMaxElementScale, ew);
                        e.scaleY = bounded(ej, "scaleY", 1, ClipData::kMaxElementScale, ew);
                        e.rotation = bounded(ej, "rotation", 0, ClipData::kMaxElementRotation, ew);
                        // Has no limit like the others, since Clip's apply ends up with an alpha
                        // clamped to 0..1. A tween still mixes the unclamped values: from 0 to 2,
                        // it is fully opaque halfway.
                        e.alpha = number(ej, "alpha", 1, ew);
                        e.pivotX = bounded(ej, "pivotX", 0, ClipData::kMaxElementOffset, ew);
                        e.pivotY = bounded(ej, "pivotY", 0, ClipData::kMaxElementOffset, ew);
                        // The size is read before the insertion, so a new pair gets the next free
                        // number; a known pair keeps its old one.
                        auto [it, added] = slots.try_emplace({li, e.id}, static_cast<int>(slots.size()));
                        e.slot = it->second;
                        k.elements.push_back(std::move(e));
                    }
                }
                layer.keyframes.push_back(std::move(k));
            }
        }
        // Keyframes may be listed in any order. Sorting puts equal frames side by side, so the
        // check below need only compare neighbours, and it settles the indexes that keyAt and
        // tweenTo store.
        std::stable_sort(layer.keyframes.begin(), layer.keyframes.end(),
                         [](const KeyframeData& a, const KeyframeData& b) { return a.frame < b.frame; });
        for (size_t k = 1; k < layer.keyframes.size(); ++k)
            if (layer.keyframes[k].frame == layer.keyframes[k - 1].frame)
                fail(lw + ": two keyframes on frame " + std::to_string(layer.keyframes[k].frame));
        // Maps frame - 1 to the index of the keyframe in force, or -1 before the first one. With
        // 10 frames and keyframes on 3 and 7, frames 1-2 hold -1, 3-6 hold 0 and 7-10 hold 1.
        layer.keyAt.assign(static_cast<size_t>(c.frames), -1);
        for (size_t k = 0; k < layer.keyframes.size(); ++k) {
            KeyframeData& kd = layer.keyframes[k];
            // The last keyframe lasts through the clip's final frame. As no two keyframes share a
            // frame, length is at least 1, and layOutFrames can divide by it.
            int end = k + 1 < layer.keyframes.size() ? layer.keyframes[k + 1].frame : c.frames + 1;
            kd.length = end - kd.frame;
            for (int f = kd.frame; f < end; ++f) layer.keyAt[static_cast<size_t>(f - 1)] = static_cast<int>(k);
            // Pairs elements by id alone, wherever they stand in the next keyframe. One without a
            // partner keeps its initial tweenTo, and the last keyframe has nothing to tween
            // towards.
            if (kd.tween && k + 1 < layer.keyframes.size()) {
                const auto& next = layer.keyframes[k + 1].elements;
                for (auto& e : kd.elements)
                    for (size_t j = 0; j < next.size(); ++j)
                        if (next[j].id == e.id) e.tweenTo = static_cast<int>(j);
            }
        }
        c.layers.push_back(std::move(layer));
    }
    // Each element's slot is below this count, and Clip sizes its slot array from it once, at
    // construction.
    c.slotCount = static_cast<int>(slots.size());
}

}  // namespace

// Returns null on bad input, with the reason in *error if error is given. Textures and nested
// clips are still only names in the result, and the frame tables are not built yet.
std::shared_ptr<ClipData> ClipData::parse(const std::string& name, std::string_view jsonText,
                                          std::string* error) {
    auto c = std::make_shared<ClipData>();
    c->name = name;
    try {
        json root = json::parse(jsonText.begin(), jsonText.end());
        parseInto(*c, root);
    } catch (const ParseError& e) {
        if (error) *error = e.what;
        return nullptr;
    } catch (const json::exception& e) {
        if (error) *error = "clip " + name + ": malformed JSON: " + e.what();
        return nullptr;
    }
    return c;
}

int ClipData::resolveFrame(std::string_view labelOrFrame) const {
    if (auto it = labels.find(labelOrFrame); it != labels.end()) return it->second;
    if (auto f = parseInt(labelOrFrame); f && *f >= 1 && *f <= frames) return *f;
    return 0;
}

// Looks through all labels for the highest frame not past the given one: with labels on 1, 5 and
// 12, frame 8 gives the one on 5. If two share a frame, the first in iteration order is kept. The
// reference points into labels or to the static empty string.
const std::string& ClipData::labelAt(int frame) const {
    static const std::string none;
    const std::string* best = &none;
    int bestFrame = 0;
    for (auto& [label, f] : labels)
        if (f <= frame && f > bestFrame) { best = &label; bestFrame = f; }
    return *best;
}

const FrameAction* ClipData::findAction(int frame) const {
    auto it = actions.find(frame);
    return it == actions.end() ? nullptr : &it->second;
}

namespace {

// Decides whether two frames may share one entry in shown, so a field added to ShownElement must
// be compared here too, or a frame would show its predecessor's value.
bool samePlace(const ShownElement& a, const ShownElement& b) {
    return a.slot == b.slot && a.texture == b.texture && a.clip == b.clip && a.name == b.name &&
           sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.scaleX, b.scaleX) &&
           sameBits(a.scaleY, b.scaleY) && sameBits(a.rotation, b.rotation) && sameBits(a.alpha, b.alpha) &&
           sameBits(a.pivotX, b.pivotX) && sameBits(a.pivotY, b.pivotY);
}

}  // namespace

void ClipData::layOutFrames() {
    // One row more than there are frames, so that a frame's elements run from its own first to the
    // next row's first. Three frames with 2, 0 and 1 elements give 0, 2, 2, 3.
    rows.assign(static_cast<size_t>(frames) + 1, FrameRow{});
    showIndex.clear();
    shown.clear();
    // Index 0 is reserved for "no name"; Clip::rebuild tests for it before reading this table.
    names.assign(1, std::string());
    // Per layer and element of its keyframe, the index in `shown` of what the frame before
    // showed: a frame that shows the same again shares it (an untweened keyframe, one entry).
    std::vector<std::vector<std::uint32_t>> last(layers.size());
    std::vector<int> lastKey(layers.size(), -1);
    for (int frame = 1; frame <= frames; ++frame) {
        FrameRow& row = rows[static_cast<size_t>(frame - 1)];
        row.first = static_cast<std::uint32_t>(showIndex.size());
        row.hasAction = actions.count(frame) != 0;
        for (size_t li = 0; li < layers.size(); ++li) {
            const LayerData& layer = layers[li];
            const int k = layer.keyAt[static_cast<size_t>(frame - 1)];
            if (k < 0) continue;
            const KeyframeData& kd = layer.keyframes[static_cast<size_t>(k)];
            // Null for an untweened or last keyframe, which then holds still.
            const KeyframeData* next =
                kd.tween && static_cast<size_t>(k) + 1 < layer.keyframes.size() ? &layer.keyframes[k + 1] : nullptr;
            // As a tween has always been worked out, so that the values come out bit for bit.
            const double t = next ? static_cast<double>(frame - kd.frame) / kd.length : 0;
            // With keyframes on 3 and 7, frame 5 has t = 0.5, so an x going from 10 to 30 is 20. t
            // stays below 1: frame 7 already belongs to the next keyframe and shows its own
            // values.
            auto mix = [t](double a, double b) { return a + (b - a) * t; };
            // Positions in last refer to one keyframe's element list, so a new keyframe starts
            // afresh, with UINT32_MAX meaning nothing shown yet.
            if (lastKey[li] != k) {
                last[li].assign(kd.elements.size(), UINT32_MAX);
                lastKey[li] = k;
            }
            for (size_t ei = 0; ei < kd.elements.size(); ++ei) {
                const ElementData& e = kd.elements[ei];
                if (!e.textureRef && !e.clipRef) continue;  // not linked: draws nothing
                const ElementData* to =
                    next && e.tweenTo >= 0 ? &next->elements[static_cast<size_t>(e.tweenTo)] : nullptr;
                ShownElement se;
                if (to) {
                    se.x = mix(e.x, to->x), se.y = mix(e.y, to->y);
                    se.scaleX = mix(e.scaleX, to->scaleX), se.scaleY = mix(e.scaleY, to->scaleY);
                    se.rotation = mix(e.rotation, to->rotation), se.alpha = mix(e.alpha, to->alpha);
                    se.pivotX = mix(e.pivotX, to->pivotX), se.pivotY = mix(e.pivotY, to->pivotY);
                } else {
                    se.x = e.x, se.y = e.y, se.scaleX = e.scaleX, se.scaleY = e.scaleY;
                    se.rotation = e.rotation, se.alpha = e.alpha, se.pivotX = e.pivotX, se.pivotY = e.pivotY;
                }
                if (e.textureRef) se.texture = e.textureRef;
                else se.clip = e.clipRef;
                if (!e.name.empty()) {
                    auto n = std::find(names.begin(), names.end(), e.name);
                    // Taken before the push_back, which may invalidate n. For a new name it equals
                    // the old size, the very index the push fills.
                    se.name = static_cast<std::uint32_t>(n - names.begin());
                    if (n == names.end()) names.push_back(e.name);
                }
                se.slot = e.slot;
                // A reference into last, not into shown, so it stays valid when shown grows below.
                std::uint32_t& i = last[li][ei];
                if (i == UINT32_MAX || !samePlace(shown[i], se)) {
                    i = static_cast<std::uint32_t>(shown.size());
                    shown.push_back(std::move(se));
                }
                // Added even when the entry is shared. The order, by layer and then by element,
                // becomes the child order in Clip::rebuild.
                showIndex.push_back(i);
            }
        }
    }
    // Closes the range of the last frame.
    rows.back().first = static_cast<std::uint32_t>(showIndex.size());
    shown.shrink_to_fit();
    showIndex.shrink_to_fit();
}

}  // namespace engine
