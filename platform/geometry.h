// Rectangles, points and colours shared by every part of the platform layer.
#pragma once

#include <cstdint>

namespace plat {

// Right and bottom are excluded.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    constexpr bool Empty() const { return right <= left || bottom <= top; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// Drawing colours are 0x00BBGGRR; image pixels and surface memory are 0x00RRGGBB.
using Colour = std::uint32_t;

constexpr Colour Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16);
}

// The surface's pixel value for a drawing colour.
constexpr std::uint32_t ColourToPixel(Colour c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

constexpr Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// The smallest rectangle holding both; an empty one counts as nothing.
constexpr Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// The parts of a outside b as at most four disjoint rectangles (above, below,
// left, right of b); returns how many were written to out.
constexpr int Subtract(const Rect& a, const Rect& b, Rect (&out)[4]) {
    if (a.Empty()) return 0;
    const Rect cut = Intersect(a, b);
    if (cut.Empty()) {
        out[0] = a;
        return 1;
    }
    int n = 0;
    if (a.top < cut.top) out[n++] = {a.left, a.top, a.right, cut.top};
    if (cut.bottom < a.bottom) out[n++] = {a.left, cut.bottom, a.right, a.bottom};
    if (a.left < cut.left) out[n++] = {a.left, cut.top, cut.left, cut.bottom};
    if (cut.right < a.right) out[n++] = {cut.right, cut.top, a.right, cut.bottom};
    return n;
}

constexpr Rect Inflate(const Rect& r, int dx, int dy) {
    return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

}  // namespace plat
