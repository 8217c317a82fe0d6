#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/Texture.hpp"
#include "engine/text/TextLayout.hpp"

namespace engine {

// Glyph coverage kept on one sheet (white, the coverage as alpha) for texts drawn glyph by glyph:
// a counter whose digits change every frame puts each glyph here once and then draws quads from
// it, with no bitmap of the text laid out, uploaded or drawn. Only a glyph's ink is kept (the
// box of its non-zero coverage): outside it the glyph adds nothing to a text's bitmap. When the
// sheet is full it starts again on a new one; texts drawn from the old one keep it alive.
class GlyphSheet {
public:
    // A power of two each way, so a glyph's texture coordinates are exact.
    static constexpr int kWidth = 512, kHeight = 256;
    // Glyphs a sheet's table holds; a full table starts a new sheet as a full sheet does.
    static constexpr std::size_t kMaxEntries = 4096;

    static GlyphSheet& shared();

    struct Entry {
        std::shared_ptr<TextureSheet> sheet;  // null: no ink (inkW 0), or it could not be put here
        int sheetX = 0, sheetY = 0;           // the ink's top-left on the sheet
        int inkX = 0, inkY = 0, inkW = 0, inkH = 0;  // the ink box inside the glyph's image
        int offsetX = 0, offsetY = 0;  // the image's top-left from its spot's pixel
    };
    // Makes the first sheet now, if there is none yet (its pixels cost a clearing better paid
    // when texts are made than in the frame that first draws one glyph by glyph).
    void prepare();
    // Where the piece's glyph is on the sheet, put there first if it is new.
    Entry place(const text::GlyphPiece& piece);
    // The glyph at that spot if it was put here before (no coverage needed), else null.
    const Entry* find(const text::GlyphSpot& spot) const;
    // Whether a sheet is made (a test hook).
    bool hasSheet() const { return sheet_ != nullptr; }
    // Glyphs put on the current sheet so far (a test hook).
    int glyphs() const { return static_cast<int>(entries_.size()); }

private:
    struct Key {
        const void* face;
        unsigned generation, index;
        int dx, dy;
        bool operator==(const Key&) const = default;
    };
    // Open addressing over a power of two of slots, at most half full: a counter looks up every
    // glyph of every change, and a probe or two here cost less than a node-based map's lookup.
    static constexpr std::size_t kSlots = 2 * kMaxEntries;
    static std::size_t slotOf(const Key& k);
    const Entry* lookup(const Key& k) const;
    void add(const Key& k, const Entry& e);
    bool startSheet();
    std::shared_ptr<TextureSheet> sheet_;
    std::vector<Key> keys_;
    std::vector<Entry> entries_;
    std::vector<std::uint16_t> slots_;  // 1 + an index into entries_, 0 for a free slot
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace engine
