#include "audio/level_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "audio/output_levels.h"

namespace {

// A summary that carries its own index twice over, so a reader can tell both
// which entry it got and whether the four values belong together.
LevelSummary Numbered(std::uint32_t i) {
    const auto low = std::int16_t(i & 0x7FFF);
    const auto high = std::int16_t((i >> 15) & 0x7FFF);
    return {low, high, std::int16_t(-low), std::int16_t(-high - 1)};
}

// The index, or -1 when the four values do not belong to one entry.
std::int64_t IndexOf(const LevelSummary& s) {
    if (s.minRight != -s.minLeft || s.maxRight != -s.maxLeft - 1) return -1;
    return std::int64_t(s.minLeft) | std::int64_t(s.maxLeft) << 15;
}

std::vector<std::int64_t> ReadIndices(const LevelRing& ring, std::uint64_t& next,
                                      int capacity = kLevelRingCapacity) {
    std::vector<LevelSummary> out(std::size_t(capacity > 0 ? capacity : 1));
    const int n = ReadLevelSummaries(ring, next, out.data(), capacity);
    std::vector<std::int64_t> indices;
    for (int k = 0; k < n; ++k) indices.push_back(IndexOf(out[std::size_t(k)]));
    return indices;
}

std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> v;
    for (std::int64_t i = from; i < to; ++i) v.push_back(i);
    return v;
}

TEST(LevelRing, ReadsEverySummaryInOrderAcrossTheWrap) {
    LevelRing ring;
    std::uint64_t next = 0;
    EXPECT_TRUE(ReadIndices(ring, next).empty());
    std::uint32_t pushed = 0;
    // Batches of uneven size go round the ring several times.
    for (int batch : {1, 100, 200, 255, 3, 254, 77}) {
        const std::int64_t first = pushed;
        for (int k = 0; k < batch; ++k) PushLevelSummary(ring, Numbered(pushed++));
        EXPECT_EQ(ReadIndices(ring, next), Range(first, pushed)) << batch;
        EXPECT_EQ(next, pushed);
    }
    EXPECT_GT(pushed, 3u * kLevelRingCapacity);
}

TEST(LevelRing, AReaderThatFellBehindGetsOnlyTheNewestIntactOnes) {
    struct Case {
        int pushed;
        int capacity;
        std::int64_t firstRead;
    };
    const Case cases[] = {
        {1000, kLevelRingCapacity, 1000 - (kLevelRingCapacity - 1)},  // the ring's worth less one
        {1000, 10, 990},  // only as many as the reader has room for
        {5, 200, 0},
        {256, 256, 1},
    };
    for (const Case& c : cases) {
        LevelRing ring;
        std::uint64_t next = 0;
        for (int i = 0; i < c.pushed; ++i) PushLevelSummary(ring, Numbered(std::uint32_t(i)));
        EXPECT_EQ(ReadIndices(ring, next, c.capacity), Range(c.firstRead, c.pushed)) << c.pushed;
        EXPECT_EQ(next, std::uint64_t(c.pushed));
        EXPECT_TRUE(ReadIndices(ring, next).empty());
    }
}

// The audio thread pushes without pause while a slow reader sleeps between
// reads: the reader skips, but every summary it gets is whole and in order.
TEST(LevelRing, SlowReaderBesideAWriterThreadSkipsButNeverReadsTornOrStaleEntries) {
    LevelRing ring;
    constexpr std::uint32_t kTotal = 200'000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::uint32_t i = 0; i < kTotal; ++i) {
            PushLevelSummary(ring, Numbered(i));
            // In bursts, as blocks come: the reader meets the writer mid-way often.
            // The pause is timed by the clock: a sleep shorter than a millisecond
            // returns at once on Windows, and the writer would finish unmet.
            if (i % 64 == 63) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
                while (std::chrono::steady_clock::now() < until) {
                }
            }
        }
        done.store(true);
    });

    std::uint64_t next = 0;
    std::int64_t last = -1;
    std::int64_t got = 0;
    int reads = 0;
    bool skipped = false;
    for (;;) {
        const bool finished = done.load();
        const std::vector<std::int64_t> indices = ReadIndices(ring, next);
        for (std::int64_t i : indices) {
            ASSERT_GE(i, 0) << "torn entry";
            ASSERT_GT(i, last) << "stale or repeated entry";
            if (i != last + 1) skipped = true;
            last = i;
        }
        got += std::int64_t(indices.size());
        ++reads;
        if (finished) break;
        std::this_thread::sleep_for(std::chrono::microseconds(reads % 3 == 0 ? 2000 : 50));
    }
    writer.join();
    EXPECT_GT(reads, 20);
    EXPECT_EQ(last, std::int64_t(kTotal) - 1);
    EXPECT_TRUE(skipped);
    EXPECT_LT(got, std::int64_t(kTotal));
}

// Blocks of 1024 frames fold into 10 ms stretches that straddle the blocks.
TEST(OutputLevels, StretchesOf480FramesCarryOverFromBlockToBlock) {
    LevelRing ring;
    LevelStretch stretch;
    // Left counts the frames up, right counts them down, both wrapping at 1000.
    std::vector<std::int16_t> block(2 * 1024);
    int frame = 0;
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < 1024; ++k, ++frame) {
            block[std::size_t(2 * k)] = std::int16_t(frame % 1000);
            block[std::size_t(2 * k + 1)] = std::int16_t(-(frame % 1000));
        }
        SummariseFrames(ring, stretch, block.data(), 1024);
    }
    // 3072 frames: six whole stretches, 192 frames still folding.
    std::uint64_t next = 0;
    LevelSummary out[8];
    ASSERT_EQ(ReadLevelSummaries(ring, next, out, 8), 6);
    EXPECT_EQ(stretch.frames, 3072 - 6 * 480);
    for (int s = 0; s < 6; ++s) {
        int lo = 1000, hi = -1;
        double squares = 0;
        for (int f = s * 480; f < (s + 1) * 480; ++f) {
            lo = std::min(lo, f % 1000);
            hi = std::max(hi, f % 1000);
            squares += double(f % 1000) * (f % 1000);
        }
        // Both channels have the same RMS: the square root of the stretch's mean square.
        const float rms = float(std::sqrt(squares / 480));
        const LevelSummary expected{std::int16_t(lo), std::int16_t(hi), std::int16_t(-hi),
                                    std::int16_t(-lo), rms, rms};
        EXPECT_EQ(out[s], expected) << s;
    }
}

}  // namespace
