// Drawing surfaces: 32-bit 0x00RRGGBB pixel memory with a clip rectangle, and the
// few operations the program draws with. Every rectangle excludes its right and
// bottom edges and every line its end point. Callers draw in logical pixels; a
// surface of a scale other than 100 % maps them to its device pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"

namespace plat {

struct ImageRows;

// At most this many disjoint rectangles further limit drawing within a
// surface's clip (ClipParts).
inline constexpr int kMaxClipParts = 4;

struct ClipParts {
    int count = 0;  // 0: the clip alone limits drawing
    Rect rects[kMaxClipParts];  // pixel coordinates, pairwise disjoint
};

struct Surface {
    int width = 0;   // device pixels
    int height = 0;
    std::vector<std::uint32_t> pixels;  // row-major, top row first, 0x00RRGGBB; empty
                                        // while the surface draws into lent memory
    Rect clip;     // logical pixels; drawing outside it is discarded
    Point origin;  // logical, added to every coordinate drawn, so a child control
                   // can paint in its own client coordinates on its parent's frame
    // Device pixels per logical pixel, in quarters (kScaleOne: 100 %). Edges map
    // by ToDevice, one-pixel pens are PenWidth device pixels wide and text is
    // rendered at the scaled size. Resize and Lend keep it.
    int scale = kScaleOne;
    // Parts of the clip far apart (an invalid area of separate pieces), so
    // what lies between them is not drawn; Resize and Lend clear them.
    ClipParts parts;  // logical pixels
    // Memory lent by its owner (a backend's window buffer), lentStride pixels
    // from one row to the next; nullptr while the surface uses pixels. A copy of
    // a surface on lent memory draws into the same memory.
    std::uint32_t* lent = nullptr;
    int lentStride = 0;
    // The rows of a stretched image that the window system repeats for this
    // surface (image_rows.h), or nullptr; copies share them. Resize and Lend
    // leave nothing stale.
    ImageRows* imageRows = nullptr;

    // Resizes to w x h device pixels (negative counts as 0) in memory of its own
    // and resets the clip to the whole surface. Keeps the allocation when it is large enough.
    void Resize(int w, int h);
    // Draws from now on into w x h pixels at memory, stride pixels a row, which
    // must stay valid while it is used; the clip becomes the whole surface.
    void Lend(std::uint32_t* memory, int w, int h, int stride);
    int Stride() const { return lent ? lentStride : width; }  // pixels from row to row
    std::uint32_t* Row(int y) {
        return (lent ? lent : pixels.data()) + std::size_t(y) * std::size_t(Stride());
    }
    const std::uint32_t* Row(int y) const {
        return (lent ? lent : pixels.data()) + std::size_t(y) * std::size_t(Stride());
    }
    std::uint32_t At(int x, int y) const { return Row(y)[x]; }
};

enum class LineStyle { Solid, Dotted };

// The rectangles drawing may touch (device pixels): the clip cut to the
// surface and to each of its parts; returns how many were written to out.
int ClipRects(const Surface& s, Rect (&out)[kMaxClipParts]);

void FillRect(Surface& s, const Rect& r, Colour c);
// Fills r but for the parts inside any of holes, which something drawn later
// covers wholly, so those pixels are written once only.
void FillRectExcept(Surface& s, const Rect& r, Colour c, std::span<const Rect> holes);
// One-pixel line from a to b, b excluded. Dotted: one pixel on, one off, starting on.
// At a larger scale each pixel of the pen is a square of PenWidth device pixels,
// and along a horizontal or vertical line the device pixels of its logical ones.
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
// Vertical one-pen lines laid over a stretched image as it is written, so each
// destination row is stored once with them in it: the same pixels as DrawLine
// from (x, dst.top) to (x, dst.bottom) afterwards, for each x with
// dst.left <= x < dst.right.
struct ImageGuides {
    std::span<const int> columns;  // logical x, in the caller's coordinates
    Colour colour;
};
void StretchImage(Surface& s, const Rect& dst, const std::uint32_t* image, int imageWidth,
                  int imageHeight, const ImageGuides& guides);
// Block copy of the whole of src, from its pixel (0, 0) (its origin and scale are
// ignored), into dst at (x, y) in dst's coordinates, clipped by dst.clip.
void CopySurface(Surface& dst, int x, int y, const Surface& src);
// Copies the pixels of area (device pixels, cut to both surfaces) from src to
// the same place in dst; clips, origins and scales are ignored.
void CopySurfacePart(Surface& dst, const Surface& src, const Rect& area);

// Copies count pixels to memory that is not read back soon (a frame on its way
// to the screen), past the cache. FinishStreaming orders those stores before
// anything that follows it, such as handing the memory to the window system.
void StreamPixels(std::uint32_t* dst, const std::uint32_t* src, int count);
// Whether large copies and long columns onto s go past the cache: only on a
// frame too large for it to keep (a 4K screen, or 200 %), where fetching each line before
// overwriting it costs more than the window system's read of the frame right
// after from memory. Smaller frames take ordinary stores.
constexpr long long kStreamedFrameMinPixels = 2'500'000;
bool StreamsPastCache(const Surface& s);
void FinishStreaming();

}  // namespace plat
