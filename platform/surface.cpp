// The drawing operations on a 32-bit surface. Every operation works in the
// surface's logical drawing coordinates (origin added), maps them to device
// pixels at the surface's scale and discards what falls outside the clip, which
// is itself limited to the surface.
#include "platform/surface.h"

#include "platform/image_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

void Surface::Resize(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.resize(std::size_t(width) * std::size_t(height));
    lent = nullptr;
    lentStride = 0;
    clip = {0, 0, width, height};
    origin = {};
    parts = {};
    if (imageRows != nullptr) imageRows->area = {};
}

void Surface::Lend(std::uint32_t* memory, int w, int h, int stride) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.clear();
    pixels.shrink_to_fit();
    lent = memory;
    lentStride = stride;
    clip = {0, 0, width, height};
    origin = {};
    parts = {};
    if (imageRows != nullptr) imageRows->area = {};
}

int ClipRects(const Surface& s, Rect (&out)[kMaxClipParts]) {
    const Rect base = Intersect(ToDevice(s.clip, s.scale), {0, 0, s.width, s.height});
    if (base.Empty()) return 0;
    if (s.parts.count == 0) {
        out[0] = base;
        return 1;
    }
    int n = 0;
    for (int i = 0; i < s.parts.count && i < kMaxClipParts; ++i) {
        const Rect r = Intersect(base, ToDevice(s.parts.rects[i], s.scale));
        if (!r.Empty()) out[n++] = r;
    }
    return n;
}

