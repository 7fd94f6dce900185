// Reading a scene file (ParseSceneFile in scene_file.h). The JSON parser hands
// the text over as a stream of events, and the reader keeps only what a scene
// holds: the members it knows, each checked as it comes or when its object
// ends, while whatever else the file holds is passed over as it is read. So
// the memory a file can take is bounded by the scene (22272 wall runs, 2048
// sources, 4 probes), never by the file, and nesting and counts are refused as soon as
// they go too far.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "simulation/scene_file.h"

namespace {

using Json = nlohmann::json;

// Beyond these a value is not a slip of the hand but nonsense, and the file
// is refused rather than clamped.
constexpr double kMaxThickness = 100.0;
constexpr double kMaxFrequency = 100000.0;
constexpr double kMaxAmplitude = 100.0;
// Nesting deeper than any scene file has is refused as it is read.
constexpr std::size_t kMaxNesting = 16;

// The text as the parser reads it, noting the last byte it took, so that a
// fault found between the parser's calls can be placed in the file.
struct TrackedText {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;
    const char** reached = nullptr;

    reference operator*() const {
        *reached = at;
        return *at;
    }
    TrackedText& operator++() {
        ++at;
        return *this;
    }
    TrackedText operator++(int) {
        TrackedText before = *this;
        ++at;
        return before;
    }
    bool operator==(const TrackedText& other) const { return at == other.at; }
};

// "line 3, column 14" of a byte offset: lines and columns from 1, a column
// counting characters, not bytes.
std::string PlaceOf(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::size_t newline = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
    const auto line = 1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(lineStart), '\n');
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < offset; ++i)
        column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// One member's value as read: enough to check it once its object is whole.
struct Field {
    enum class Kind { Missing, Number, Integer, String, Other };
    Kind kind = Kind::Missing;
    double number = 0;
    std::string text;  // only for the members that are names
};

// The members an object of one kind is checked for, in the order they are
// checked (the order a file of this program writes them).
template <std::size_t N>
struct Members {
    std::array<const char*, N> names;
    std::array<Field, N> values{};

    Field* Find(std::string_view key) {
        for (std::size_t i = 0; i < N; ++i)
            if (key == names[i]) return &values[i];
        return nullptr;
    }
    const Field& operator[](const char* name) const {
        for (std::size_t i = 0; i < N; ++i)
            if (std::string_view(name) == names[i]) return values[i];
        return values[0];  // never: every caller names a member of the list
    }
    void Clear() { values = {}; }
};

// A fault of one part of the file; what() is the line shown to the user.
struct Fault {
    std::string reason;
};

[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
    throw Fault{where + ": " + what};
}

double Number(const Field& f, const char* key, const std::string& where) {
    if (f.kind == Field::Kind::Missing) Refuse(where, std::string("missing \"") + key + "\"");
    if (f.kind != Field::Kind::Number && f.kind != Field::Kind::Integer)
        Refuse(where + "." + key, "not a number");
    return f.number;
}

