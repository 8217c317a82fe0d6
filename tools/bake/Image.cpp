/*
 * Blends, copies, rasterises and encodes RGBA pictures held as plain byte arrays. SDL_image does
 * the decoding and the SVG drawing, and its surfaces are converted to one byte order and copied
 * row by row into an Image before they are freed. libpng writes the PNG into a byte vector. SVG
 * and PNG decoding report failure through their return value, while PNG encoding throws. The
 * functions share no state of their own, and the caller owns the pictures.
 */
#include "Image.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include "Common.hpp"

namespace bake {

// Works in straight alpha: colours are weighted by their own alpha, summed, then divided by the
// resulting alpha. White at alpha 128 over opaque black gives sa of about 0.502 and oa of 1, so
// each channel becomes 128 and the pixel stays opaque.
void composite(Image& dst, const Image& src, int dx, int dy, const DrawOptions& opt) {
    const float tr = ((opt.tint >> 24) & 0xff) / 255.0f;
    const float tg = ((opt.tint >> 16) & 0xff) / 255.0f;
    const float tb = ((opt.tint >> 8) & 0xff) / 255.0f;
    // The tint's alpha and the layer's opacity both scale the source alpha, so either one at 0
    // draws nothing.
    const float ta = (opt.tint & 0xff) / 255.0f * opt.opacity;
    // The rectangle is cut to dst once here, so the loops need no bounds checks; a negative dx
    // simply starts further inside src.
    const int x0 = std::max(0, dx), y0 = std::max(0, dy);
    const int x1 = std::min(dst.width, dx + src.width), y1 = std::min(dst.height, dy + src.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int sx = x - dx;
            if (opt.flipX) sx = src.width - 1 - sx;
            const std::uint8_t* s = src.at(sx, y - dy);
            const float sa = s[3] / 255.0f * ta;
            // Besides saving work, this keeps oa above zero, so the division below is defined even
            // where dst is fully transparent.
            if (sa <= 0) continue;
            std::uint8_t* d = dst.at(x, y);
            const float da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            const float sc[3] = {s[0] * tr, s[1] * tg, s[2] * tb};
            for (int c = 0; c < 3; ++c) {
                float v = (sc[c] * sa + d[c] * da * (1 - sa)) / oa;
                d[c] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
            d[3] = static_cast<std::uint8_t>(std::clamp(std::lround(oa * 255.0f), 0L, 255L));
        }
    }
}

// The size the rasteriser fits into the box comes from the root element's width/height or
// viewBox; without one it fails (and SDL_image 2.6 leaks the parsed image), so say it plainly.
bool svgHasSize(const std::string& svg) {
    size_t open = svg.find("<svg");
    if (open == std::string::npos) return false;
    size_t close = svg.find('>', open);
    std::string tag = svg.substr(open, close == std::string::npos ? std::string::npos : close - open);
    auto has = [&](const char* attr) {
        for (size_t p = tag.find(attr); p != std::string::npos; p = tag.find(attr, p + 1)) {
            // The tag begins with "<svg", so a match cannot sit at position 0 and p - 1 is valid.
            // Asking for white space before the name keeps "stroke-width" from passing as "width".
            char before = tag[p - 1];
            size_t q = p + std::strlen(attr);
            while (q < tag.size() && tag[q] == ' ') ++q;
            if ((before == ' ' || before == '\n' || before == '\t' || before == '\r') && q < tag.size() && tag[q] == '=')
                return true;
        }
        return false;
    };
    return has("viewBox") || (has("width") && has("height"));
}

// out starts as a transparent w x h picture, so whatever the drawing does not cover stays clear. A
// zero width or height succeeds at once with no pixels.
bool rasterizeSvg(const std::string& svg, int w, int h, Image& out, std::string& error) {
    out = Image(w, h);
    if (w <= 0 || h <= 0) return true;
    if (!svgHasSize(svg)) {
        error = "the SVG has no size: give its <svg> a viewBox (or width and height)";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    // The SVG loader leaves the stream open, so it is closed here on success and failure alike.
    // The stream only reads from svg, which must stay alive until then.
    SDL_RWclose(rw);
    if (!s) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* conv = s;
    // RGBA32 means the bytes r, g, b, a in memory order on every platform, which is the layout
    // Image uses. After a conversion the first surface is freed at once, so a single free of conv
    // is left for later.
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!conv) {
            error = SDL_GetError();
            return false;
        }
    }
    // The rasteriser rounds its size up; centre what it drew in the box we asked for.
    Image drawn(conv->w, conv->h);
    // Rows are copied one at a time because a surface's pitch may be larger than its width times
    // 4.
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(drawn.at(0, y), static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch,
                    static_cast<size_t>(conv->w) * 4);
    SDL_FreeSurface(conv);
    // The offset is negative when the drawing is larger than the box: 13 pixels drawn for a box of
    // 10 give -1, so columns 1 to 10 are kept and the rest is cut.
    const int ox = (w - drawn.width) / 2, oy = (h - drawn.height) / 2;
    for (int y = 0; y < drawn.height; ++y) {
        int ty = y + oy;
        if (ty < 0 || ty >= h) continue;
        for (int x = 0; x < drawn.width; ++x) {
            int tx = x + ox;
            if (tx < 0 || tx >= w) continue;
            std::memcpy(out.at(tx, ty), drawn.at(x, y), 4);
        }
    }
    return true;
}

