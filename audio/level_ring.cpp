#include "audio/level_ring.h"

#include <algorithm>
#include <bit>

namespace {

std::uint64_t Pack(const LevelSummary& s) {
    const auto bits = [](std::int16_t v) { return std::uint64_t(std::uint16_t(v)); };
    return bits(s.minLeft) | bits(s.maxLeft) << 16 | bits(s.minRight) << 32 |
           bits(s.maxRight) << 48;
}

std::uint64_t PackRms(const LevelSummary& s) {
    return std::uint64_t(std::bit_cast<std::uint32_t>(s.rmsLeft)) |
           std::uint64_t(std::bit_cast<std::uint32_t>(s.rmsRight)) << 32;
}

LevelSummary Unpack(std::uint64_t w, std::uint64_t rms) {
    const auto field = [w](int shift) { return std::int16_t(std::uint16_t(w >> shift)); };
    return {field(0), field(16), field(32), field(48), std::bit_cast<float>(std::uint32_t(rms)),
            std::bit_cast<float>(std::uint32_t(rms >> 32))};
}

}  // namespace

void PushLevelSummary(LevelRing& ring, const LevelSummary& summary) {
    const std::uint64_t index = ring.written.load();
    ring.slots[index % kLevelRingCapacity].store(Pack(summary));
    ring.rmsSlots[index % kLevelRingCapacity].store(PackRms(summary));
    ring.written.store(index + 1);
}

int ReadLevelSummaries(const LevelRing& ring, std::uint64_t& next, LevelSummary* out,
                       int capacity) {
    constexpr std::uint64_t kSlots = kLevelRingCapacity;
    const std::uint64_t end = ring.written.load();
    if (next > end) next = end;  // a ring that started again
    std::uint64_t first = std::max(next, end > kSlots ? end - kSlots : 0);
    if (capacity <= 0) {
        next = end;
        return 0;
    }
    if (end - first > std::uint64_t(capacity)) first = end - std::uint64_t(capacity);
    for (std::uint64_t i = first; i < end; ++i)
        out[i - first] = Unpack(ring.slots[i % kSlots].load(), ring.rmsSlots[i % kSlots].load());

    // The writer may have lapped the reader meanwhile: entry i is still the one
    // read only while fewer than a ring's worth of later entries have been
    // started, and the writer may be storing entry `now` at this moment.
    const std::uint64_t now = ring.written.load();
    const std::uint64_t firstIntact = now >= kSlots ? now - kSlots + 1 : 0;
    int count = int(end - first);
    if (first < firstIntact) {
        const int lost = int(std::min(firstIntact, end) - first);
        std::copy(out + lost, out + count, out);
        count -= lost;
    }
    next = end;
    return count;
}
