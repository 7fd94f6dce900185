// Scene files: the walls, sources and listener of a scene (and the positions of
// the atmosphere and volume controls) as versioned JSON text, and back. The
// field is not kept: a loaded scene starts silent, like a built-in one. The
// format is described in docs/scene-format.md.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/scene.h"

inline constexpr std::string_view kSceneFormatName = "Ondrel scene";
inline constexpr int kSceneFormatVersion = 1;
inline constexpr std::string_view kSceneFileExtension = "ondrel";
// Larger files are refused before they are read: a full grid of single-cell
// runs with 2048 sources takes about 2 MB.
inline constexpr std::size_t kMaxSceneFileBytes = 8u << 20;
// What each material is called in a file, by MaterialId.
inline constexpr const char* kSceneMaterialNames[kMaterialCount] = {"concrete", "glass", "wood"};

// Positions (0 to 100) of the controls a scene file carries beside the scene.
struct SceneControls {
    int temperature = 0;
    int humidity = 0;
    int speedBoost = 0;
    int volume = 0;
    bool operator==(const SceneControls&) const = default;
};

// The part of a scene a file holds.
struct SceneContent {
    std::vector<Cell> grid;  // kCellCount cells
    std::vector<SoundSource> sources;
    Listener listener;
    std::optional<SceneControls> controls;  // absent: the controls stay as they are
};

// What a value read from a file is clamped to: the ranges the editing tools
// give (a wall's thickness, a source's frequency and amplitude).
struct SceneValueRanges {
    double thicknessLo, thicknessHi;
    double frequencyLo, frequencyHi;
    double amplitudeLo, amplitudeHi;
};

// The scene's walls, sources and listener now.
SceneContent CaptureSceneContent();
// Replaces grid, sources and listener with content's, silences the fields and
// asks the mixer to restart, as a built-in scene load does.
void ApplySceneContent(const SceneContent& content);

std::string FormatSceneFile(const SceneContent& content);
// Reads a scene file's text. On any fault (not a scene file, a later version,
// a value out of range or of the wrong kind, too many sources) it returns
// false with a one-line reason ("line 3, column 14: not a scene file" or
// "sources[2].x: ...") and leaves content unspecified; the scene itself is
// never touched. What it keeps while reading is bounded by what a scene
// holds, whatever the text. stop, when given, is asked every
// kSceneReadStopCheckBytes of text; once it answers true the reading ends
// there, false, with the reason "the reading was stopped".
inline constexpr std::size_t kSceneReadStopCheckBytes = 64u << 10;
bool ParseSceneFile(std::string_view text, const SceneValueRanges& ranges, SceneContent& content,
                    std::string& error, bool (*stop)() = nullptr);
