// Drawing surfaces: 32-bit 0x00RRGGBB pixel memory with a clip rectangle, and the
// few operations the program draws with. Every rectangle excludes its right and
// bottom edges and every line its end point.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"

namespace plat {

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // row-major, top row first, 0x00RRGGBB
    Rect clip;     // in pixel coordinates; drawing outside it is discarded
    Point origin;  // added to every coordinate drawn, so a child control can
                   // paint in its own client coordinates on its parent's frame

    // Resizes to w x h (negative counts as 0) and resets the clip to the whole
    // surface. Keeps the allocation when it is large enough.
    void Resize(int w, int h);
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

enum class LineStyle { Solid, Dotted };

void FillRect(Surface& s, const Rect& r, Colour c);
// Fills r but for the parts inside any of holes, which something drawn later
// covers wholly, so those pixels are written once only.
void FillRectExcept(Surface& s, const Rect& r, Colour c, std::span<const Rect> holes);
// One-pixel line from a to b, b excluded. Dotted: one pixel on, one off, starting on.
void DrawLine(Surface& s, Point a, Point b, Colour c, LineStyle style = LineStyle::Solid);
// One-pixel outline on the inside of r (last column right - 1, last row bottom - 1);
// nothing inside is filled.
void DrawRectOutline(Surface& s, const Rect& r, Colour c, LineStyle style = LineStyle::Solid);
// Ellipse inscribed in the bounding box, filled with c, with a one-pixel black outline.
void FillEllipse(Surface& s, const Rect& box, Colour fill);
// Nearest-neighbour scaled copy of a top-down 0x00RRGGBB image into dst (any size
// down to 1 x 1).
void StretchImage(Surface& s, const Rect& dst, const std::uint32_t* image, int imageWidth,
                  int imageHeight);
// Block copy of the whole of src, from its pixel (0, 0) (its origin is ignored),
// into dst at (x, y) in dst's coordinates, clipped by dst.clip.
void CopySurface(Surface& dst, int x, int y, const Surface& src);
// Copies the pixels of area (pixel coordinates, cut to both surfaces) from src
// to the same place in dst; clips and origins are ignored.
void CopySurfacePart(Surface& dst, const Surface& src, const Rect& area);

// Copies count pixels to memory that is not read back soon (a frame on its way
// to the screen), past the cache. FinishStreaming orders those stores before
// anything that follows it, such as handing the memory to the window system.
void StreamPixels(std::uint32_t* dst, const std::uint32_t* src, int count);
void FinishStreaming();

}  // namespace plat
