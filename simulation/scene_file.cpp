#include "simulation/scene_file.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "simulation/scenes.h"

namespace {

// Members keep the order they are written in, so files read as documented.
using Json = nlohmann::ordered_json;

constexpr const char* kMaterialNames[kMaterialCount] = {"concrete", "glass", "wood"};
// Beyond these a value is not a slip of the hand but nonsense, and the file
// is refused rather than clamped.
constexpr double kMaxThickness = 100.0;
constexpr double kMaxFrequency = 100000.0;
constexpr double kMaxAmplitude = 100.0;
// Nesting deeper than any scene file has is refused before parsing.
constexpr int kMaxNesting = 16;

// A fault in the file; what() is the line shown to the user.
struct FileFault {
    std::string reason;
};

[[noreturn]] void Fault(const std::string& where, const std::string& what) {
    throw FileFault{where + ": " + what};
}

// The line of a byte offset, counted from 1.
int LineOf(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
}

// Refuses nesting deeper than kMaxNesting without building anything.
void CheckNesting(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                Fault("line " + std::to_string(LineOf(text, i)), "nested too deeply");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

// The readable middle of the parser's message ("syntax error while parsing
// value - invalid literal"), without its prefix and without the echo of the
// file's bytes, which may be anything.
std::string ParseFaultText(const std::string& what) {
    std::size_t start = what.find("column ");
    start = start == std::string::npos ? std::string::npos : what.find(": ", start);
    if (start == std::string::npos) return "not JSON";
    std::string reason = what.substr(start + 2);
    reason = reason.substr(0, reason.find("; last read"));
    return "not JSON (" + reason + ")";
}

const Json& Member(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) Fault(where, std::string("missing \"") + key + "\"");
    return *it;
}

const Json& ObjectAt(const Json& object, const char* key, const std::string& where) {
    const Json& value = Member(object, key, where);
    if (!value.is_object()) Fault(where + "." + key, "not an object");
    return value;
}

double Number(const Json& object, const char* key, const std::string& where) {
    const Json& value = Member(object, key, where);
    if (!value.is_number()) Fault(where + "." + key, "not a number");
    const double v = value.get<double>();
    if (!std::isfinite(v)) Fault(where + "." + key, "not a finite number");
    return v;
}

// A whole number within [lo, hi].
int Whole(const Json& object, const char* key, int lo, int hi, const std::string& where) {
    const double v = Number(object, key, where);
    if (v != std::floor(v)) Fault(where + "." + key, "not a whole number");
    if (v < lo || v > hi)
        Fault(where + "." + key,
              "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return static_cast<int>(v);
}

// A cell coordinate: inside the grid; a fraction is dropped toward zero, as
// the model reads coordinates.
double Coordinate(const Json& object, const char* key, int size, const std::string& where) {
    const double v = Number(object, key, where);
    if (v < 0 || v >= size)
        Fault(where + "." + key, "outside the grid (0 to " + std::to_string(size - 1) + ")");
    return std::trunc(v);
}

// A value within [0, max], clamped to [lo, hi].
double Clamped(const Json& object, const char* key, double max, double lo, double hi,
               const std::string& where) {
    const double v = Number(object, key, where);
    if (v < 0 || v > max) Fault(where + "." + key, "out of range");
    return std::clamp(v, lo, hi);
}

const Json& ArrayAt(const Json& object, const char* key, std::size_t maxSize,
                    const std::string& where) {
    const Json& value = Member(object, key, where);
    if (!value.is_array()) Fault(where + "." + key, "not a list");
    if (value.size() > maxSize)
        Fault(where + "." + key, "more than " + std::to_string(maxSize) + " entries");
    return value;
}

std::int32_t MaterialByName(const Json& object, const std::string& where) {
    const Json& value = Member(object, "material", where);
    if (value.is_string()) {
        const std::string& name = value.get_ref<const std::string&>();
        for (int m = 0; m < kMaterialCount; ++m)
            if (name == kMaterialNames[m]) return m;
    }
    Fault(where + ".material", "not concrete, glass or wood");
}

void ReadHeader(const Json& root) {
    if (!root.is_object()) Fault("file", "not a scene file (no JSON object)");
    const auto format = root.find("format");
    if (format == root.end() || !format->is_string() ||
        format->get_ref<const std::string&>() != kSceneFormatName)
        Fault("format", "not an Ondrel scene");
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() < 1)
        Fault("version", "missing or not a version number");
    if (version->get<std::int64_t>() > kSceneFormatVersion)
        Fault("version", "version " + std::to_string(version->get<std::int64_t>()) +
                             " is newer than this program reads (" +
                             std::to_string(kSceneFormatVersion) + ")");
    const Json& grid = ObjectAt(root, "grid", "file");
    if (Number(grid, "width", "grid") != kGridWidth || Number(grid, "height", "grid") != kGridHeight)
        Fault("grid", "not " + std::to_string(kGridWidth) + " x " + std::to_string(kGridHeight));
}

void ReadWalls(const Json& root, const SceneValueRanges& ranges, SceneContent& content) {
    content.grid.assign(kCellCount, kDefaultCell);
    const Json& walls = ArrayAt(root, "walls", kCellCount, "file");
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const std::string where = "walls[" + std::to_string(i) + "]";
        const Json& run = walls[i];
        if (!run.is_object()) Fault(where, "not an object");
        const int y = Whole(run, "y", 0, kGridHeight - 1, where);
        const int x = Whole(run, "x", 0, kGridWidth - 1, where);
        const int length = Whole(run, "length", 1, kGridWidth - x, where);
        const std::int32_t material = MaterialByName(run, where);
        const double thickness = Number(run, "thickness", where);
        if (thickness <= 0 || thickness > kMaxThickness) Fault(where + ".thickness", "out of range");
        const Cell cell{true, material, std::clamp(thickness, ranges.thicknessLo, ranges.thicknessHi)};
        std::fill_n(content.grid.begin() + CellIndex(x, y), length, cell);
    }
}

