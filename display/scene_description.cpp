/*
 * Puts the global scene into sentences, for one cell or for the whole grid, and changes nothing in
 * it. Both functions append to one string, with figures formatted by Format and positions rounded
 * by At. They read the scene piece by piece, so the lock has to be held for the whole call.
 */
#include "display/scene_description.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "display/slider_values.h"
#include "simulation/scene.h"

namespace {

// Indexed by MaterialIndex, so the words stand in its order; a material added without a word would
// leave a null pointer here.
constexpr const char* kMaterialWords[kMaterialCount] = {"concrete", "glass", "wood"};
// A long list of sources is cut here; the count says how many there are.
constexpr std::size_t kSourcesNamed = 12;

std::string Format(const char* format, auto... args) {
    char text[160];
    // snprintf returns the length the whole text would need: 200 is cut to 159 here, and a
    // failure's negative result gives an empty string.
    const int n = std::snprintf(text, sizeof text, format, args...);
    return std::string(text, std::size_t(std::clamp(n, 0, int(sizeof text) - 1)));
}

std::string At(double x, double y) { return Format("%ld, %ld", std::lround(x), std::lround(y)); }

// Rounds as At does, so a source at 39.6, 20.2 is found on the cell it is said to be at, 40, 20.
bool OnCell(double x, double y, CellCoord cell) {
    return std::lround(x) == cell.x && std::lround(y) == cell.y;
}

}  // namespace

std::string DescribeCell(CellCoord cell) {
    // Clamped before any lookup, so a cell past an edge is described as the nearest one on the
    // grid.
    cell.x = std::clamp(cell.x, 0, kGridWidth - 1);
    cell.y = std::clamp(cell.y, 0, kGridHeight - 1);
    std::string text = Format("Cell %d, %d: ", cell.x, cell.y);
    const Cell& c = scene.grid[CellIndex(cell.x, cell.y)];
    const SoundSource* source = nullptr;
    for (const SoundSource& s : scene.sources)
        if (OnCell(s.x, s.y, cell)) {
            source = &s;
            break;
        }
    // The wall wins: a source on the same cell goes unnamed, while the listener and probes are
    // added below in either case.
    if (c.isWall) {
        text += kMaterialWords[MaterialIndex(c.material)];
        // The figure the Insulation slider and the wall menu give it.
        text += " wall, insulation ";
        text += ThicknessValueText(c.thickness).View();
    } else if (source != nullptr) {
        text += "source ";
        text += FrequencyValueText(source->frequency).View();
        text += ", amplitude ";
        text += AmplitudeValueText(source->amplitude).View();
    } else {
        const double p = scene.curField[std::size_t(CellIndex(cell.x, cell.y))];
        // Rounded first, so a tiny negative pressure reads "0.00", not "-0.00".
        text += Format("air, pressure %.2f", std::round(p * 100) / 100 + 0.0);
    }
    if (scene.listener.present && OnCell(scene.listener.x, scene.listener.y, cell)) text += ", listener";
    for (std::size_t slot = 0; slot < scene.probes.size(); ++slot) {
        const Probe& p = scene.probes[slot];
        if (p.present && OnCell(p.x, p.y, cell)) text += Format(", probe %zu", slot + 1);
    }
    return text;
}

std::string DescribeScene() {
    std::array<int, kMaterialCount> walls{};
    for (const Cell& c : scene.grid)
        if (c.isWall) ++walls[std::size_t(MaterialIndex(c.material))];
    std::string text = "Scene: ";
    bool any = false;
    for (int m = 0; m < kMaterialCount; ++m) {
        if (walls[std::size_t(m)] == 0) continue;
        // Only the first material found carries "wall cells": 12 glass and 3 wood give "12 glass
        // wall cells, 3 wood".
        text += any ? Format(", %d %s", walls[std::size_t(m)], kMaterialWords[m])
                    : Format("%d %s wall cells", walls[std::size_t(m)], kMaterialWords[m]);
        any = true;
    }
    if (!any) text += "no walls";
    text += ". ";
    const std::size_t n = scene.sources.size();
    if (n == 0) {
        text += "No sources.";
    } else {
        text += n == 1 ? std::string("1 source: ") : Format("%zu sources: ", n);
        for (std::size_t i = 0; i < n && i < kSourcesNamed; ++i) {
            const SoundSource& s = scene.sources[i];
            if (i > 0) text += "; ";
            text += FrequencyValueText(s.frequency).View();
            text += " at " + At(s.x, s.y);
        }
        // With 15 sources the loop names 12 and this adds "; and 3 more".
        if (n > kSourcesNamed) text += Format("; and %zu more", n - kSourcesNamed);
        text += ".";
    }
    text += scene.listener.present ? " Listener at " + At(scene.listener.x, scene.listener.y) + "."
                                   : std::string(" No listener.");
    // Probes only where there are any, each by its number.
    std::string probes;
    // The number is the slot's, so probe 3 stays 3 when 2 is absent; the string still being empty
    // marks the first, which gets the heading.
    for (std::size_t slot = 0; slot < scene.probes.size(); ++slot) {
        const Probe& p = scene.probes[slot];
        if (p.present) probes += (probes.empty() ? " Probes: " : "; ") + Format("%zu at ", slot + 1) + At(p.x, p.y);
    }
    if (!probes.empty()) text += probes + ".";
    return text;
}
