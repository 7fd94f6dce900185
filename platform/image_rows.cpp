#include "platform/image_rows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/surface.h"

namespace plat {
namespace {

// At most this many blocks a row (four words): fine enough that a marker or
// a notice reveals little beside itself.
constexpr int kMaxBlocksPerRow = 256;
constexpr int kMinBlockWidth = 8;
// An image row shown on fewer frame rows than this on average is not worth
// sending apart.
constexpr int kMinRepeat = 2;
// Revealing piece by piece costs several times what one pass over the whole
// area does: past this share of the blocks, the rest goes in one pass.
constexpr int kPiecewiseShareDivisor = 4;

int BlockCount(const ImageRows& r) { return (r.area.Width() + r.blockWidth - 1) / r.blockWidth; }

std::uint64_t* StaleWords(ImageRows& r, int y) {
    return r.stale.data() + std::size_t(y - r.area.top) * std::size_t(r.wordsPerRow);
}
const std::uint64_t* StaleWords(const ImageRows& r, int y) {
    return r.stale.data() + std::size_t(y - r.area.top) * std::size_t(r.wordsPerRow);
}

bool IsStale(const std::uint64_t* words, int block) { return (words[block / 64] >> (block % 64)) & 1; }

// The first block from `block` on, up to last + 1, whose stale bit is not `stale`.
int RunEnd(const std::uint64_t* words, int block, int last, bool stale) {
    while (block <= last) {
        const int word = block / 64;
        std::uint64_t differs = stale ? ~words[word] : words[word];
        differs &= ~std::uint64_t{0} << (block % 64);
        if (differs != 0) return std::min(word * 64 + std::countr_zero(differs), last + 1);
        block = (word + 1) * 64;
    }
    return last + 1;
}

// The columns of blocks [first, last] in the area, cut to [left, right).
struct Columns {
    int left, right;
};
Columns BlockColumns(const ImageRows& r, int first, int last, int left, int right) {
    return {std::max(left, r.area.left + first * r.blockWidth),
            std::min(right, r.area.left + (last + 1) * r.blockWidth)};
}

}  // namespace

std::uint32_t* BeginImageRows(Surface& s, const Rect& area, int imageHeight, int& stride) {
    ImageRows* r = s.imageRows;
    if (r == nullptr || r->acquire == nullptr || area.Empty() || imageHeight <= 0 ||
        area.Height() < kMinRepeat * imageHeight)
        return nullptr;
    // The rows are about to change: pixels still standing in them elsewhere
    // go into the frame first.
    if (!r->area.Empty() && r->area != area) RevealAllImageRows(s);
    r->memory = r->acquire(area.Width(), imageHeight, r->stride);
    if (r->memory == nullptr) {
        RevealAllImageRows(s);
        return nullptr;
    }
    r->area = area;
    r->imageHeight = imageHeight;
    r->blockWidth = std::max(kMinBlockWidth, (area.Width() + kMaxBlocksPerRow - 1) / kMaxBlocksPerRow);
    const int blocks = BlockCount(*r);
    r->wordsPerRow = (blocks + 63) / 64;
    r->revealedBlocks = 0;
    r->stale.assign(std::size_t(area.Height()) * std::size_t(r->wordsPerRow), ~std::uint64_t{0});
    // No bits past the last block, so a row's words say exactly what is stale.
    if (blocks % 64 != 0) {
        const std::uint64_t last = (std::uint64_t{1} << (blocks % 64)) - 1;
        for (int y = area.top; y < area.bottom; ++y) StaleWords(*r, y)[r->wordsPerRow - 1] = last;
    }
    stride = r->stride;
    return r->memory;
}

void RevealImageRows(Surface& s, const Rect& where) {
    ImageRows* r = s.imageRows;
    if (r == nullptr || r->area.Empty()) return;
    const Rect x = Intersect(where, r->area);
    if (x.Empty()) return;
    const int first = (x.left - r->area.left) / r->blockWidth;
    const int last = (x.right - 1 - r->area.left) / r->blockWidth;
    for (int y = x.top; y < x.bottom; ++y) {
        std::uint64_t* words = StaleWords(*r, y);
        const std::uint32_t* from = r->RowFor(y);
        std::uint32_t* to = s.Row(y);
        // Each run of stale blocks copied in one go.
        for (int b = first; b <= last;) {
            const bool stale = IsStale(words, b);
            const int end = RunEnd(words, b, last, stale);
            if (stale) {
                for (int k = b; k < end; ++k) words[k / 64] &= ~(std::uint64_t{1} << (k % 64));
                const Columns c = BlockColumns(*r, b, end - 1, r->area.left, r->area.right);
                std::memcpy(to + c.left, from + (c.left - r->area.left),
                            std::size_t(c.right - c.left) * sizeof(std::uint32_t));
                r->revealedBlocks += end - b;
            }
            b = end;
        }
    }
    if (where != r->area &&
        std::int64_t{r->revealedBlocks} * kPiecewiseShareDivisor >=
            std::int64_t{BlockCount(*r)} * r->area.Height())
        RevealAllImageRows(s);
}

void RevealAllImageRows(Surface& s) {
    if (s.imageRows == nullptr || s.imageRows->area.Empty()) return;
    RevealImageRows(s, s.imageRows->area);
    s.imageRows->area = {};
}

void SettleImageRows(Surface& s) {
    const ImageRows* r = s.imageRows;
    if (r == nullptr || r->area.Empty()) return;
    std::size_t stale = 0;
    for (std::uint64_t w : r->stale) stale += std::size_t(std::popcount(w));
    const std::size_t blocks = std::size_t(BlockCount(*r)) * std::size_t(r->area.Height());
    if (2 * stale < blocks) RevealAllImageRows(s);
}

void PlanImageRowsPresent(const Surface& frame, const Rect& dirty, ImageRowsPresent& plan) {
    plan.rows.clear();
    plan.frame.clear();
    const Rect shown = Intersect(dirty, {0, 0, frame.width, frame.height});
    if (shown.Empty()) return;
    const ImageRows* r = frame.imageRows;
    const Rect inside = r != nullptr ? Intersect(shown, r->area) : Rect{};
    if (inside.Empty()) {
        plan.frame.push_back(shown);
        return;
    }
    Rect outside[4];
    const int pieces = Subtract(shown, inside, outside);
    plan.frame.insert(plan.frame.end(), outside, outside + pieces);

    // Row by row: one put from the first stale block to the last, then the
    // frame's runs of blocks that are not stale, each run merged with the same
    // run of the row above into one rectangle.
    const int first = (inside.left - r->area.left) / r->blockWidth;
    const int last = (inside.right - 1 - r->area.left) / r->blockWidth;
    // The rectangles that reach the row above, left to right, and those that
    // reach this one.
    static thread_local std::vector<std::size_t> open, reaching;
    open.clear();
    for (int y = inside.top; y < inside.bottom; ++y) {
        const std::uint64_t* words = StaleWords(*r, y);
        int firstStale = -1, lastStale = -1;
        reaching.clear();
        std::size_t match = 0;
        for (int b = first; b <= last;) {
            const bool stale = IsStale(words, b);
            const int runStart = b;
            b = RunEnd(words, b, last, stale);
            if (stale) {
                if (firstStale < 0) firstStale = runStart;
                lastStale = b - 1;
                continue;
            }
            const Columns c = BlockColumns(*r, runStart, b - 1, inside.left, inside.right);
            while (match < open.size() && plan.frame[open[match]].left < c.left) ++match;
            if (match < open.size() && plan.frame[open[match]].left == c.left &&
                plan.frame[open[match]].right == c.right) {
                ++plan.frame[open[match]].bottom;
                reaching.push_back(open[match]);
                continue;
            }
            reaching.push_back(plan.frame.size());
            plan.frame.push_back({c.left, y, c.right, y + 1});
        }
        if (firstStale >= 0) {
            const Columns c = BlockColumns(*r, firstStale, lastStale, inside.left, inside.right);
            plan.rows.push_back({y, c.left, c.right, r->ImageRowOf(y)});
        }
        std::swap(open, reaching);
    }
}

void ApplyImageRowsPresent(const Surface& frame, const ImageRowsPresent& plan, Surface& shown) {
    const ImageRows* r = frame.imageRows;
    for (const RowPut& p : plan.rows) {
        const std::uint32_t* from = r->memory + std::size_t(p.imageRow) * std::size_t(r->stride);
        std::memcpy(shown.Row(p.y) + p.left, from + (p.left - r->area.left),
                    std::size_t(p.right - p.left) * sizeof(std::uint32_t));
    }
    for (const Rect& f : plan.frame) CopySurfacePart(shown, frame, f);
}

}  // namespace plat
