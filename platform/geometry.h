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

// A display scale in quarters: 4 is 100 %, 6 is 150 %, 8 is 200 %. Callers lay
// out and draw in logical pixels; the layer maps them to the device's.
inline constexpr int kScaleOne = 4;
inline constexpr int kScaleMin = 4;   // 100 %: nothing is drawn smaller than laid out
inline constexpr int kScaleMax = 16;  // 400 %

// The device pixel where logical pixel v begins: v * s rounded half up. One rule
// for every edge, so rectangles that meet in logical pixels meet in device
// pixels too, with neither gap nor overlap.
constexpr int ToDevice(int v, int quarters) {
    const long long q = (long long)v * quarters + 2;
    return int(q >= 0 ? q / 4 : -((-q + 3) / 4));
}
constexpr Point ToDevice(Point p, int quarters) {
    return {ToDevice(p.x, quarters), ToDevice(p.y, quarters)};
}
constexpr Rect ToDevice(const Rect& r, int quarters) {
    return {ToDevice(r.left, quarters), ToDevice(r.top, quarters), ToDevice(r.right, quarters),
            ToDevice(r.bottom, quarters)};
}
// The logical pixel that device pixel d lies in (the inverse of ToDevice).
constexpr int ToLogical(int d, int quarters) {
    // The largest v with ToDevice(v) <= d: v <= (4d + 1) / q, rounded down.
    const long long n = 4LL * d + 1;
    return int(n >= 0 ? n / quarters : -((-n + quarters - 1) / quarters));
}
constexpr Point ToLogical(Point p, int quarters) {
    return {ToLogical(p.x, quarters), ToLogical(p.y, quarters)};
}
// A device size in logical pixels, rounded up so the logical area covers it.
constexpr int ToLogicalSize(int d, int quarters) {
    return d <= 0 ? 0 : int((4LL * d + quarters - 1) / quarters);
}
// The width of a one-pixel pen: ceil(s) device pixels.
constexpr int PenWidth(int quarters) { return (quarters + 3) / 4; }
// A scale as quarters, rounded to the nearest quarter and held within
// kScaleMin..kScaleMax; anything not a positive number is 100 %.
constexpr int ScaleQuarters(double scale) {
    if (!(scale > 0)) return kScaleOne;
    const int q = int(scale * 4 + 0.5);
    return q < kScaleMin ? kScaleMin : q > kScaleMax ? kScaleMax : q;
}

}  // namespace plat
