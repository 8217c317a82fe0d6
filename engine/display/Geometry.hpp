#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

// 2D affine transform: [a c tx; b d ty].
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    // this then m (m applied after this).
    Matrix then(const Matrix& m) const {
        return {a * m.a + b * m.c,   a * m.b + b * m.d,   c * m.a + d * m.c,
                c * m.b + d * m.d,   tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }
    double determinant() const { return a * d - b * c; }
    // False when singular (for example an object at scale 0).
    bool invert(Matrix& out) const {
        double det = determinant();
        if (det == 0 || !std::isfinite(det)) return false;
        out.a = d / det;
        out.b = -b / det;
        out.c = -c / det;
        out.d = a / det;
        out.tx = (c * ty - d * tx) / det;
        out.ty = (b * tx - a * ty) / det;
        return true;
    }
};

// Whether two numbers hold the very same bits: 0 and -0 differ, a NaN equals its own bits.
inline bool sameBits(double p, double q) { return std::bit_cast<std::uint64_t>(p) == std::bit_cast<std::uint64_t>(q); }

// Whether two matrices hold the very same bits (a signed zero or a NaN that differs counts):
// the same bits give the same products.
inline bool sameBits(const Matrix& p, const Matrix& q) {
    static_assert(sizeof(Matrix) == 48);
#if defined(__SSE2__)
    const auto* a = reinterpret_cast<const __m128i*>(&p);
    const auto* b = reinterpret_cast<const __m128i*>(&q);
    const __m128i e0 = _mm_cmpeq_epi32(_mm_loadu_si128(a), _mm_loadu_si128(b));
    const __m128i e1 = _mm_cmpeq_epi32(_mm_loadu_si128(a + 1), _mm_loadu_si128(b + 1));
    const __m128i e2 = _mm_cmpeq_epi32(_mm_loadu_si128(a + 2), _mm_loadu_si128(b + 2));
    return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(e0, e1), e2)) == 0xFFFF;
#else
    return std::memcmp(&p, &q, sizeof(Matrix)) == 0;
#endif
}

// The axis-aligned box around r transformed by m (a zero-size r gives a point).
inline Rect transformRect(const Rect& r, const Matrix& m) {
    Point p[4] = {m.apply(r.x, r.y), m.apply(r.right(), r.y), m.apply(r.right(), r.bottom()),
                  m.apply(r.x, r.bottom())};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest box holding both (zero-size boxes count as points).
inline Rect unionRect(const Rect& a, const Rect& b) {
    double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    double x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
