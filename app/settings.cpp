/*
 * Turns the Settings record into JSON text and back, and holds the rules for the recent list and
 * for fitting a saved window onto the screens. Reading and writing both walk the kKeys table,
 * whose rows pair a key with a reader that checks the value and a writer. Keys outside the table
 * are ignored, and one refused value discards everything read so far.
 */
#include "app/settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "display/heatmap.h"

namespace {

using Json = nlohmann::json;

// One row per setting: its key, how it is read into the record (false when
// the value is not what the key holds) and how it is written.
struct SettingKey {
    std::string_view key;
    bool (*read)(const Json& value, Settings& s);
    void (*write)(const Settings& s, Json& object);
};

// The range is tested on the wide value before narrowing: 3000000000 is refused, not wrapped to a
// negative int. A number written as 92.0 is not an integer here and is refused too. On failure out
// keeps its value.
bool ReadInt(const Json& v, int lo, int hi, int& out) {
    if (!v.is_number_integer()) return false;
    const auto n = v.get<long long>();
    if (n < lo || n > hi) return false;
    out = int(n);
    return true;
}

bool ReadString(const Json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

// Screen coordinates far beyond any screen are a fault, not a place.
constexpr int kCoordinateLimit = 1 << 20;

bool ReadWindow(const Json& v, Settings& s) {
    if (!v.is_object()) return false;
    int x = 0, y = 0, w = 0, h = 0;
    const auto field = [&](const char* name, int lo, int& out) {
        // All four fields are required; a missing one refuses the whole window.
        return v.contains(name) && ReadInt(v[name], lo, kCoordinateLimit, out);
    };
    if (!field("x", -kCoordinateLimit, x) || !field("y", -kCoordinateLimit, y) ||
        !field("width", 1, w) || !field("height", 1, h))
        return false;
    // The file holds a size, the record holds edges: x 100 and width 800 give left 100 and right
    // 900. With both held to kCoordinateLimit the sums cannot overflow an int.
    s.window = WindowPlacement{{x, y, x + w, y + h}};
    return true;
}

bool ReadRecent(const Json& v, Settings& s) {
    if (!v.is_array()) return false;
    std::vector<std::string> files;
    for (const Json& item : v) {
        if (!item.is_string() || item.get<std::string>().empty()) return false;
        // Entries beyond the limit are dropped but still checked: of ten paths the first eight are
        // kept, while a number in ninth place refuses the list.
        if (int(files.size()) < kRecentFileLimit) files.push_back(item.get<std::string>());
    }
    s.recentFiles = std::move(files);
    return true;
}

// The View list's entries as the file names them, in the list's order.
constexpr const char* kViewKeys[kHeatmapViewCount] = {"pressure", "classic", "level"};

constexpr SettingKey kKeys[] = {
    {"device", [](const Json& v, Settings& s) { return ReadString(v, s.device); },
     [](const Settings& s, Json& o) { o["device"] = s.device; }},
    {"latency",
     [](const Json& v, Settings& s) {
         if (!v.is_string()) return false;
         const std::string name = v.get<std::string>();
         const char* names[] = {"low", "normal", "safe"};
         // The position in names is the stored value, so "normal" gives 1. The writer below needs
         // the same order.
         for (int i = 0; i < 3; ++i)
             if (name == names[i]) return s.latency = i, true;
         return false;
     },
     [](const Settings& s, Json& o) {
         const char* names[] = {"low", "normal", "safe"};
         // The clamp keeps the index within names: a latency of 7 is written as "safe".
         o["latency"] = names[std::clamp(s.latency, 0, 2)];
     }},
    {"volume", [](const Json& v, Settings& s) { return ReadInt(v, 0, 100, s.volume); },
     [](const Settings& s, Json& o) { o["volume"] = s.volume; }},
    {"muted",
     [](const Json& v, Settings& s) { return v.is_boolean() && (s.muted = v.get<bool>(), true); },
     [](const Settings& s, Json& o) { o["muted"] = s.muted; }},
    {"hear",
     [](const Json& v, Settings& s) {
         if (!v.is_string()) return false;
         const std::optional<Hearing> hearing = HearingFromKey(v.get<std::string>());
         if (hearing) s.hearing = *hearing;
         return hearing.has_value();
     },
     [](const Settings& s, Json& o) { o["hear"] = std::string(HearingKey(s.hearing)); }},
    {"view",
     [](const Json& v, Settings& s) {
         if (!v.is_string()) return false;
         for (int i = 0; i < kHeatmapViewCount; ++i)
             if (v.get<std::string>() == kViewKeys[i]) return s.view = i, true;
         return false;
     },
     [](const Settings& s, Json& o) { o["view"] = kViewKeys[std::clamp(s.view, 0, kHeatmapViewCount - 1)]; }},
    {"window", ReadWindow,
     [](const Settings& s, Json& o) {
         // Without a placement no key is written, and the next read then leaves window empty.
         if (!s.window) return;
         const plat::Rect& r = s.window->client;
         o["window"] = {{"x", r.left}, {"y", r.top}, {"width", r.Width()}, {"height", r.Height()}};
     }},
    {"lastFolder", [](const Json& v, Settings& s) { return ReadString(v, s.lastFolder); },
     [](const Settings& s, Json& o) {
         if (!s.lastFolder.empty()) o["lastFolder"] = s.lastFolder;
     }},
    {"recentFiles", ReadRecent,
     [](const Settings& s, Json& o) { o["recentFiles"] = s.recentFiles; }},
};

}  // namespace

SettingsRead ParseSettings(std::string_view text) {
    SettingsRead out;
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next,
    // instead of a throw.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        out.fault = "not JSON";
        return out;
    }
    if (!doc.is_object()) {
        out.fault = "not a JSON object";
        return out;
    }
    for (const SettingKey& k : kKeys) {
        const auto it = doc.find(std::string(k.key));
        if (it == doc.end()) continue;
        if (!k.read(*it, out.settings)) {
            // Rows before this one have already filled their fields, so the record is made anew: a
            // bad volume also drops a device that was read well.
            out.settings = Settings{};
            out.fault = "bad value of \"" + std::string(k.key) + "\"";
            return out;
        }
    }
    return out;
}

