#pragma once
#include <algorithm>
#include <cmath>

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

}  // namespace engine