namespace {

// Runs draw(clip) once for each rectangle of the surface that may be drawn in;
// they are disjoint, so blending draws each pixel once.
template <class Draw>
void ForEachClip(const Surface& s, Draw draw) {
    Rect clips[kMaxClipParts];
    const int n = ClipRects(s, clips);
    for (int i = 0; i < n; ++i) draw(clips[i]);
}

Rect Offset(const Rect& r, Point o) {
    return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

constexpr int kStreamedColumnMinHeight = 64;

// A logical rectangle of the caller's, placed: origin added, in device pixels.
Rect Placed(const Surface& s, const Rect& r) { return ToDevice(Offset(r, s.origin), s.scale); }

// Fills a rectangle already in pixel coordinates and inside the clip.
void FillClipped(Surface& s, const Rect& r, std::uint32_t pixel) {
    RevealImageRows(s, r);
#if defined(__SSE2__)
    // On a frame too large for the cache, a long one-pixel column (a grid line
    // over the image just streamed) meets a cache line per pixel that the cache
    // no longer holds: stored past it, none of them is fetched first.
    if (r.Width() == 1 && r.Height() >= kStreamedColumnMinHeight && StreamsPastCache(s)) {
        for (int y = r.top; y < r.bottom; ++y)
            _mm_stream_si32(reinterpret_cast<int*>(s.Row(y) + r.left), int(pixel));
        _mm_sfence();
        return;
    }
#endif
    if (r.Width() == 1) {
        for (int y = r.top; y < r.bottom; ++y) s.Row(y)[r.left] = pixel;
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = s.Row(y);
        std::fill(row + r.left, row + r.right, pixel);
    }
}

// Plots the pixels of a pen one by one, counting them for the dotted pattern;
// each is a block of device pixels.
struct Pen {
    Surface& s;
    Rect clip;
    std::uint32_t pixel;
    bool dotted;
    int count = 0;
    void Plot(const Rect& block) {
        bool on = !dotted || (count % 2) == 0;
        ++count;
        if (!on) return;
        const Rect r = Intersect(block, clip);
        if (!r.Empty()) FillClipped(s, r, pixel);
    }
};

// The device span of logical pixel v of a pen: its own device pixels along a
// line, PenWidth of them across it.
struct PenSpan {
    int lo, hi;
};
PenSpan Along(int v, int q) { return {ToDevice(v, q), ToDevice(v + 1, q)}; }
PenSpan Across(int v, int q) { return {ToDevice(v, q), ToDevice(v, q) + PenWidth(q)}; }
Rect Block(PenSpan x, PenSpan y) { return {x.lo, y.lo, x.hi, y.hi}; }

}  // namespace

void FillRect(Surface& s, const Rect& r, Colour c) {
    const Rect placed = Placed(s, r);
    const std::uint32_t pixel = ColourToPixel(c);
    ForEachClip(s, [&](const Rect& clip) {
        const Rect target = Intersect(placed, clip);
        if (!target.Empty()) FillClipped(s, target, pixel);
    });
}

void FillRectExcept(Surface& s, const Rect& r, Colour c, std::span<const Rect> holes) {
    if (r.Empty()) return;
    if (holes.empty()) {
        FillRect(s, r, c);
        return;
    }
    Rect pieces[4];
    const int n = Subtract(r, holes.front(), pieces);
    for (int i = 0; i < n; ++i) FillRectExcept(s, pieces[i], c, holes.subspan(1));
}

namespace {

void DrawLineIn(Surface& s, const Rect& clip, Point a, Point b, Colour c, LineStyle style) {
    int x0 = a.x + s.origin.x, y0 = a.y + s.origin.y;
    int x1 = b.x + s.origin.x, y1 = b.y + s.origin.y;
    if (clip.Empty() || (x0 == x1 && y0 == y1)) return;
    std::uint32_t pixel = ColourToPixel(c);

    const int q = s.scale;

    // Solid horizontal and vertical lines (the grid, dividers) are plain fills.
    if (style == LineStyle::Solid && (y0 == y1 || x0 == x1)) {
        const Rect r = y0 == y1 ? Rect{std::min(x0, x1 + 1), y0, std::max(x0 + 1, x1), y0 + 1}
                                : Rect{x0, std::min(y0, y1 + 1), x0 + 1, std::max(y0 + 1, y1)};
        const PenSpan xs = y0 == y1 ? PenSpan{ToDevice(r.left, q), ToDevice(r.right, q)} : Across(x0, q);
        const PenSpan ys = y0 == y1 ? Across(y0, q) : PenSpan{ToDevice(r.top, q), ToDevice(r.bottom, q)};
        const Rect d = Intersect(Block(xs, ys), clip);
        if (!d.Empty()) FillClipped(s, d, pixel);
        return;
    }

    // Bresenham from a, stopping before b, in logical pixels.
    Pen pen{s, clip, pixel, style == LineStyle::Dotted};
    auto block = [&](int x, int y) {
        if (y0 == y1) return Block(Along(x, q), Across(y, q));
        if (x0 == x1) return Block(Across(x, q), Along(y, q));
        return Block(Across(x, q), Across(y, q));
    };
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        pen.Plot(block(x, y));
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void DrawRectOutlineIn(Surface& s, const Rect& clip, const Rect& r, Colour c, LineStyle style) {
    Rect o = Offset(r, s.origin);
    if (o.Empty()) return;
    if (clip.Empty()) return;
    Pen pen{s, clip, ColourToPixel(c), style == LineStyle::Dotted};
    // Clockwise from the top-left corner, each border pixel once, so the dotted
    // pattern runs on around the corners.
    int l = o.left, t = o.top, rr = o.right - 1, bb = o.bottom - 1;
    // A border pixel's device span: the pen's width inward from the rectangle's
    // own device edge on the sides, the pixel's own device pixels between them.
    const int q = s.scale, w = PenWidth(q);
    auto span = [&](int v, int first, int last) {
        const int lo = ToDevice(first, q), hi = ToDevice(last + 1, q);
        if (v == first && v == last) return PenSpan{lo, hi};
        if (v == first) return PenSpan{lo, std::min(lo + w, hi)};
        if (v == last) return PenSpan{std::max(hi - w, lo), hi};
        return Along(v, q);
    };
    auto plot = [&](int x, int y) { pen.Plot(Block(span(x, l, rr), span(y, t, bb))); };
    for (int x = l; x <= rr; ++x) plot(x, t);
    for (int y = t + 1; y <= bb; ++y) plot(rr, y);
    if (bb > t)
        for (int x = rr - 1; x >= l; --x) plot(x, bb);
    if (rr > l)
        for (int y = bb - 1; y > t; --y) plot(l, y);
}

}  // namespace

// The dotted pattern counts every pixel of the line, drawn or not, so it is the
// same in every clip rectangle.
void DrawLine(Surface& s, Point a, Point b, Colour c, LineStyle style) {
    ForEachClip(s, [&](const Rect& clip) { DrawLineIn(s, clip, a, b, c, style); });
}

void DrawRectOutline(Surface& s, const Rect& r, Colour c, LineStyle style) {
    ForEachClip(s, [&](const Rect& clip) { DrawRectOutlineIn(s, clip, r, c, style); });
}

namespace {

struct Span {
    int x0 = 0, x1 = -1;  // inclusive; empty when x1 < x0
    bool Has(int x) const { return x >= x0 && x <= x1; }
};

// The pixels of row y whose centres lie inside the ellipse inscribed in box.
Span EllipseSpan(const Rect& box, int y) {
    if (y < box.top || y >= box.bottom) return {};
    double a = box.Width() / 2.0, b = box.Height() / 2.0;
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    double dy = (y + 0.5 - cy) / b;
    double q = 1.0 - dy * dy;
    if (q < 0) return {};
    double hw = a * std::sqrt(q);
    Span span{int(std::ceil(cx - hw - 0.5)), int(std::floor(cx + hw - 0.5))};
    span.x0 = std::max(span.x0, box.left);
    span.x1 = std::min(span.x1, box.right - 1);
    return span;
}

// Stores count pixels from p on: a marker's rows are a few pixels of outline
// and a dozen of fill, too short for a loop of stores or a call to pay.
inline void FillShortRun(std::uint32_t* p, int count, std::uint32_t pixel) {
#if defined(__SSE2__)
    if (count >= 4) {
        // Four at a time from the start, the last four ending at the end, so
        // any count is covered without a pixel outside the run.
        const __m128i four = _mm_set1_epi32(int(pixel));
        int i = 0;
        for (; i + 4 < count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + count - 4), four);
        return;
    }
#endif
    for (int i = 0; i < count; ++i) p[i] = pixel;
}

// One row of an ellipse of a given box size and pen width, in columns from the
// box's left edge, both ends included: the pixels inside it, and among them
// those of the fill (the rest are outline). A pixel is on the outline when a
// pixel within a pen's width of it, across or up and down, lies outside.
struct EllipseRow {
    Span inside;
    Span fill;
};

struct EllipseShape {
    int width = 0, height = 0, pen = 0;
    std::vector<EllipseRow> rows;
};

EllipseShape MakeEllipseShape(int width, int height, int pen) {
    EllipseShape shape{width, height, pen, std::vector<EllipseRow>(std::size_t(height))};
    const Rect box{0, 0, width, height};
    for (int y = 0; y < height; ++y) {
        const Span span = EllipseSpan(box, y);
        // Across the rows within reach, the columns inside all of them.
        Span inner = span;
        for (int k = 1; k <= pen; ++k) {
            const Span above = EllipseSpan(box, y - k), below = EllipseSpan(box, y + k);
            inner.x0 = std::max({inner.x0, above.x0, below.x0});
            inner.x1 = std::min({inner.x1, above.x1, below.x1});
        }
        shape.rows[std::size_t(y)] = {span, {std::max(inner.x0, span.x0 + pen),
                                             std::min(inner.x1, span.x1 - pen)}};
    }
    return shape;
}

// The rows of the shapes drawn lately, found once each: square roots for every
// row of every marker, thousands a frame, cost more than the pixels. A frame
// draws a few sizes (the markers, at one scale), so a few are kept.
const EllipseShape& EllipseShapeFor(int width, int height, int pen) {
    constexpr std::size_t kKept = 8;
    static thread_local std::vector<EllipseShape> kept;
    static thread_local std::size_t next = 0;
    for (const EllipseShape& e : kept)
        if (e.width == width && e.height == height && e.pen == pen) return e;
    if (kept.size() < kKept) return kept.emplace_back(MakeEllipseShape(width, height, pen));
    EllipseShape& slot = kept[next];
    next = (next + 1) % kKept;
    slot = MakeEllipseShape(width, height, pen);
    return slot;
}

void FillEllipseIn(Surface& s, const Rect& clip, const Rect& box, Colour fill) {
    Rect b = Placed(s, box);
    if (b.Empty()) return;
    Rect rows = Intersect(b, clip);
    if (rows.Empty()) return;
    const std::uint32_t inside = ColourToPixel(fill);
    constexpr std::uint32_t kOutline = 0;  // black
    const EllipseShape& shape = EllipseShapeFor(b.Width(), b.Height(), PenWidth(s.scale));
    RevealImageRows(s, rows);
    for (int y = rows.top; y < rows.bottom; ++y) {
        const EllipseRow& r = shape.rows[std::size_t(y - b.top)];
        const int from = std::max(b.left + r.inside.x0, clip.left);
        const int to = std::min(b.left + r.inside.x1, clip.right - 1);
        if (to < from) continue;
        // Outline, fill, outline: the fill's columns cut to the row's.
        const int fillFrom = std::max(b.left + r.fill.x0, from);
        const int fillTo = std::min(b.left + r.fill.x1, to);
        std::uint32_t* row = s.Row(y);
        if (fillTo < fillFrom) {
            FillShortRun(row + from, to + 1 - from, kOutline);
            continue;
        }
        FillShortRun(row + from, fillFrom - from, kOutline);
        FillShortRun(row + fillFrom, fillTo + 1 - fillFrom, inside);
        FillShortRun(row + fillTo + 1, to - fillTo, kOutline);
    }
}

}  // namespace

void FillEllipse(Surface& s, const Rect& box, Colour fill) {
    ForEachClip(s, [&](const Rect& clip) { FillEllipseIn(s, clip, box, fill); });
}

namespace {

// A guide column's device pixels within the visible columns, as indices into
// the expanded row.
struct GuideSpan {
    int lo, hi;
};

void StretchImageIn(Surface& s, const Rect& clip, const Rect& dst, const std::uint32_t* image,
                    int imageWidth, int imageHeight, const ImageGuides& guides) {
    Rect d = Placed(s, dst);
    if (d.Empty()) return;
    Rect target = Intersect(d, clip);
    if (target.Empty()) return;
    const long long dw = d.Width(), dh = d.Height();
    const int count = target.Width();
    // The whole image, where the window system repeats its rows: each row is
    // written once, into memory of the backend's, and the frame keeps its
    // pixels until something is drawn over them.
    int imageRowsStride = 0;
    std::uint32_t* const imageRows =
        target == d ? BeginImageRows(s, d, imageHeight, imageRowsStride) : nullptr;
    if (imageRows == nullptr) RevealImageRows(s, target);
    const bool streamed = imageRows == nullptr && StreamsPastCache(s);

    // Destination column i takes source column i * imageWidth / dw. The visible
    // columns fall into runs showing one source column each; a source row is
    // expanded once, run by run, and copied to the other rows that show it.
    // Runs of at most 8 pixels, as at every usual size, take two 4-pixel stores
    // each, which may spill into the next run (written after it) but never past
    // the last column. The vectors keep their allocation between calls.
    struct Run {
        int start, source;
    };
    static thread_local std::vector<Run> runs;
    static thread_local std::vector<std::uint32_t> expanded;
    if (streamed && int(expanded.size()) < count) expanded.resize(std::size_t(count));
    runs.clear();
    int widestRun = 0;
    for (int i = 0; i < count; ++i) {
        const int source = int((target.left - d.left + i) * imageWidth / dw);
        if (runs.empty() || runs.back().source != source) {
            if (!runs.empty()) widestRun = std::max(widestRun, i - runs.back().start);
            runs.push_back({i, source});
        }
    }
    widestRun = std::max(widestRun, count - runs.back().start);
    runs.push_back({count, 0});  // the end of the last run

    // The guide columns' pens, cut to the visible columns; a logical x left of
    // dst.right may still start at or past the image's last device column.
    static thread_local std::vector<GuideSpan> guideSpans;
    guideSpans.clear();
    const std::uint32_t guidePixel = ColourToPixel(guides.colour);
    for (int x : guides.columns) {
        const PenSpan pen = Across(x + s.origin.x, s.scale);
        const int lo = std::max(pen.lo, target.left), hi = std::min(pen.hi, target.right);
        if (lo < hi) guideSpans.push_back({lo - target.left, hi - target.left});
    }

    int y = target.top;
    while (y < target.bottom) {
        const int sourceRow = int((y - d.top) * (long long)imageHeight / dh);
        // The destination rows that show this source row: up to the first row
        // of the next one, which is ceil((sourceRow + 1) * dh / imageHeight).
        const long long nextTop = d.top + ((sourceRow + 1) * dh + imageHeight - 1) / imageHeight;
        const int rowsEnd = int(std::min<long long>(nextTop, target.bottom));

        const std::uint32_t* in = image + std::size_t(sourceRow) * imageWidth;
        // The first row of the band is expanded in place (streamed frames use
        // the buffer, as they are never read back) and the rest copy it; with
        // image rows it is expanded into its row there, and that is all.
        std::uint32_t* const row =
            imageRows != nullptr ? imageRows + std::size_t(sourceRow) * std::size_t(imageRowsStride)
            : streamed           ? expanded.data()
                                 : s.Row(y) + target.left;
        for (std::size_t k = 0; k + 1 < runs.size(); ++k) {
            const std::uint32_t pixel = in[runs[k].source] & 0x00FFFFFFu;
            const int start = runs[k].start, end = runs[k + 1].start;
#if defined(__SSE2__)
            const __m128i four = _mm_set1_epi32(int(pixel));
            if (widestRun <= 8 && start + 8 <= count) {
                // Two stores cover the run; what spills over, the next run rewrites.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + start), four);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + start + 4), four);
                continue;
            }
            int i = start;
            for (; i + 4 <= end; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), four);
            std::fill(row + i, row + end, pixel);
#else
            std::fill(row + start, row + end, pixel);
#endif
        }
        for (const GuideSpan& g : guideSpans) std::fill(row + g.lo, row + g.hi, guidePixel);
        if (imageRows != nullptr) {
            y = rowsEnd;
            continue;
        }
        const std::size_t bytes = std::size_t(count) * sizeof(std::uint32_t);
        for (int first = y; y < rowsEnd; ++y) {
            if (streamed)
                StreamPixels(s.Row(y) + target.left, row, count);
            else if (y != first)
                std::memcpy(s.Row(y) + target.left, row, bytes);
        }
    }
}

}  // namespace

