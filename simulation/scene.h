// The scene: grid of cells with their walls, the material table, the sound
// sources, the listener, the atmosphere, the three pressure fields, the heat-map
// pixels and the source waveform table. One program-wide instance (in the
// simulation's record, simulation/state.h), owned by the user-interface thread
// and guarded by sceneLock.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

constexpr int kGridWidth = 192;
constexpr int kGridHeight = 116;
constexpr int kCellCount = kGridWidth * kGridHeight;  // 22272
constexpr int kGridCentreX = 96;
constexpr int kGridCentreY = 58;

// Row-major: x varies fastest. Callers pass cells inside the grid.
constexpr int CellIndex(int x, int y) { return x + kGridWidth * y; }

enum MaterialId : std::int32_t { Concrete = 0, Glass = 1, Wood = 2 };
constexpr int kMaterialCount = 3;

struct Material {
    const wchar_t* name;
    std::uint32_t colour;  // 0x00RRGGBB, as heat-map pixels
    double transmission;   // share of pressure a wall lets through
    double impedance;      // compared with air's 413 by the wall reflection
};

extern const Material kMaterials[kMaterialCount];

// Every reader of a cell's material goes through one of these, so stray ids
// read as the nearest valid material.
constexpr int MaterialIndex(std::int32_t id) {
    return id < 0 ? 0 : id >= kMaterialCount ? kMaterialCount - 1 : id;
}
const Material& LookupMaterial(std::int32_t id);

struct Cell {
    bool isWall;
    std::int32_t material;  // a MaterialId, clamped where read
    double thickness;
};

constexpr Cell kDefaultCell{false, Wood, 0.2};

// The grid's cells, row-major. Every change goes through Set or Fill, which give
// the grid a new generation; what is worked out from the cells (the solver's
// wall layout, the paths of sound through the walls) is kept while the
// generation it was worked out from stays. A generation number is never given
// twice, so equal numbers mean equal cells, in a copy of the grid too.
class CellGrid {
public:
    const Cell& operator[](std::size_t i) const { return cells[i]; }
    const Cell* data() const { return cells.data(); }
    std::size_t size() const { return cells.size(); }
    std::vector<Cell>::const_iterator begin() const { return cells.cbegin(); }
    std::vector<Cell>::const_iterator end() const { return cells.cend(); }

    // Writes cell i (inside the grid); a write that changes nothing keeps the generation.
    void Set(std::size_t i, const Cell& cell);
    // Makes the grid kCellCount copies of cell.
    void Fill(const Cell& cell);
    std::uint64_t Generation() const { return generation; }
    // One bit per cell, set for walls: word w of row y holds cells 64 w .. 64 w + 63.
    static constexpr int kWallWordsPerRow = (kGridWidth + 63) / 64;
    const std::uint64_t* WallBits(int y) const { return wallBits[static_cast<std::size_t>(y)].data(); }

private:
    std::vector<Cell> cells;
    std::uint64_t generation = 0;
    std::array<std::array<std::uint64_t, kWallWordsPerRow>, kGridHeight> wallBits{};
};

struct SoundSource {
    double x;          // cell column (whole number)
    double y;          // cell row (whole number)
    double frequency;  // Hz
    double amplitude;
    double phase;      // radians; the solver's sine fallback only
    double samplePos;  // position in waveTable; the solver's table playback only
    // Where in its cycle the source's tone starts (0 to 360): a scene file
    // may set two sources half a cycle apart; the tools place them at 0.
    double startPhaseDegrees = 0.0;
};

// The most sources a scene holds: the Sound source tool refuses more, and the
// audio thread has room for this many without allocating.
constexpr int kMaxSources = 2048;

struct Listener {
    double x = 0;
    double y = 0;
    bool present = false;
};

// A probe: a numbered point whose pressure the measurements follow
// (simulation/probes.h). Probe n is slot n - 1; a slot keeps its number while
// the others come and go.
struct Probe {
    double x = 0;  // cell column (whole number)
    double y = 0;  // cell row (whole number)
    bool present = false;
};
constexpr int kMaxProbes = 4;

struct Scene {
    CellGrid grid;
    std::vector<SoundSource> sources;
    Listener listener;
    std::array<Probe, kMaxProbes> probes{};
    std::vector<double> prevField;
    std::vector<double> curField;
    std::vector<double> nextField;
    // A new number, never given twice, each time the fields are set to rest:
    // what was worked out from the field before it (what the ears heard) is gone.
    std::uint64_t fieldGeneration = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
    std::vector<float> waveTable;
    std::int32_t waveTableRate = 44100;
    bool waveTableReady = false;
    double temperature = 18.0;
    double humidity = 0.7;
    double speedBoost = 3.0;
};

extern Scene& scene;

// Taken on the user-interface thread by every handler that reads or changes the
// scene, and by painting. Never taken recursively; always before audioLock.
extern std::mutex& sceneLock;

void ResetGrid();
// The three fields at rest.
void RestFields();
// The fields at rest and the heat-map image black.
void ResetFields();