// A whole number within [lo, hi].
int Whole(const Field& f, const char* key, int lo, int hi, const std::string& where) {
    const double v = Number(f, key, where);
    if (v != std::floor(v)) Refuse(where + "." + key, "not a whole number");
    if (v < lo || v > hi)
        Refuse(where + "." + key,
               "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return static_cast<int>(v);
}

// A cell coordinate: inside the grid; a fraction is dropped toward zero, as
// the model reads coordinates.
double Coordinate(const Field& f, const char* key, int size, const std::string& where) {
    const double v = Number(f, key, where);
    if (v < 0 || v >= size)
        Refuse(where + "." + key, "outside the grid (0 to " + std::to_string(size - 1) + ")");
    return std::trunc(v);
}

// A value within [0, max], clamped to [lo, hi].
double Clamped(const Field& f, const char* key, double max, double lo, double hi,
               const std::string& where) {
    const double v = Number(f, key, where);
    if (v < 0 || v > max) Refuse(where + "." + key, "out of range");
    return std::clamp(v, lo, hi);
}

// The parts of a file, in the order their faults are told: a file of another
// format is called that, whatever else is wrong with it.
enum Part { kFormat, kVersion, kGrid, kWalls, kSources, kListener, kProbes, kControls, kLesson, kPartCount };

// What each place in the file is, so that every event is read in its place.
enum class Place { Root, Grid, Walls, Wall, Sources, Source, Listener, Probes, Probe, Controls, Skipped };

struct Frame {
    Place place;
    std::size_t entries = 0;  // in a list, those begun so far
};

// The event handler the parser calls, member by member and value by value.
class SceneReader {
public:
    SceneReader(std::string_view text, const SceneValueRanges& ranges, SceneContent& content,
                bool (*stop)())
        : text_(text), ranges_(ranges), content_(content), shouldStop_(stop) {
        content_.grid.assign(kCellCount, kDefaultCell);
        content_.sources.clear();
        content_.listener = Listener{};
        content_.probes = {};
        content_.controls.reset();
        content_.lesson = {};
    }

    // The file as a whole; false with the reason.
    bool Read(std::string& error) {
        TrackedText first{text_.data(), &reached_}, last{text_.data() + text_.size(), &reached_};
        const bool parsed = Json::sax_parse(first, last, this);
        if (!stop_.empty()) {
            error = stop_;
            return false;
        }
        if (!parsed) {
            error = parseFault_;
            return false;
        }
        for (const std::string& fault : faults_) {
            if (!fault.empty()) {
                error = fault;
                return false;
            }
        }
        return true;
    }

    // The parser's events.
    bool null() { return Value(Field{Field::Kind::Other, 0, {}}, true); }
    bool boolean(bool) { return Value(Field{Field::Kind::Other, 0, {}}); }
    bool number_integer(Json::number_integer_t v) { return Integer(double(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Integer(double(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) {
        return Value(Field{Field::Kind::Number, v, {}});
    }
    bool string(Json::string_t& v) { return Value(Field{Field::Kind::String, 0, std::move(v)}); }
    bool binary(Json::binary_t&) { return Value(Field{Field::Kind::Other, 0, {}}); }
    bool key(Json::string_t& k) {
        key_ = std::move(k);
        return GoOn();
    }
    bool start_object(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(true); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        // The parser counts what it has read, the byte at fault included.
        const std::size_t at = position == 0 ? 0 : position - 1;
        std::string what = "not a scene file";
        if (e.id == 406) what = "a number too large to read";
        else if (text_.find_first_not_of(" \t\r\n") == std::string_view::npos) what = "the file is empty";
        else if (at >= text_.size()) what = "the file ends too early";
        // Before the first value began, what is wrong is that value itself.
        parseFault_ = started_ || what != "not a scene file"
                          ? PlaceOf(text_, at) + ": " + what
                          : FirstPlace() + ": not a scene file (expected '{')";
        return false;
    }

private:
    // Where the last byte the parser took lies.
    std::string Here() const {
        return PlaceOf(text_, reached_ == nullptr ? 0 : std::size_t(reached_ - text_.data()));
    }

    // Asks whether to stop, once every kSceneReadStopCheckBytes of text.
    bool GoOn() {
        if (shouldStop_ == nullptr || reached_ == nullptr) return true;
        if (std::size_t(reached_ - text_.data()) < nextStopCheck_) return true;
        nextStopCheck_ += kSceneReadStopCheckBytes;
        return !shouldStop_() || Stop("the reading was stopped");
    }

    bool Stop(std::string reason) {
        stop_ = std::move(reason);
        return false;
    }

    void Note(Part part, const std::string& where, const std::string& what) {
        if (faults_[part].empty()) faults_[part] = where + ": " + what;
    }

    // Runs a check of one part; its first fault is kept and the reading goes
    // on, with the rest of that part unchecked.
    template <typename Check>
    void Checked(Part part, Check&& check) {
        if (!faults_[part].empty()) return;
        try {
            check();
        } catch (const Fault& f) {
            if (faults_[part].empty()) faults_[part] = f.reason;
        }
    }

    bool Integer(double v) { return Value(Field{Field::Kind::Integer, v, {}}); }

    // A container begins: the place it stands for, or one that is passed over.
    bool Open(bool list) {
        if (!GoOn()) return false;
        if (frames_.size() >= kMaxNesting) return Stop(Here() + ": nested too deeply");
        if (frames_.empty()) {
            started_ = true;
            if (list) return Stop(FirstPlace() + ": not a scene file (expected '{')");
            frames_.push_back({Place::Root});
            return true;
        }
        Place place = Place::Skipped;
        switch (frames_.back().place) {
            case Place::Root:
                if (RootMemberAgain()) return GivenTwice();
                place = RootMember(list);
                break;
            case Place::Walls:
                if (!Entry("walls", std::size_t(kCellCount))) return false;
                if (list) Note(kWalls, EntryName("walls"), "not an object");
                else place = Place::Wall, wall_.Clear();
                break;
            case Place::Sources:
                if (!Entry("sources", std::size_t(kMaxSources))) return false;
                if (list) Note(kSources, EntryName("sources"), "not an object");
                else place = Place::Source, source_.Clear();
                break;
            case Place::Probes:
                if (!Entry("probes", std::size_t(kMaxProbes))) return false;
                if (list) Note(kProbes, EntryName("probes"), "not an object");
                else place = Place::Probe, probe_.Clear();
                break;
            case Place::Probe: if (!NoteKnown(probe_)) return false; break;
            case Place::Grid: if (!NoteKnown(grid_)) return false; break;
            case Place::Wall: if (!NoteKnown(wall_)) return false; break;
            case Place::Source: if (!NoteKnown(source_)) return false; break;
            case Place::Listener: if (!NoteKnown(listener_)) return false; break;
            case Place::Controls: if (!NoteKnown(controls_)) return false; break;
            case Place::Skipped: break;
        }
        frames_.push_back({place});
        return true;
    }

    // A member the scene knows given a second time in its object: which one
    // would count is anyone's guess, and each would start its part over (the
    // walls' whole grid), so the file is refused there.
    bool GivenTwice() { return Stop(Here() + ": \"" + key_ + "\" is given twice"); }

    // Whether the member of the file's own object now begun is one the scene
    // knows and has had already.
    bool RootMemberAgain() const {
        static constexpr std::array<const char*, kPartCount> kNames{
            "format", "version", "grid", "walls", "sources", "listener", "probes", "controls", ""};
        for (std::size_t part = 0; part < kNames.size(); ++part)
            if (key_ == kNames[part]) return seen_[part];
        return false;
    }

    // A member of the file's own object that holds an object or a list.
    Place RootMember(bool list) {
        const auto wrongKind = [&](Part part, const char* what) {
            faults_[part] = "file." + key_ + ": " + what;
            return Place::Skipped;
        };
        if (key_ == "grid") {
            seen_[kGrid] = true;
            return list ? wrongKind(kGrid, "not an object") : Place::Grid;
        }
        if (key_ == "walls") {
            seen_[kWalls] = true;
            return list ? Place::Walls : wrongKind(kWalls, "not a list");
        }
        if (key_ == "sources") {
            seen_[kSources] = true;
            return list ? Place::Sources : wrongKind(kSources, "not a list");
        }
        if (key_ == "probes") {
            seen_[kProbes] = true;
            return list ? Place::Probes : wrongKind(kProbes, "not a list");
        }
        if (key_ == "listener") {
            seen_[kListener] = true;
            if (list) {
                faults_[kListener] = "listener: not an object or null";
                return Place::Skipped;
            }
            return Place::Listener;
        }
        if (key_ == "controls") {
            seen_[kControls] = true;
            if (list) {
                faults_[kControls] = "controls: not an object";
                return Place::Skipped;
            }
            return Place::Controls;
        }
        if (key_ == "format" || key_ == "version" || key_ == "title" || key_ == "text")
            Value(Field{Field::Kind::Other, 0, {}});
        return Place::Skipped;
    }

    // One more entry of a list, refused at once beyond what a scene can hold.
    bool Entry(const char* list, std::size_t most) {
        if (++frames_.back().entries > most)
            return Stop(std::string("file.") + list + ": more than " + std::to_string(most) +
                        " entries");
        return true;
    }

    std::string EntryName(const char* list) const {
        return std::string(list) + "[" + std::to_string(frames_.back().entries - 1) + "]";
    }

    // A known member whose value is an object or a list: of the wrong kind.
    template <std::size_t N>
    bool NoteKnown(Members<N>& members) {
        return Put(members, Field{Field::Kind::Other, 0, {}});
    }

    // A value that is not a container.
    bool Value(Field value, bool isNull = false) {
        if (!GoOn()) return false;
        if (frames_.empty()) {
            started_ = true;
            return Stop(FirstPlace() + ": not a scene file (expected '{')");
        }
        Frame& frame = frames_.back();
        switch (frame.place) {
            case Place::Root:
                if (RootMemberAgain()) return GivenTwice();
                RootValue(std::move(value), isNull);
                break;
            case Place::Grid: return Put(grid_, std::move(value));
            case Place::Wall: return Put(wall_, std::move(value));
            case Place::Source: return Put(source_, std::move(value));
            case Place::Listener: return Put(listener_, std::move(value));
            case Place::Probe: return Put(probe_, std::move(value));
            case Place::Controls: return Put(controls_, std::move(value));
            case Place::Walls:
                if (!Entry("walls", std::size_t(kCellCount))) return false;
                Note(kWalls, EntryName("walls"), "not an object");
                break;
            case Place::Sources:
                if (!Entry("sources", std::size_t(kMaxSources))) return false;
                Note(kSources, EntryName("sources"), "not an object");
                break;
            case Place::Probes:
                if (!Entry("probes", std::size_t(kMaxProbes))) return false;
                Note(kProbes, EntryName("probes"), "not an object");
                break;
            case Place::Skipped: break;
        }
        return true;
    }

    // A member's value noted in its object's list, if the scene knows it.
    template <std::size_t N>
    bool Put(Members<N>& members, Field value) {
        Field* f = members.Find(key_);
        if (f == nullptr) return true;
        if (f->kind != Field::Kind::Missing) return GivenTwice();
        *f = std::move(value);
        return true;
    }

    void RootValue(Field value, bool isNull) {
        if (key_ == "format") {
            seen_[kFormat] = true;
            format_ = std::move(value);
        } else if (key_ == "version") {
            seen_[kVersion] = true;
            version_ = std::move(value);
        } else if (key_ == "grid") {
            seen_[kGrid] = true;
            faults_[kGrid] = "file.grid: not an object";
        } else if (key_ == "walls" || key_ == "sources" || key_ == "probes") {
            const Part part = key_ == "walls" ? kWalls : key_ == "sources" ? kSources : kProbes;
            seen_[part] = true;
            faults_[part] = "file." + key_ + ": not a list";
        } else if (key_ == "listener") {
            seen_[kListener] = true;
            listener_.Clear();
            faults_[kListener] = isNull ? "" : "listener: not an object or null";
            content_.listener = Listener{};
        } else if (key_ == "controls") {
            seen_[kControls] = true;
            faults_[kControls] = "controls: not an object";
        } else if (key_ == "title" || key_ == "text") {
            LessonWords(std::move(value));
        }
    }

    // The lesson's title or text: a string, cut to its bound at a character,
    // with control characters made spaces (the text keeps its line breaks).
    void LessonWords(Field value) {
        const bool title = key_ == "title";
        if (title ? titleSeen_ : textSeen_) {
            Note(kLesson, key_, "given twice");
            return;
        }
        (title ? titleSeen_ : textSeen_) = true;
        if (value.kind != Field::Kind::String) {
            Note(kLesson, key_, "not a text");
            return;
        }
        std::string words = std::move(value.text);
        const std::size_t most = title ? kMaxLessonTitleBytes : kMaxLessonTextBytes;
        if (words.size() > most) {
            std::size_t cut = most;
            while (cut > 0 && (static_cast<unsigned char>(words[cut]) & 0xC0) == 0x80) --cut;
            words.resize(cut);
        }
        for (char& c : words)
            if ((static_cast<unsigned char>(c) < 0x20 && !(c == '\n' && !title)) || c == 0x7f) c = ' ';
        (title ? content_.lesson.title : content_.lesson.text) = std::move(words);
    }

    bool Close() {
        const Place place = frames_.back().place;
        frames_.pop_back();
        switch (place) {
            case Place::Wall: Checked(kWalls, [&] { AddWallRun(); }); break;
            case Place::Source: Checked(kSources, [&] { AddSource(); }); break;
            case Place::Listener: Checked(kListener, [&] { SetListener(); }); break;
            case Place::Probe: Checked(kProbes, [&] { AddProbe(); }); break;
            // Read once the version is known: a later member may give it.
            case Place::Controls: controlsGiven_ = true; break;
            case Place::Grid: Checked(kGrid, [&] { CheckGrid(); }); break;
            case Place::Root: CheckWhole(); break;
            default: break;
        }
        return true;
    }

    // At the end of the file's object: the header, and the members it lacks.
    void CheckWhole() {
        if (format_.kind != Field::Kind::String || format_.text != kSceneFormatName)
            Note(kFormat, "format", "not an Ondrel scene");
        if (version_.kind != Field::Kind::Integer || version_.number < 1)
            Note(kVersion, "version", "missing or not a version number");
        else if (version_.number > kSceneFormatVersion)
            Note(kVersion, "version",
                 "version " + std::to_string(std::int64_t(version_.number)) +
                     " is newer than this program reads (" + std::to_string(kSceneFormatVersion) + ")");
        const char* required[] = {"grid", "walls", "sources", "listener"};
        const Part parts[] = {kGrid, kWalls, kSources, kListener};
        for (int i = 0; i < 4; ++i)
            if (!seen_[parts[i]]) Note(parts[i], "file", std::string("missing \"") + required[i] + "\"");
        if (controlsGiven_ && faults_[kVersion].empty()) Checked(kControls, [&] { SetControls(); });
    }

    void CheckGrid() {
        const double width = Number(grid_["width"], "width", "grid");
        const double height = Number(grid_["height"], "height", "grid");
        if (width != kGridWidth || height != kGridHeight)
            Refuse("grid", "not " + std::to_string(kGridWidth) + " x " + std::to_string(kGridHeight));
    }

    void AddWallRun() {
        const std::string where = EntryName("walls");
        const int y = Whole(wall_["y"], "y", 0, kGridHeight - 1, where);
        const int x = Whole(wall_["x"], "x", 0, kGridWidth - 1, where);
        const int length = Whole(wall_["length"], "length", 1, kGridWidth - x, where);
        const Field& material = wall_["material"];
        if (material.kind == Field::Kind::Missing) Refuse(where, "missing \"material\"");
        const auto* name = std::find_if(std::begin(kSceneMaterialNames), std::end(kSceneMaterialNames),
                                        [&](const char* n) { return material.text == n; });
        if (material.kind != Field::Kind::String || name == std::end(kSceneMaterialNames))
            Refuse(where + ".material", "not concrete, glass or wood");
        const double thickness = Number(wall_["thickness"], "thickness", where);
        if (thickness <= 0 || thickness > kMaxThickness) Refuse(where + ".thickness", "out of range");
        const Cell cell{true, std::int32_t(name - std::begin(kSceneMaterialNames)),
                        std::clamp(thickness, ranges_.thicknessLo, ranges_.thicknessHi)};
        std::fill_n(content_.grid.begin() + CellIndex(x, y), length, cell);
    }

    void AddSource() {
        const std::string where = EntryName("sources");
        SoundSource source{};
        source.x = Coordinate(source_["x"], "x", kGridWidth, where);
        source.y = Coordinate(source_["y"], "y", kGridHeight, where);
        source.frequency = Clamped(source_["frequency"], "frequency", kMaxFrequency,
                                   ranges_.frequencyLo, ranges_.frequencyHi, where);
        source.amplitude = Clamped(source_["amplitude"], "amplitude", kMaxAmplitude,
                                   ranges_.amplitudeLo, ranges_.amplitudeHi, where);
        // Optional: where in its cycle the tone starts, in degrees, brought
        // into 0 to 360.
        if (source_["phase"].kind != Field::Kind::Missing) {
            const double phase = std::fmod(Number(source_["phase"], "phase", where), 360.0);
            source.startPhaseDegrees = phase < 0 ? phase + 360.0 : phase;
        }
        content_.sources.push_back(source);
    }

    void SetListener() {
        content_.listener.x = Coordinate(listener_["x"], "x", kGridWidth, "listener");
        content_.listener.y = Coordinate(listener_["y"], "y", kGridHeight, "listener");
        content_.listener.present = true;
    }

    void AddProbe() {
        const std::string where = EntryName("probes");
        const int number = Whole(probe_["number"], "number", 1, kMaxProbes, where);
        Probe& probe = content_.probes[std::size_t(number - 1)];
        if (probe.present) Refuse(where + ".number", "probe " + std::to_string(number) + " is given twice");
        probe.x = Coordinate(probe_["x"], "x", kGridWidth, where);
        probe.y = Coordinate(probe_["y"], "y", kGridHeight, where);
        probe.present = true;
    }

    // From version 2 on, each control's setting, held to its range; before,
    // its position in hundredths of that range.
    double Control(const char* key, double lo, double hi) {
        const Field& f = controls_[key];
        if (version_.number < 2) return lo + (hi - lo) * Whole(f, key, 0, 100, "controls") / 100.0;
        return std::clamp(Number(f, key, "controls"), lo, hi);
    }

    void SetControls() {
        const SceneValueRanges& r = ranges_;
        SceneControls c;
        c.temperature = Control("temperature", r.temperatureLo, r.temperatureHi);
        c.humidity = Control("humidity", r.humidityLo, r.humidityHi);
        c.speedBoost = Control("speedBoost", r.speedBoostLo, r.speedBoostHi);
        c.volume = Control("volume", r.volumeLo, r.volumeHi);
        if (const Field& hear = controls_["hear"]; hear.kind != Field::Kind::Missing) {
            c.hearing = hear.kind == Field::Kind::String ? HearingFromKey(hear.text) : std::nullopt;
            if (!c.hearing) Refuse("controls.hear", "not \"waves\" or \"paths\"");
        }
        content_.controls = c;
    }

    // Where the file's first value begins.
    std::string FirstPlace() const {
        const std::size_t at = text_.find_first_not_of(" \t\r\n");
        return PlaceOf(text_, at == std::string_view::npos ? 0 : at);
    }

    std::string_view text_;
    const SceneValueRanges& ranges_;
    SceneContent& content_;
    const char* reached_ = nullptr;
    bool (*shouldStop_)();
    std::size_t nextStopCheck_ = kSceneReadStopCheckBytes;
    std::vector<Frame> frames_;
    std::string key_;
    bool started_ = false;
    std::string stop_;        // a fault that ended the reading at once
    std::string parseFault_;  // the parser's, placed
    std::array<std::string, kPartCount> faults_;  // the first of each part
    std::array<bool, kPartCount> seen_{};
    Field format_, version_;
    Members<2> grid_{{"width", "height"}};
    Members<5> wall_{{"y", "x", "length", "material", "thickness"}};
    Members<5> source_{{"x", "y", "frequency", "amplitude", "phase"}};
    bool titleSeen_ = false, textSeen_ = false;
    Members<2> listener_{{"x", "y"}};
    Members<3> probe_{{"number", "x", "y"}};
    bool controlsGiven_ = false;
    Members<5> controls_{{"temperature", "humidity", "speedBoost", "volume", "hear"}};
};

}  // namespace

bool ParseSceneFile(std::string_view text, const SceneValueRanges& ranges, SceneContent& content,
                    std::string& error, bool (*stop)()) {
    if (text.size() > kMaxSceneFileBytes) {
        error = "file: too large";
        return false;
    }
    // The parser takes a NUL byte for the end of the text; no JSON text holds
    // one, so a file with one is not a scene file, whatever comes after it.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = PlaceOf(text, nul) + ": not a scene file";
        return false;
    }
    SceneReader reader(text, ranges, content, stop);
    return reader.Read(error);
}