void StretchImage(Surface& s, const Rect& dst, const std::uint32_t* image, int imageWidth,
                  int imageHeight) {
    StretchImage(s, dst, image, imageWidth, imageHeight, ImageGuides{{}, Colour{}});
}

void StretchImage(Surface& s, const Rect& dst, const std::uint32_t* image, int imageWidth,
                  int imageHeight, const ImageGuides& guides) {
    if (!image || imageWidth <= 0 || imageHeight <= 0) return;
    ForEachClip(s, [&](const Rect& clip) {
        StretchImageIn(s, clip, dst, image, imageWidth, imageHeight, guides);
    });
    FinishStreaming();
    // A pen's device pixels beside the image (a line on its right edge, or one
    // wider than its last column) are drawn as DrawLine would.
    const Rect d = Placed(s, dst);
    if (d.Empty() || guides.columns.empty()) return;
    const std::uint32_t pixel = ColourToPixel(guides.colour);
    ForEachClip(s, [&](const Rect& clip) {
        for (int x : guides.columns) {
            const PenSpan pen = Across(x + s.origin.x, s.scale);
            const Rect sides[] = {{pen.lo, d.top, std::min(pen.hi, d.left), d.bottom},
                                  {std::max(pen.lo, d.right), d.top, pen.hi, d.bottom}};
            for (const Rect& side : sides) {
                const Rect r = Intersect(side, clip);
                if (!r.Empty()) FillClipped(s, r, pixel);
            }
        }
    });
}