// The loops run over the picture plus its ring, and clamping the source position repeats the edge.
// With a width of 4 and a ring of 2, x goes from -2 to 5 and reads columns 0 0 0 1 2 3 3 3. Pixels
// are overwritten, not blended, and those outside dst are skipped.
void blitExtruded(Image& dst, const Image& src, int dx, int dy, int ring) {
    if (src.width == 0 || src.height == 0) return;
    for (int y = -ring; y < src.height + ring; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst.height) continue;
        int sy = std::clamp(y, 0, src.height - 1);
        for (int x = -ring; x < src.width + ring; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst.width) continue;
            int sx = std::clamp(x, 0, src.width - 1);
            std::memcpy(dst.at(tx, ty), src.at(sx, sy), 4);
        }
    }
}

namespace {
// libpng reports errors by longjmp: nothing here changes after the setjmp.
bool writePng(png_structp png, png_infop info, const Image* const p, const PngOptions* const opt,
              std::vector<std::uint8_t>* const out) {
    // An error in a libpng call below lands here a second time with a non-zero value. Returning
    // false lets the caller free the structs.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(
        png, out,
        [](png_structp w, png_bytep data, png_size_t n) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(w));
            bytes->insert(bytes->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p->width), static_cast<png_uint_32>(p->height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, opt->filters);
    png_set_compression_level(png, opt->level);
    png_write_info(png, info);
    for (int y = 0; y < p->height; ++y) png_write_row(png, const_cast<png_bytep>(p->at(0, y)));
    png_write_end(png, nullptr);
    return true;
}
}  // namespace

std::vector<std::uint8_t> encodePng(const Image& img, const PngOptions& opt) {
    Image one;
    const Image* p = &img;
    if (img.width == 0 || img.height == 0) {  // an empty sheet is still a valid picture
        one = Image(1, 1);
        p = &one;
    }
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null when either struct could not be made, and then nothing is written.
    const bool ok = info && writePng(png, info, p, &opt, &bytes);
    // Runs before the throw, so the structs are released on failure too.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) throw Error("cannot encode PNG");
    return bytes;
}

bool decodePng(const std::vector<std::uint8_t>& bytes, Image& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    // The 1 makes SDL_image close the stream itself, also when loading fails, so there is no
    // SDL_RWclose here. out is replaced only after both loading and conversion worked.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return false;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) return false;
    out = Image(conv->w, conv->h);
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(out.at(0, y), static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch,
                    static_cast<size_t>(conv->w) * 4);
    SDL_FreeSurface(conv);
    return true;
}

}  // namespace bake
