// A lock-free ring of output-level summaries with one writer and one reader:
// the audio thread pushes, the UI thread reads at its own pace. Neither ever
// waits for the other; a reader that falls behind loses the oldest summaries.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The lowest and highest sample of one stretch of output, per channel, and
// its root mean square (in sample units).
struct LevelSummary {
    std::int16_t minLeft = 0;
    std::int16_t maxLeft = 0;
    std::int16_t minRight = 0;
    std::int16_t maxRight = 0;
    float rmsLeft = 0;
    float rmsRight = 0;
    friend constexpr bool operator==(const LevelSummary&, const LevelSummary&) = default;
};

constexpr int kLevelRingCapacity = 256;

// Each summary is packed into two 64-bit atomic words (the extremes, the
// RMS); a reader can meet an entry of a later lap, which it finds by the
// count and drops, but never half of one it keeps.
struct LevelRing {
    std::array<std::atomic<std::uint64_t>, kLevelRingCapacity> slots{};
    std::array<std::atomic<std::uint64_t>, kLevelRingCapacity> rmsSlots{};
    std::atomic<std::uint64_t> written{0};  // summaries pushed since the start
};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free,
              "the audio thread pushes levels without a lock");

// Writer only. Takes no lock and allocates nothing.
void PushLevelSummary(LevelRing& ring, const LevelSummary& summary);

// Reader only. Copies, oldest first, the summaries pushed since `next` (a count
// the reader keeps, starting at 0) that are still in the ring, at most the
// newest `capacity` of them; sets `next` past the newest. Returns how many were
// copied. The slot the writer may be filling meanwhile is never trusted, so at
// most kLevelRingCapacity - 1 come back at once.
int ReadLevelSummaries(const LevelRing& ring, std::uint64_t& next, LevelSummary* out,
                       int capacity);
