#include "display/heatmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "simulation/scene.h"

namespace {

// The ramp from dark blue-black (level 0) to a pale pink (level 1): each channel
// rises from its floor by its span along its own curve of the eased level.
constexpr double kLevelEasing = 0.78;
constexpr double kRedCurve = 1.5;  // red rises fast, then levels off
constexpr double kRedFloor = 34.0, kRedSpan = 230.0;
constexpr double kGreenCurve = 0.9;
constexpr double kGreenFloor = 20.0, kGreenSpan = 220.0;
constexpr double kBlueFloor = 10.0, kBlueSpan = 235.0;

// Rows dim linearly from full brightness at the top to this share at the bottom.
constexpr double kBottomRowShade = 0.18;
constexpr double kShadeRange = 0.82;  // 1 - kBottomRowShade, written out as the exact double

// Interior air cells show a smoothed magnitude: the cell and its four
// neighbours, then a gain before the ramp.
constexpr double kSmoothCentre = 0.48;
constexpr double kSmoothNeighbour = 0.13;
constexpr double kLevelGain = 1.18;

// The colours at the two ends of the clamped level, where every power is exact
// (a power of 0 is 0, of 1 is 1), so they need none: red, green and blue at
// their floors, and at their floors plus spans with red held at 255.
constexpr std::uint32_t kLevelZeroColour = 0x22140Au;  // 34, 20, 10
constexpr std::uint32_t kLevelOneColour = 0xFFF0F5u;   // 255, 240, 245

std::uint32_t RampColour(double level) {
    if (level <= 0.0) return kLevelZeroColour;
    if (level >= 1.0) return kLevelOneColour;
    const double a = std::pow(level, kLevelEasing);
    const int red = std::min(
        static_cast<int>((1.0 - std::pow(1.0 - a, kRedCurve)) * kRedSpan + kRedFloor), 255);
    const int green = static_cast<int>(std::pow(a, kGreenCurve) * kGreenSpan + kGreenFloor);
    const int blue = static_cast<int>(a * kBlueSpan + kBlueFloor);
    return static_cast<std::uint32_t>(red * 65536 + green * 256 + blue);
}

}  // namespace

void RenderHeatmap() {
    const Cell* grid = scene.grid.data();
    const double* p = scene.curField.data();
    std::uint32_t* pixels = scene.pixels.data();
    for (int y = 0; y < kGridHeight; ++y) {
        // Brightest at the top row, dimming towards the bottom.
        const double shade =
            (1.0 - static_cast<double>(y) / (kGridHeight - 1)) * kShadeRange + kBottomRowShade;
        const bool interiorRow = y >= 1 && y <= kGridHeight - 2;
        for (int x = 0; x < kGridWidth; ++x) {
            const int i = CellIndex(x, y);
            const Cell& cell = grid[i];
            if (cell.isWall) {
                pixels[i] = LookupMaterial(cell.material).colour & 0x00FFFFFFu;
                continue;
            }
            double v = std::fabs(p[i]);
            if (interiorRow && x >= 1 && x <= kGridWidth - 2)
                v = kSmoothCentre * std::fabs(p[i]) + kSmoothNeighbour * std::fabs(p[i - 1]) +
                    kSmoothNeighbour * std::fabs(p[i + 1]) +
                    kSmoothNeighbour * std::fabs(p[i - kGridWidth]) +
                    kSmoothNeighbour * std::fabs(p[i + kGridWidth]);
            const double level = std::clamp(shade * (kLevelGain * v), 0.0, 1.0);
            pixels[i] = RampColour(level);
        }
    }
}
