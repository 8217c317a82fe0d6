/*
 * Turns strings into images through the engine's rasterizer, for picture layers and for plain
 * labels. Both drawing functions first make sure the fonts are registered, fill a style,
 * rasterize, and convert the bitmap with the shared helper. Colour travels in two parts: the upper
 * bits go into the style, while the low byte is applied afterwards as opacity.
 */
#include "TextDraw.hpp"

#include <cmath>
#include <cstring>
#include <mutex>

#include "Manifest.hpp"
#include "engine/text/TextLayout.hpp"

namespace bake {

namespace t = engine::text;

void initText() {
    // Pictures are drawn on several threads: the fonts must be registered before any of them
    // draws, or a text drawn early comes out in a fallback face and the bake differs run to run.
    static std::mutex m;
    static bool done = false;
    std::lock_guard lock(m);
    // A failed registration throws before the flag is set, so a later call tries again.
    if (done) return;
    if (!t::registerSystemFonts()) throw Error("bake: the system fonts of the game are not installed (fonts-noto-core, fonts-liberation2)");
    done = true;
}

static Image toImage(const t::Bitmap& b, std::uint8_t alpha) {
    Image img(b.width, b.height);
    if (!b.rgba.empty()) std::memcpy(img.rgba.data(), b.rgba.data(), std::min(img.rgba.size(), b.rgba.size()));
    // Scales only every fourth byte, rounding down: a stored alpha of 200 with opacity 128 becomes
    // 100.
    if (alpha != 255)
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = static_cast<std::uint8_t>(img.rgba[i] * alpha / 255);
    return img;
}

Image drawText(const Layer& l, double scale, int pw, int ph, std::string& warning, const Where& w) {
    initText();
    t::Style st;
    st.family = l.font;
    st.size = l.size;
    st.color = l.color >> 8;
    st.bold = l.bold;
    st.align = l.align == 0 ? t::Align::Left : l.align == 1 ? t::Align::Right : t::Align::Center;
    st.direction = l.rtl ? t::Direction::RightToLeft : t::Direction::LeftToRight;
    st.leading = l.leading;
    // The box is in pixels but the style is in logical units: 300 pixels at scale 2 wrap at 150.
    // Zero is passed when wrapping is off.
    st.wrapWidth = l.wrap ? pw / scale : 0;
    t::Layout lay;
    Image text = toImage(t::rasterize(l.source, st, scale, &lay), static_cast<std::uint8_t>(l.color & 0xff));

    Image out(pw, ph);
    int ox = 0;
    // Offsets go negative when the text is larger than the box.
    if (l.align == 1) ox = pw - text.width;
    else if (l.align == 2) ox = (pw - text.width) / 2;
    int oy = 0;
    if (l.valign == 1) oy = (ph - text.height) / 2;
    else if (l.valign == 2) oy = ph - text.height;
    composite(out, text, ox, oy);
    // One pixel of overflow is tolerated before warning.
    if (text.width > pw + 1 || text.height > ph + 1) {
        auto units = [&](int px) { return std::to_string(static_cast<int>(std::ceil(px / scale))); };
        warning = "text \"" + l.source + "\" needs " + units(text.width) + " x " + units(text.height) +
                  " but its box is " + units(pw) + " x " + units(ph) + " (warning)";
    }
    (void)w;
    return out;
}

Image drawLabel(const std::string& text, double px, std::uint32_t rgba) {
    initText();
    t::Style st;
    st.family = "Liberation Sans";
    st.size = px;
    st.color = rgba >> 8;
    st.align = t::Align::Left;
    st.direction = t::Direction::LeftToRight;
    return toImage(t::rasterize(text, st, 1), static_cast<std::uint8_t>(rgba & 0xff));
}

}  // namespace bake