std::string FormatSettings(const Settings& settings) {
    Json o = Json::object();
    for (const SettingKey& k : kKeys) k.write(settings, o);
    // dump throws on a string that is not valid UTF-8, so the paths and device name must be UTF-8.
    return o.dump(2) + "\n";
}

void NoteRecentFile(Settings& settings, const std::string& path) {
    auto& files = settings.recentFiles;
    // Erased before inserting, so a path used again moves up: A, B, C with C used becomes C, A, B.
    // The match is exact, so two spellings of one file would be two entries.
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (int(files.size()) > kRecentFileLimit) files.resize(kRecentFileLimit);
}

plat::Rect ClampToScreens(const plat::Rect& client, const std::vector<plat::Rect>& screens,
                          int minWidth, int minHeight) {
    if (screens.empty()) return client;
    const plat::Rect* best = &screens.front();
    // Starting below zero lets the first screen win even with no overlap; the strict comparison
    // keeps the earlier screen on a tie.
    long long bestArea = -1;
    for (const plat::Rect& s : screens) {
        const plat::Rect common = plat::Intersect(client, s);
        const long long area = common.Empty() ? 0 : 1LL * common.Width() * common.Height();
        if (area > bestArea) best = &s, bestArea = area;
    }
    const plat::Rect& s = *best;
    // The minimum is itself capped by the screen, so w never exceeds it. With a minimum of 640 on
    // a 1920 wide screen, 3000 becomes 1920 and 200 becomes 640; on a 500 wide screen both become
    // 500.
    const int w = std::max(std::min(client.Width(), s.Width()), std::min(minWidth, s.Width()));
    const int h = std::max(std::min(client.Height(), s.Height()), std::min(minHeight, s.Height()));
    // As w fits the screen, the upper bound is not below the lower one, which clamp requires. Left
    // 1800 with w 800 on a screen from 0 to 1920 moves to 1120.
    const int x = std::clamp(client.left, s.left, s.right - w);
    const int y = std::clamp(client.top, s.top, s.bottom - h);
    return {x, y, x + w, y + h};
}
