#include "display/level_view.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "display/colour_maps.h"
#include "simulation/measurements.h"
#include "simulation/scene.h"

namespace {

// An air cell's colour is looked up from the top bits of its mean square as a
// float: its exponent and the first three bits of its fraction, so each entry
// spans an eighth of an octave of power (0.38 dB) and a pixel costs a shift
// and a load. Negative values do not occur; NaN and infinity take the top.
constexpr int kFractionBitsKept = 3;
constexpr int kLevelShift = 23 - kFractionBitsKept;
constexpr int kLevelEntries = 1 << (31 - kLevelShift);

using LevelTable = std::array<std::uint32_t, kLevelEntries>;

LevelTable BuildLevelTable() {
    LevelTable table{};
    for (int i = 0; i < kLevelEntries; ++i) {
        // The entry's middle value.
        const auto bits = static_cast<std::uint32_t>(i) << kLevelShift | 1u << (kLevelShift - 1);
        const double meanSquare = std::bit_cast<float>(bits);
        const bool finite = (bits >> 23) != 0xFF;
        table[std::size_t(i)] =
            finite ? LevelViewColour(LevelDb(std::sqrt(meanSquare))) : LevelViewColour(kLevelViewTopDb);
    }
    return table;
}

const LevelTable& Table() {
    static const LevelTable kTable = BuildLevelTable();
    return kTable;
}

}  // namespace

std::uint32_t LevelViewColour(double db) {
    const double share = (db - kLevelViewFloorDb) / (kLevelViewTopDb - kLevelViewFloorDb);
    const int entry =
        std::isnan(share) ? 0 : int(std::lround(std::clamp(share, 0.0, 1.0) * (kColourMapEntries - 1)));
    return SequentialMapPixels()[std::size_t(entry)];
}

void RenderLevelView() {
    const LevelTable& table = Table();
    const CellGrid& grid = scene.grid;
    const float* ms = measurements.meanSquare.data();
    std::uint32_t* pixels = scene.pixels.data();
    for (int y = 0; y < kGridHeight; ++y) {
        const std::uint64_t* walls = grid.WallBits(y);
        for (int x = 0; x < kGridWidth; ++x) {
            const int i = CellIndex(x, y);
            pixels[i] = walls[x / 64] >> (x % 64) & 1
                            ? LookupMaterial(grid[std::size_t(i)].material).colour & 0x00FFFFFFu
                            : table[std::bit_cast<std::uint32_t>(ms[i]) >> kLevelShift];
        }
    }
}
