#pragma once
// Text inside pictures, drawn by the engine's own text code.
#include <string>

#include "Common.hpp"
#include "Image.hpp"

namespace bake {

struct Layer;

// Registers the fonts the game packages (from the installed system fonts). Call once.
void initText();

// Draws a text layer into a box of pw x ph pixels at `scale` pixels per logical unit.
// `warning` is set when the text does not fit the box.
Image drawText(const Layer& l, double scale, int pw, int ph, std::string& warning, const Where& w);

// A plain label (contact sheet names): left-to-right, Liberation Sans, at pixel size `px`.
Image drawLabel(const std::string& text, double px, std::uint32_t rgba);

}  // namespace bake
