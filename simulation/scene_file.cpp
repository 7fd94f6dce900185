// Writing scene files, and a scene's content taken from it and put back. The
// reading is in scene_file_reader.cpp.
#include "simulation/scene_file.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "simulation/scenes.h"
#include "simulation/solver.h"

namespace {

// Members keep the order they are written in, so files read as documented.
using Json = nlohmann::ordered_json;

// Whole values are written without a fraction ("330", not "330.0").
Json Num(double v) {
    // A NaN fails the first test and an infinity the second, so neither reaches the cast. Below
    // 1e15 a double holds whole numbers exactly and the cast cannot overflow.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return Json(static_cast<std::int64_t>(v));
    return Json(v);
}

}  // namespace

// Leaves lesson and controls empty, for the caller to fill when a file needs them. Takes no lock
// itself.
SceneContent CaptureSceneContent() {
    SceneContent content;
    content.grid.assign(scene.grid.begin(), scene.grid.end());
    content.sources = scene.sources;
    content.listener = scene.listener;
    content.probes = scene.probes;
    return content;
}

// Lesson and controls are not applied here.
void ApplySceneContent(const SceneContent& content) {
    ClearScene();
    // A shorter grid leaves the remaining cells as ClearScene left them. Going through Set keeps
    // the grid's wall bits and generation in step.
    for (std::size_t i = 0; i < content.grid.size() && i < scene.grid.size(); ++i)
        scene.grid.Set(i, content.grid[i]);
    scene.sources = content.sources;
    // The copies carry the phase and samplePos they had when captured.
    for (SoundSource& s : scene.sources) RestartSourcePlayback(s);
    scene.listener = content.listener;
    scene.probes = content.probes;
}

// Works from content alone, without touching the scene. The grid must hold kCellCount cells, since
// its size is not checked.
std::string FormatSceneFile(const SceneContent& content) {
    Json walls = Json::array();
    for (int y = 0; y < kGridHeight; ++y) {
        int x = 0;
        while (x < kGridWidth) {
            const Cell& first = content.grid[CellIndex(x, y)];
            int end = x + 1;
            if (first.isWall) {
                // Extends the run while material and thickness match exactly, and never past the
                // row's end. Concrete at x 3 to 5 followed by glass at 6 gives x 3, length 3, and
                // the next run starts at 6.
                while (end < kGridWidth) {
                    const Cell& c = content.grid[CellIndex(end, y)];
                    if (!c.isWall || c.material != first.material || c.thickness != first.thickness)
                        break;
                    ++end;
                }
                // A stray id would index past the names; 7 is written as "wood".
                const int m = std::clamp<std::int32_t>(first.material, 0, kMaterialCount - 1);
                walls.push_back({{"y", y}, {"x", x}, {"length", end - x},
                                 {"material", kSceneMaterialNames[m]}, {"thickness", Num(first.thickness)}});
            }
            x = end;
        }
    }
    Json sources = Json::array();
    for (const SoundSource& s : content.sources) {
        Json source = {{"x", Num(s.x)}, {"y", Num(s.y)}, {"frequency", Num(s.frequency)},
                       {"amplitude", Num(s.amplitude)}};
        // The reader takes a missing phase as 0.
        if (s.startPhaseDegrees != 0.0) source["phase"] = Num(s.startPhaseDegrees);
        sources.push_back(std::move(source));
    }
    Json root = Json::object();
    root["format"] = kSceneFormatName;
    root["version"] = kSceneFormatVersion;
    if (!content.lesson.title.empty()) root["title"] = content.lesson.title;
    if (!content.lesson.text.empty()) root["text"] = content.lesson.text;
    root["grid"] = {{"width", kGridWidth}, {"height", kGridHeight}};
    root["walls"] = std::move(walls);
    root["sources"] = std::move(sources);
    // An absent listener is written as null, because the reader refuses a file without this
    // member.
    root["listener"] = content.listener.present
                           ? Json{{"x", Num(content.listener.x)}, {"y", Num(content.listener.y)}}
                           : Json(nullptr);
    Json probes = Json::array();
    for (std::size_t slot = 0; slot < content.probes.size(); ++slot) {
        const Probe& p = content.probes[slot];
        // Empty slots are skipped, so the number is what brings a probe back to its slot: slot 2
        // alone is written as number 3.
        if (p.present) probes.push_back({{"number", slot + 1}, {"x", Num(p.x)}, {"y", Num(p.y)}});
    }
    root["probes"] = std::move(probes);
    if (content.controls) {
        const SceneControls& c = *content.controls;
        root["controls"] = {{"temperature", Num(c.temperature)}, {"humidity", Num(c.humidity)},
                            {"speedBoost", Num(c.speedBoost)}, {"volume", Num(c.volume)}};
        if (c.hearing) root["controls"]["hear"] = std::string(HearingKey(*c.hearing));
    }
    // One wall run or source per line keeps files readable and diffable.
    std::string text = "{\n";
    // Sets the order in the file; a member of root not named here would not be written.
    const char* order[] = {"format", "version", "title",    "text",   "grid",
                           "walls",  "sources", "listener", "probes", "controls"};
    bool first = true;
    for (const char* key : order) {
        // Title, text and controls may be absent, and root[key] would add a null member for them.
        if (!root.contains(key)) continue;
        if (!first) text += ",\n";
        first = false;
        text += "  " + Json(key).dump() + ": ";
        const Json& value = root[key];
        if (value.is_array() && !value.empty()) {
            text += "[\n";
            for (std::size_t i = 0; i < value.size(); ++i)
                text += "    " + value[i].dump() + (i + 1 < value.size() ? ",\n" : "\n");
            text += "  ]";
        } else {
            // dump() throws on text that is not valid UTF-8, so the lesson's words must be.
            text += value.dump();
        }
    }
    text += "\n}\n";
    return text;
}