void ReadSources(const Json& root, const SceneValueRanges& ranges, SceneContent& content) {
    const Json& sources = ArrayAt(root, "sources", kMaxSources, "file");
    content.sources.clear();
    content.sources.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string where = "sources[" + std::to_string(i) + "]";
        const Json& s = sources[i];
        if (!s.is_object()) Fault(where, "not an object");
        SoundSource source{};
        source.x = Coordinate(s, "x", kGridWidth, where);
        source.y = Coordinate(s, "y", kGridHeight, where);
        source.frequency =
            Clamped(s, "frequency", kMaxFrequency, ranges.frequencyLo, ranges.frequencyHi, where);
        source.amplitude =
            Clamped(s, "amplitude", kMaxAmplitude, ranges.amplitudeLo, ranges.amplitudeHi, where);
        content.sources.push_back(source);
    }
}

void ReadListenerAndControls(const Json& root, SceneContent& content) {
    const Json& listener = Member(root, "listener", "file");
    content.listener = Listener{};
    if (!listener.is_null()) {
        if (!listener.is_object()) Fault("listener", "not an object or null");
        content.listener.x = Coordinate(listener, "x", kGridWidth, "listener");
        content.listener.y = Coordinate(listener, "y", kGridHeight, "listener");
        content.listener.present = true;
    }
    content.controls.reset();
    const auto controls = root.find("controls");
    if (controls == root.end()) return;
    if (!controls->is_object()) Fault("controls", "not an object");
    SceneControls c;
    c.temperature = Whole(*controls, "temperature", 0, 100, "controls");
    c.humidity = Whole(*controls, "humidity", 0, 100, "controls");
    c.speedBoost = Whole(*controls, "speedBoost", 0, 100, "controls");
    c.volume = Whole(*controls, "volume", 0, 100, "controls");
    content.controls = c;
}

