#pragma once
// Where the vowel marks of a laid-out Arabic text fall, measured on the glyphs' outlines.
//
// The text is laid out as the game lays it out at its asset scale; each glyph is then drawn alone,
// at its laid-out place, four times the drawn pixel size (so a few pixels of a small size do not
// decide). Glyphs the font classes as marks (its GDEF table) are compared with the other glyphs
// of their line. A mark reads wrongly when
// - its ink runs into a letter's ink (they share pixels of at least half coverage), or
// - its letter holds it: its middle lies between its letter's top and bottom ink in its own
//   columns (a kasra inside the bowl of a haa), or
// - it lies where a dotted twin of its letter has its dots and looks like them: the line is laid
//   out again with the letter swapped for each twin (raa for zaay, haa for jiim and khaa, ...),
//   and the mark's ink covers the dots the swap adds as much as a dot would (a sukuun over a raa
//   that reads as the dot of a zaay).
#include <string>
#include <vector>

namespace marktest {

struct Fault {
    std::string kind;   // "overlap", "inside" or "dot"
    std::string line;   // the line's text
    std::string letter; // the mark's letter, with its marks
    int markIndex = 0;  // the mark's place among the line's glyphs
    double value = 0;   // shared pixels, the mark's middle row, or its overlap with a twin's dots
};

struct Report {
    std::vector<Fault> faults;
    int marks = 0;  // marks looked at
};

// Registers a font file for both weights of a family the measures can use.
void registerFamily(const std::string& family, const std::string& path);

// Lays out `text` in `family` at `size` (logical units) and `scale`, wrapping at `wrapWidth`
// (0: no wrapping), and measures every mark of every line.
Report measure(const std::string& text, const std::string& family, double size, double scale,
               double wrapWidth = 0);

}  // namespace marktest
