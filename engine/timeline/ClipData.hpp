#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Texture.hpp"

namespace engine {

struct ClipData;

// One thing shown on a keyframe: a texture of the bundle atlas or a nested clip.
struct ElementData {
    std::string id;       // continues the same instance across keyframes of one layer
    std::string texture;  // exactly one of texture / clip is set
    std::string clip;
    std::string name;     // display name of the instance (may be empty)
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1, pivotX = 0, pivotY = 0;

    // Filled in when the bundle is linked.
    TexturePtr textureRef;
    std::shared_ptr<const ClipData> clipRef;
    int slot = -1;     // instance slot in the clip: one per (layer, id)
    int tweenTo = -1;  // index of the same id in the layer's next keyframe, when tweened
};

struct KeyframeData {
    int frame = 1;  // 1-based
    int length = 1; // frames until the next keyframe of the layer (or the end)
    bool tween = false;
    std::vector<ElementData> elements;
};

struct LayerData {
    std::string name;
    std::vector<KeyframeData> keyframes;  // ascending frame
    std::vector<int> keyAt;               // frame-1 -> keyframe index, -1 before the first
};

struct FrameAction {
    enum class Kind { Stop, GotoAndPlay, GotoAndStop };
    Kind kind = Kind::Stop;
    std::string target;  // as written: a label or a frame number
    int targetFrame = 0; // resolved, 1-based (0 for Stop)
};

// One element as some frame shows it: its pose with the tween already mixed in (before the
// clip's content scale), and what its instance is. Frames holding a keyframe share one. What a
// rebuild reads of it fits two cache lines, the two the processor fetches together.
struct alignas(64) ShownElement {
    int slot = 0;
    std::uint32_t name = 0;  // in ClipData::names; 0 is the empty name
    TexturePtr texture;      // exactly one of texture / clip is set
    std::shared_ptr<const ClipData> clip;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1, pivotX = 0, pivotY = 0;
};

// A parsed clip description (see docs/formats.md). Immutable once linked; every Clip instance
// of the asset shares it.
struct ClipData {
    // Element transforms beyond these (either way) make the description invalid.
    static constexpr double kMaxElementOffset = 1e6;    // x, y, pivotX, pivotY, in bundle pixels
    static constexpr double kMaxElementScale = 1000;
    static constexpr double kMaxElementRotation = 1e4;  // radians
    std::string name;  // the asset id
    int fps = 24;
    int frames = 1;
    std::map<std::string, int, std::less<>> labels;
    std::map<int, FrameAction> actions;
    std::vector<LayerData> layers;
    int slotCount = 0;

    // The frames laid out for rebuilding a clip from one place: frame f shows, bottom layer
    // first, shown[showIndex[i]] for i in rows[f - 1].first .. rows[f].first. Elements not
    // linked yet are left out (they draw nothing). Made by layOutFrames() once linked; empty
    // in a description that never was.
    struct FrameRow {
        std::uint32_t first = 0;
        bool hasAction = false;
    };
    std::vector<FrameRow> rows;  // frames + 1 when laid out
    std::vector<std::uint32_t> showIndex;
    std::vector<ShownElement> shown;
    std::vector<std::string> names;  // of the shown elements, the empty one first
    void layOutFrames();

    // Parses the JSON text of clips/<name>.json. References to textures and other clips stay
    // unresolved until link(). Null with a message on error.
    static std::shared_ptr<ClipData> parse(const std::string& name, std::string_view json,
                                           std::string* error);

    // Frame of a label, or of a frame number written as text; 0 when neither.
    int resolveFrame(std::string_view labelOrFrame) const;
    // The label at this frame or the nearest one before it; empty when none.
    const std::string& labelAt(int frame) const;
    const FrameAction* actionAt(int frame) const {
        // Most frames have none: the row says so without a search of the map.
        if (static_cast<unsigned>(frame - 1) < rows.size() && !rows[static_cast<size_t>(frame - 1)].hasAction)
            return nullptr;
        return findAction(frame);
    }

private:
    const FrameAction* findAction(int frame) const;
};

}  // namespace engine
