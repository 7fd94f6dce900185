// The scene: grid of cells with their walls, the material table, the sound
// sources, the listener, the atmosphere, the three pressure fields, the heat-map
// pixels and the source waveform table. One program-wide instance, owned by the
// user-interface thread and guarded by sceneLock.
#pragma once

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

// Every reader of a cell's material goes through this, so stray ids read as the
// nearest valid material.
const Material& LookupMaterial(std::int32_t id);

struct Cell {
    bool isWall;
    std::int32_t material;  // a MaterialId, clamped where read
    double thickness;
};

constexpr Cell kDefaultCell{false, Wood, 0.2};

struct SoundSource {
    double x;          // cell column (whole number)
    double y;          // cell row (whole number)
    double frequency;  // Hz
    double amplitude;
    double phase;      // radians; the solver's sine fallback only
    double samplePos;  // position in waveTable; the solver's table playback only
};

// The most sources a scene holds: the Sound source tool refuses more, and the
// audio thread has room for this many without allocating.
constexpr int kMaxSources = 2048;

struct Listener {
    double x = 0;
    double y = 0;
    bool present = false;
};

struct Scene {
    std::vector<Cell> grid;
    std::vector<SoundSource> sources;
    Listener listener;
    std::vector<double> prevField;
    std::vector<double> curField;
    std::vector<double> nextField;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
    std::vector<float> waveTable;
    std::int32_t waveTableRate = 44100;
    bool waveTableReady = false;
    double temperature = 18.0;
    double humidity = 0.7;
    double speedBoost = 3.0;
};

extern Scene scene;

// Taken on the user-interface thread by every handler that reads or changes the
// scene, and by painting. Never taken recursively; always before audioLock.
extern std::mutex sceneLock;

void ResetGrid();
// The one way a single cell of the grid changes (editing, the built-in scenes,
// undo), so that anything derived from the walls can follow; a whole grid is
// replaced only by ResetGrid and scene loads. Index from CellIndex.
void WriteCell(int index, const Cell& cell);
void ResetFields();

// The scene as at program start: default grid, silent fields and image, no
// sources, an absent listener at (0, 0), the start atmosphere, the waveform
// table built, and no phase reset pending.
void ResetScene();