void CopySurface(Surface& dst, int x, int y, const Surface& src) {
    Rect placed{ToDevice(x + dst.origin.x, dst.scale), ToDevice(y + dst.origin.y, dst.scale), 0, 0};
    placed.right = placed.left + src.width;
    placed.bottom = placed.top + src.height;
    ForEachClip(dst, [&](const Rect& clip) {
        const Rect target = Intersect(placed, clip);
        if (target.Empty()) return;
        RevealImageRows(dst, target);
        for (int row = target.top; row < target.bottom; ++row)
            std::memcpy(dst.Row(row) + target.left,
                        src.Row(row - placed.top) + (target.left - placed.left),
                        std::size_t(target.Width()) * sizeof(std::uint32_t));
    });
}

void CopySurfacePart(Surface& dst, const Surface& src, const Rect& area) {
    const Rect r = Intersect(area, Intersect({0, 0, dst.width, dst.height}, {0, 0, src.width, src.height}));
    RevealImageRows(dst, r);
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(dst.Row(y) + r.left, src.Row(y) + r.left,
                    std::size_t(r.Width()) * sizeof(std::uint32_t));
}

bool StreamsPastCache(const Surface& s) {
    return static_cast<long long>(s.width) * s.height >= kStreamedFrameMinPixels;
}

void StreamPixels(std::uint32_t* dst, const std::uint32_t* src, int count) {
#if defined(__SSE2__)
    // Stores that bypass the cache: the destination is not read again soon, and
    // the cache need not fetch the lines it is about to overwrite.
    int i = 0;
    for (; i < count && (reinterpret_cast<std::uintptr_t>(dst + i) & 15) != 0; ++i) dst[i] = src[i];
    for (; i + 4 <= count; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    for (; i < count; ++i) dst[i] = src[i];
#else
    if (count > 0) std::memcpy(dst, src, std::size_t(count) * sizeof(std::uint32_t));
#endif
}

void FinishStreaming() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace plat