// Whole values are written without a fraction ("330", not "330.0").
Json Num(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return Json(static_cast<std::int64_t>(v));
    return Json(v);
}

}  // namespace

SceneContent CaptureSceneContent() {
    SceneContent content;
    content.grid.assign(scene.grid.begin(), scene.grid.end());
    content.sources = scene.sources;
    content.listener = scene.listener;
    return content;
}

void ApplySceneContent(const SceneContent& content) {
    ClearScene();
    for (std::size_t i = 0; i < content.grid.size() && i < scene.grid.size(); ++i)
        scene.grid.Set(i, content.grid[i]);
    scene.sources = content.sources;
    for (SoundSource& s : scene.sources) s.phase = s.samplePos = 0.0;
    scene.listener = content.listener;
}

std::string FormatSceneFile(const SceneContent& content) {
    Json walls = Json::array();
    for (int y = 0; y < kGridHeight; ++y) {
        int x = 0;
        while (x < kGridWidth) {
            const Cell& first = content.grid[CellIndex(x, y)];
            int end = x + 1;
            if (first.isWall) {
                while (end < kGridWidth) {
                    const Cell& c = content.grid[CellIndex(end, y)];
                    if (!c.isWall || c.material != first.material || c.thickness != first.thickness)
                        break;
                    ++end;
                }
                const int m = std::clamp<std::int32_t>(first.material, 0, kMaterialCount - 1);
                walls.push_back({{"y", y}, {"x", x}, {"length", end - x},
                                 {"material", kMaterialNames[m]}, {"thickness", Num(first.thickness)}});
            }
            x = end;
        }
    }
    Json sources = Json::array();
    for (const SoundSource& s : content.sources)
        sources.push_back({{"x", Num(s.x)}, {"y", Num(s.y)}, {"frequency", Num(s.frequency)},
                           {"amplitude", Num(s.amplitude)}});
    Json root = Json::object();
    root["format"] = kSceneFormatName;
    root["version"] = kSceneFormatVersion;
    root["grid"] = {{"width", kGridWidth}, {"height", kGridHeight}};
    root["walls"] = std::move(walls);
    root["sources"] = std::move(sources);
    root["listener"] = content.listener.present
                           ? Json{{"x", Num(content.listener.x)}, {"y", Num(content.listener.y)}}
                           : Json(nullptr);
    if (content.controls) {
        const SceneControls& c = *content.controls;
        root["controls"] = {{"temperature", c.temperature}, {"humidity", c.humidity},
                            {"speedBoost", c.speedBoost}, {"volume", c.volume}};
    }
    // One wall run or source per line keeps files readable and diffable.
    std::string text = "{\n";
    const char* order[] = {"format", "version", "grid", "walls", "sources", "listener", "controls"};
    bool first = true;
    for (const char* key : order) {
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
            text += value.dump();
        }
    }
    text += "\n}\n";
    return text;
}

bool ParseSceneFile(std::string_view text, const SceneValueRanges& ranges, SceneContent& content,
                    std::string& error) {
    try {
        if (text.size() > kMaxSceneFileBytes) Fault("file", "too large");
        // The parser takes a NUL byte for the end of the text, and would leave
        // whatever follows it unread; JSON text has none.
        if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
            Fault("line " + std::to_string(LineOf(text, nul)), "not JSON (a NUL byte)");
        CheckNesting(text);
        Json root;
        try {
            root = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error& e) {
            Fault("line " + std::to_string(LineOf(text, e.byte == 0 ? 0 : e.byte - 1)),
                  ParseFaultText(e.what()));
        } catch (const Json::out_of_range&) {
            Fault("file", "a number too large to read");
        }
        ReadHeader(root);
        ReadWalls(root, ranges, content);
        ReadSources(root, ranges, content);
        ReadListenerAndControls(root, content);
        return true;
    } catch (const FileFault& f) {
        error = f.reason;
    } catch (const Json::exception&) {
        error = "not a scene file";
    }
    return false;
}
