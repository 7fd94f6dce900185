// Image rows: a stretched image whose repeated rows the window system copies
// itself. Stretching the heat map over the canvas writes each of its rows many
// times (five at the usual size, eighteen on a 4K screen), which costs more
// than everything else a frame paints. Where the backend lends rows that the
// window system reads, the stretch writes each image row once there instead,
// and the frame's pixels in the image's area are left unwritten ("stale")
// until something is drawn over them; a present then sends the stale parts
// from the rows and the rest from the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace plat {

struct Surface;

struct ImageRows {
    // The backend's memory for rows of `width` pixels, `rows` of them, stride
    // pixels apart, valid until the next call; nullptr when it lends none
    // (then nothing is ever left stale).
    using Acquire = std::uint32_t* (*)(int width, int rows, int& stride);
    Acquire acquire = nullptr;
    std::uint32_t* memory = nullptr;
    int stride = 0;
    Rect area;  // the device pixels the rows stand for; empty when none
    int imageHeight = 0;
    // Which pixels of the area are stale, by blocks of blockWidth columns: a bit
    // per block, wordsPerRow words for each row of the area.
    int blockWidth = 1;
    int wordsPerRow = 0;
    std::vector<std::uint64_t> stale;
    int revealedBlocks = 0;  // written into the frame piece by piece since the rows began

    // The image row that device row y of the area shows, and its pixels, the
    // first of them at the area's left edge.
    int ImageRowOf(int y) const {
        return int(static_cast<long long>(y - area.top) * imageHeight / area.Height());
    }
    const std::uint32_t* RowFor(int y) const {
        return memory + std::size_t(ImageRowOf(y)) * std::size_t(stride);
    }
};

// Starts rows for an image of imageHeight rows stretched over area (device
// pixels) of s: what was stale elsewhere is written into the frame first, and
// the whole area is stale once the caller has filled the rows. Returns the
// rows' memory (stride pixels apart, area.Width() each), or nullptr when s
// has no such rows, or the image's rows would not repeat enough to pay.
std::uint32_t* BeginImageRows(Surface& s, const Rect& area, int imageHeight, int& stride);

// Writes into s the stale pixels within r (device pixels), so that whatever
// is drawn there next lands over the image. Every drawing operation calls it
// for the pixels it is about to write; it costs nothing where none is stale.
// Once a quarter of the area has gone piece by piece (hundreds of markers),
// the rest is written in one go and the rows are given up for the frame.
void RevealImageRows(Surface& s, const Rect& r);
// Writes every stale pixel: the frame then holds the whole image.
void RevealAllImageRows(Surface& s);
// When most of the area has been drawn over (thousands of markers), the rows
// save too little to be worth a present of their own: everything is written.
void SettleImageRows(Surface& s);

// What a present of the dirty part sends: image rows first, then the frame's
// rectangles over them (the frame's own pixels wherever they are not stale).
struct RowPut {
    int y;              // device row of the frame
    int left, right;    // its columns [left, right)
    int imageRow;       // from this row of the memory, its column left - area.left on
};
struct ImageRowsPresent {
    std::vector<RowPut> rows;
    std::vector<Rect> frame;
};
void PlanImageRowsPresent(const Surface& frame, const Rect& dirty, ImageRowsPresent& plan);
// Carries out a plan onto memory standing in for the window (the headless
// backend, tests): the rows, then the frame's rectangles.
void ApplyImageRowsPresent(const Surface& frame, const ImageRowsPresent& plan, Surface& shown);

}  // namespace plat
