// Scene files: the walls, sources, listener and probes of a scene (and the
// settings of the atmosphere and volume controls) as versioned JSON text, and
// back. The
// field is not kept: a loaded scene starts silent, like a built-in one. The
// format is described in docs/scene-format.md.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/hearing.h"
#include "simulation/scene.h"

inline constexpr std::string_view kSceneFormatName = "Ondrel scene";
inline constexpr int kSceneFormatVersion = 2;
inline constexpr std::string_view kSceneFileExtension = "ondrel";
// Larger files are refused before they are read: a full grid of single-cell
// runs with 2048 sources takes about 2 MB.
inline constexpr std::size_t kMaxSceneFileBytes = 8u << 20;
// What each material is called in a file, by MaterialId.
inline constexpr const char* kSceneMaterialNames[kMaterialCount] = {"concrete", "glass", "wood"};

// The settings of the controls a scene file carries beside the scene, as
// their readers give them: degrees Celsius, a share of 0 to 1, the speed-up's
// figure, a share of 0 to 1 (files of version 1 kept their positions); and
// how the listener hears it (none: the Hear list stays as it is).
struct SceneControls {
    double temperature = 0;
    double humidity = 0;
    double speedBoost = 0;
    double volume = 0;
    std::optional<Hearing> hearing = std::nullopt;
    bool operator==(const SceneControls&) const = default;
};

// A lesson's words, kept with its scene: the title the Examples list shows
// and a short text of what to look at, what to listen for and what to try.
// Both empty for a scene that is no lesson. A file's longer ones are cut.
struct SceneLesson {
    std::string title;
    std::string text;
    bool operator==(const SceneLesson&) const = default;
};
inline constexpr std::size_t kMaxLessonTitleBytes = 120;
inline constexpr std::size_t kMaxLessonTextBytes = 2000;

// The part of a scene a file holds.
struct SceneContent {
    SceneLesson lesson;
    std::vector<Cell> grid;  // kCellCount cells
    std::vector<SoundSource> sources;
    Listener listener;
    std::array<Probe, kMaxProbes> probes{};  // by number; files before version 2 have none
    std::optional<SceneControls> controls;  // absent: the controls stay as they are
};

// What a value read from a file is clamped to: the ranges the editing tools
// give (a wall's thickness, a source's frequency and amplitude) and those of
// the controls' readers, onto which a version 1 file's positions are mapped.
struct SceneValueRanges {
    double thicknessLo, thicknessHi;
    double frequencyLo, frequencyHi;
    double amplitudeLo, amplitudeHi;
    double temperatureLo, temperatureHi;
    double humidityLo, humidityHi;
    double speedBoostLo, speedBoostHi;
    double volumeLo, volumeHi;
};

// The scene's walls, sources, listener and probes now.
SceneContent CaptureSceneContent();
// Replaces grid, sources, listener and probes with content's, silences the fields and
// asks the mixer to restart, as a built-in scene load does.
void ApplySceneContent(const SceneContent& content);

std::string FormatSceneFile(const SceneContent& content);
// Reads a scene file's text. On any fault (not a scene file, a later version,
// a value out of range or of the wrong kind, too many sources or probes) it returns
// false with a one-line reason ("line 3, column 14: not a scene file" or
// "sources[2].x: ...") and leaves content unspecified; the scene itself is
// never touched. What it keeps while reading is bounded by what a scene
// holds, whatever the text. stop, when given, is asked every
// kSceneReadStopCheckBytes of text; once it answers true the reading ends
// there, false, with the reason "the reading was stopped".
inline constexpr std::size_t kSceneReadStopCheckBytes = 64u << 10;
bool ParseSceneFile(std::string_view text, const SceneValueRanges& ranges, SceneContent& content,
                    std::string& error, bool (*stop)() = nullptr);
