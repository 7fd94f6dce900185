#include "display/heatmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "simulation/scene.h"

namespace {

std::uint32_t RampColour(double level) {
    const double a = std::pow(level, 0.78);
    const int red = std::min(static_cast<int>((1.0 - std::pow(1.0 - a, 1.5)) * 230.0 + 34.0), 255);
    const int green = static_cast<int>(std::pow(a, 0.9) * 220.0 + 20.0);
    const int blue = static_cast<int>(a * 235.0 + 10.0);
    return static_cast<std::uint32_t>(red * 65536 + green * 256 + blue);
}

}  // namespace

void RenderHeatmap() {
    const Cell* grid = scene.grid.data();
    const double* p = scene.curField.data();
    std::uint32_t* pixels = scene.pixels.data();
    for (int y = 0; y < kGridHeight; ++y) {
        // Brightest at the top row, dimming towards the bottom.
        const double shade = (1.0 - static_cast<double>(y) / 115.0) * 0.82 + 0.18;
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
                v = 0.48 * std::fabs(p[i]) + 0.13 * std::fabs(p[i - 1]) + 0.13 * std::fabs(p[i + 1]) +
                    0.13 * std::fabs(p[i - kGridWidth]) + 0.13 * std::fabs(p[i + kGridWidth]);
            const double level = std::clamp(shade * (1.18 * v), 0.0, 1.0);
            pixels[i] = RampColour(level);
        }
    }
}
