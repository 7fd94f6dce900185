// Scene files: every built-in scene and the shipped examples read back to
// exactly the built-in state, an edited scene survives a round trip to the
// bit, bad files are refused with a line that names the fault, and values out
// of the tools' ranges are clamped as the tools would.
#include "simulation/scene_file.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fresh_scene.h"
#include "simulation/editing.h"
#include "simulation/probes.h"
#include "simulation/scenes.h"

namespace {

using SceneFile = FreshScene;

// The numbers are pairs of lowest and highest: wall thickness 0.05 to 3.0, source frequency 60 to
// 1600, amplitude 0.05 to 1.0, then the controls, with temperature from -20 to 50 and speed boost
// from 0 to 30 among them. The clamping and version 1 tests below work out their expected values
// from these.
constexpr SceneValueRanges kRanges{0.05, 3.0, 60.0, 1600.0, 0.05, 1.0,
                                   -20.0, 50.0, 0.0, 1.0, 0.0, 30.0, 0.0, 1.0};

// Walls in full; an air cell's material and thickness are read by nothing, and
// a file keeps walls only.
void ExpectSameScene(const SceneContent& expected, const SceneContent& actual) {
    // The sizes must agree before the loop indexes both grids. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(actual.grid.size(), expected.grid.size());
    for (int i = 0; i < kCellCount; ++i) {
        const Cell& e = expected.grid[i];
        const Cell& a = actual.grid[i];
        // One combined ASSERT for each cell stops at the first difference, where separate EXPECTs
        // could report thousands. The message turns the index back into column and row.
        ASSERT_TRUE(e.isWall == a.isWall &&
                    (!e.isWall || (e.material == a.material && e.thickness == a.thickness)))
            << "cell " << i % kGridWidth << "," << i / kGridWidth;
    }
    ASSERT_EQ(actual.sources.size(), expected.sources.size());
    // Phase, start phase and sample position are not compared here, so a test that cares about
    // them has to check them itself.
    for (std::size_t i = 0; i < expected.sources.size(); ++i) {
        EXPECT_EQ(actual.sources[i].x, expected.sources[i].x) << i;
        EXPECT_EQ(actual.sources[i].y, expected.sources[i].y) << i;
        EXPECT_EQ(actual.sources[i].frequency, expected.sources[i].frequency) << i;
        EXPECT_EQ(actual.sources[i].amplitude, expected.sources[i].amplitude) << i;
    }
    // The listener's place, like the probes' below, is compared even when it is absent, so an
    // absent one must also come back with the expected coordinates.
    EXPECT_EQ(actual.listener.present, expected.listener.present);
    EXPECT_EQ(actual.listener.x, expected.listener.x);
    EXPECT_EQ(actual.listener.y, expected.listener.y);
    for (std::size_t i = 0; i < expected.probes.size(); ++i) {
        EXPECT_EQ(actual.probes[i].present, expected.probes[i].present) << "probe " << i + 1;
        EXPECT_EQ(actual.probes[i].x, expected.probes[i].x) << "probe " << i + 1;
        EXPECT_EQ(actual.probes[i].y, expected.probes[i].y) << "probe " << i + 1;
    }
}

struct BuiltIn {
    const char* file;
    void (*load)();
};
// The name is both the trace label and the stem of the example file. A scene added here needs an
// example file of that name too, or the test fails on opening it.
const BuiltIn kBuiltIns[] = {{"clear", ClearScene},
                             {"open", LoadOpenScene},
                             {"room", LoadRoomScene},
                             {"corridor", LoadCorridorScene},
                             {"demo", LoadDemoScene}};

// Opens text as the program does: parsed first, applied only when good.
SceneContent ReadBack(const std::string& text) {
    SceneContent content;
    std::string error;
    // ASSERT can't be used in a function that returns a value, so a failed parse is recorded here
    // and the caller goes on to compare whatever was read.
    EXPECT_TRUE(ParseSceneFile(text, kRanges, content, error)) << error;
    // The reset keeps the scene that was just formatted from passing as the one read back.
    // Capturing afterwards shows what ApplySceneContent really put in place, not just what the
    // parser returned.
    ResetSimulationState();
    ApplySceneContent(content);
    return CaptureSceneContent();
}

TEST_F(SceneFile, EveryBuiltInSceneAndItsExampleFileReadBackExactly) {
    const char* data = std::getenv("ONDREL_TEST_DATA");
    // This has to stop the test, because building a std::string from a null pointer below is
    // undefined. The variable must name a directory whose parent holds examples/scenes.
    ASSERT_NE(data, nullptr);
    for (const BuiltIn& b : kBuiltIns) {
        SCOPED_TRACE(b.file);
        ResetSimulationState();
        b.load();
        const SceneContent built = CaptureSceneContent();
        // The program's own writer is checked first, then the shipped file, both against the same
        // captured scene. They fail apart, so a stale example isn't mistaken for a broken format.
        ExpectSameScene(built, ReadBack(FormatSceneFile(built)));

        std::ifstream in(std::string(data) + "/../examples/scenes/" + b.file + ".ondrel");
        ASSERT_TRUE(in.good());
        std::stringstream text;
        text << in.rdbuf();
        SceneContent example;
        std::string error;
        ASSERT_TRUE(ParseSceneFile(text.str(), kRanges, example, error)) << error;
        EXPECT_FALSE(example.controls.has_value());
        ExpectSameScene(built, ReadBack(text.str()));
    }
}

TEST_F(SceneFile, AnEditedSceneWithItsControlsSurvivesARoundTripToTheBit) {
    LoadDemoScene();
    // Thicknesses that print long, runs that meet and break within a row.
    FillWallRectangle({10, 10}, {40, 12}, {Glass, 0.1 + 0.2});
    // This starts at column 41, right after the rectangle above ends at 40, with the same material
    // and another thickness. In row 10 the two must stay separate runs.
    FillWallRectangle({41, 10}, {60, 10}, {Glass, 1.0 / 3.0});
    // A thickness of exactly 3.0 is the upper limit, which clamping must leave alone. The source
    // of 60.0 and 0.05 below does the same for the lower limits.
    PaintCell(191, 115, Tool::WallFreehand, {Concrete, 3.0});
    // The hole splits row 11 into runs from 10 to 19 and from 21 to 40. The eraser takes no notice
    // of the brush it is given.
    PaintCell(20, 11, Tool::Eraser, {Wood, 0.5});
    AddSource({0, 0}, {60.0, 0.05});
    AddSource({191, 115}, {1234.5678901234, 0.987654321});
    PlaceListener({190, 1});
    // Probes 1 and 3 (2 deleted), one on a wall.
    PlaceProbe({0, 115});
    PlaceProbe({30, 40});
    PlaceProbe({191, 115});
    // Probe numbers count from 0 here, so this empties the middle slot of three. The check on
    // probes[1] further down sees that the gap is kept and the third probe doesn't move into it.
    DeleteProbe(1);
    SceneContent edited = CaptureSceneContent();
    // Settings as typed, not as hundredths of a slider: 20.0 degrees stays 20.0.
    edited.controls = SceneControls{20.0, 0.33, 3.6, 1.0 / 3.0, Hearing::Paths};

    SceneContent parsed;
    std::string error;
    // The parsed content is compared directly, without ReadBack, because the controls were set on
    // the content and not in the running scene.
    ASSERT_TRUE(ParseSceneFile(FormatSceneFile(edited), kRanges, parsed, error)) << error;
    ExpectSameScene(edited, parsed);
    EXPECT_FALSE(parsed.probes[1].present);
    ASSERT_TRUE(parsed.controls.has_value());
    EXPECT_EQ(*parsed.controls, *edited.controls);
}

TEST_F(SceneFile, ALoadStartsFromASilentFieldAndRestartsTheMixer) {
    LoadRoomScene();
    const std::string text = FormatSceneFile(CaptureSceneContent());
    scene.curField[CellIndex(50, 50)] = 0.5;
    // The flag is cleared first, so finding it set afterwards proves that the load asked for the
    // restart and no earlier step did.
    phaseResetPending.store(false);
    SceneContent content;
    std::string error;
    ASSERT_TRUE(ParseSceneFile(text, kRanges, content, error));
    ApplySceneContent(content);
    EXPECT_EQ(SumOfSquares(), 0.0);
    EXPECT_TRUE(phaseResetPending.load());
}

// A valid file with one part replaced.
std::string File(const std::string& walls = "[]", const std::string& sources = "[]",
                 const std::string& listener = "null", const std::string& extra = "") {
    return "{\"format\": \"Ondrel scene\", \"version\": 1, \"grid\": {\"width\": 192, "
           "\"height\": 116},\n\"walls\": " + walls + ",\n\"sources\": " + sources +
           ",\n\"listener\": " + listener + extra + "}";
}

// A file of version 2 with one more member.
std::string Version2(const std::string& member) {
    std::string text = File("[]", "[]", "null", ",\n" + member);
    // The text replaced is 12 characters long and so is its replacement, so no column moves. If
    // File spelled the version another way, find would return npos and replace would throw.
    text.replace(text.find("\"version\": 1"), 12, "\"version\": 2");
    return text;
}

// A list of count copies of entry.
std::string ListOf(const std::string& entry, int count) {
    std::string list = "[";
    // The comma goes before every entry but the first, and a count of 0 gives an empty list.
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + entry;
    return list + "]";
}

std::string ManySources(int count) {
    // Every source is valid and in the same cell, which is allowed, so the number of entries is
    // the only possible fault.
    return ListOf("{\"x\":1,\"y\":1,\"frequency\":440,\"amplitude\":0.5}", count);
}

TEST_F(SceneFile, BadFilesAreRefusedWithTheirFaultNamedAndTheSceneUntouched) {
    struct Case {
        std::string text;
        const char* fault;  // part of the one-line reason
    };
    const Case cases[] = {
        // Not JSON, or not a scene's: said in plain words, at the place of the
        // fault (its line, and its column in characters).
        {"", "line 1, column 1: the file is empty"},
        {" \n\t", "line 2, column 2: the file is empty"},
        {"hello", "line 1, column 1: not a scene file (expected '{')"},
        {"\n  [1, 2, 3]", "line 2, column 3: not a scene file (expected '{')"},
        {"{\"format\": nope}", "line 1, column 13: not a scene file"},
        {"{\"format\": \"Ondrel scene\",\n\"version\": 1,\n\"grid\": {oops}}",
         "line 3, column 10: not a scene file"},
        {"{\"n\u00e4me\": \"\u00fc\u00fc\", x}", "line 1, column 16: not a scene file"},
        {File().substr(0, 60), "line 1, column 61: the file ends too early"},
        {File() + " {}", "line 4, column 19: not a scene file"},  // text after the scene
        {File() + std::string(1, '\0') + "garbage", "line 4, column 18: not a scene file"},
        // Another format is named as such, whatever else is wrong with it.
        {"{\"format\": \"Other\", \"version\": 1}", "format: not an Ondrel scene"},
        {"{\"walls\": 5, \"sources\": [7]}", "format: not an Ondrel scene"},
        {"{\"format\": \"Ondrel scene\", \"version\": 3}", "version 3 is newer"},
        {"{\"format\": \"Ondrel scene\", \"version\": \"1\"}", "version: missing"},
        {"{\"format\": \"Ondrel scene\", \"version\": 1, \"grid\": {\"width\": 100, \"height\": 116}}",
         "grid: not 192 x 116"},
        {std::string(40, '[') + std::string(40, ']'), "not a scene file (expected '{')"},
        {File("[]", "[]", "null", ",\n\"deep\": " + std::string(40, '[') + std::string(40, ']')),
         "line 5, column 24: nested too deeply"},
        {File(ListOf("{}", kCellCount + 1)), "file.walls: more than 22272 entries"},
        {File("[{\"y\": 0, \"x\": 190, \"length\": 5, \"material\": \"wood\", \"thickness\": 1}]"),
         "walls[0].length: out of range"},
        {File("[{\"y\": 116, \"x\": 0, \"length\": 1, \"material\": \"wood\", \"thickness\": 1}]"),
         "walls[0].y: out of range"},
        {File("[{\"y\": 1.5, \"x\": 0, \"length\": 1, \"material\": \"wood\", \"thickness\": 1}]"),
         "walls[0].y: not a whole number"},
        {File("[{\"y\": 1, \"x\": 0, \"length\": 1, \"material\": \"steel\", \"thickness\": 1}]"),
         "walls[0].material"},
        {File("[{\"y\": 1, \"x\": 0, \"length\": 1, \"material\": \"wood\", \"thickness\": 1e300}]"),
         "walls[0].thickness: out of range"},
        {File("[{\"y\": 1, \"x\": 0, \"length\": 1, \"material\": \"wood\", \"thickness\": 0}]"),
         "walls[0].thickness: out of range"},
        {File("[{\"y\": 1, \"x\": 0, \"length\": 1, \"material\": \"wood\"}]"),
         "walls[0]: missing \"thickness\""},
        {File("[]", "[{\"x\": -1, \"y\": 1, \"frequency\": 440, \"amplitude\": 0.5}]"),
         "sources[0].x: outside the grid"},
        {File("[]", "[{\"x\": 1, \"y\": 1, \"frequency\": NaN, \"amplitude\": 0.5}]"),
         "line 3, column 43: not a scene file"},
        {File("[]", "[{\"x\": 1, \"y\": 1, \"frequency\": 1e999, \"amplitude\": 0.5}]"),
         "a number too large"},
        {File("[]", "[{\"x\": 1, \"y\": 1, \"frequency\": \"loud\", \"amplitude\": 0.5}]"),
         "sources[0].frequency: not a number"},
        {File("[]", ManySources(kMaxSources + 1)), "sources: more than 2048 entries"},
        {File("[]", "[]", "{\"x\": 192, \"y\": 3}"), "listener.x: outside the grid"},
        {File("[]", "[]", "7"), "listener: not an object or null"},
        {File("[]", "[]", "null", ", \"controls\": {\"temperature\": 101, \"humidity\": 0, "
                                  "\"speedBoost\": 0, \"volume\": 0}"),
         "controls.temperature: out of range"},
        {Version2("\"controls\": {\"temperature\": \"warm\", \"humidity\": 0, \"speedBoost\": 0, "
                  "\"volume\": 0}"),
         "controls.temperature: not a number"},
        {Version2("\"controls\": {\"temperature\": 0, \"humidity\": 0, \"speedBoost\": 0, "
                  "\"volume\": 0, \"hear\": \"loud\"}"),
         "controls.hear: not \"waves\" or \"paths\""},
        {Version2("\"controls\": {\"temperature\": 0, \"humidity\": 0, \"speedBoost\": 0, "
                  "\"volume\": 0, \"hear\": 1}"),
         "controls.hear: not \"waves\" or \"paths\""},
        {Version2("\"probes\": [{\"number\": 5, \"x\": 1, \"y\": 1}]"), "probes[0].number: out of range"},
        {Version2("\"probes\": [{\"number\": 2, \"x\": 1, \"y\": 1}, {\"number\": 2, \"x\": 3, \"y\": 1}]"),
         "probes[1].number: probe 2 is given twice"},
        {Version2("\"probes\": [{\"number\": 1, \"x\": 1, \"y\": 116}]"), "probes[0].y: outside the grid"},
        {Version2("\"probes\": [{\"number\": 1, \"x\": 1}]"), "probes[0]: missing \"y\""},
        {Version2("\"probes\": " + ListOf("{}", kMaxProbes + 1)), "file.probes: more than 4 entries"},
        {Version2("\"probes\": {}"), "file.probes: not a list"},
        {File("{}"), "file.walls: not a list"},
        {File() + "\n{}", "line 5, column 1: not a scene file"},
        // A member the scene knows given twice: which one counts would be a
        // guess, and each would start its part over.
        {File("[]", "[]", "null", ",\n\"walls\": []"), "line 5, column 10: \"walls\" is given twice"},
        {File("[]", "[]", "null", ", \"format\": \"Ondrel scene\""), "\"format\" is given twice"},
        {File("[{\"y\": 1, \"x\": 0, \"x\": 5, \"length\": 1, \"material\": \"wood\", \"thickness\": 1}]"),
         "line 2, column 34: \"x\" is given twice"},
        {File("[]", "[]", "{\"x\": 1, \"y\": 2, \"y\": {}}"), "\"y\" is given twice"},
        {"{\"format\": \"Ondrel scene\", \"version\": 1, \"grid\": {\"width\": 192, \"height\": "
         "116}, \"walls\": [], \"sources\": [], \"listener\": \"\xff\"}",
         "line 1, column 122: not a scene file"},
    };
    LoadDemoScene();
    // The demo scene is loaded so that there is something to lose: against an empty scene, a
    // refused file that cleared everything would go unnoticed.
    const SceneContent before = CaptureSceneContent();
    for (const Case& c : cases) {
        // Content and error are new for each case, so a reason left by the case before can't
        // satisfy the search.
        SceneContent content;
        std::string error;
        EXPECT_FALSE(ParseSceneFile(c.text, kRanges, content, error)) << c.fault;
        EXPECT_NE(error.find(c.fault), std::string::npos) << "got: " << error;
        // The reason has to stay on one line even when the faulty text itself contains line
        // breaks.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    ExpectSameScene(before, CaptureSceneContent());
}

// Files of version 1 kept the controls as hundredths of their sliders' ranges
// and had no probes: they open as they did.
TEST_F(SceneFile, AVersion1FilesPositionsReadAsTheSettingsTheyStoodFor) {
    SceneContent content;
    std::string error;
    ASSERT_TRUE(ParseSceneFile(File("[]", "[]", "null",
                                    ", \"controls\": {\"temperature\": 54, \"humidity\": 70, "
                                    "\"speedBoost\": 12, \"volume\": 100}"),
                               kRanges, content, error))
        << error;
    ASSERT_TRUE(content.controls.has_value());
    // Position 54 stands for 54 hundredths of the range from -20 to 50: -20 + 70 * 0.54 = 17.8. In
    // the same way a speed boost of 12 gives 30 * 0.12 = 3.6.
    EXPECT_DOUBLE_EQ(content.controls->temperature, -20.0 + 70.0 * 0.54);
    EXPECT_DOUBLE_EQ(content.controls->humidity, 0.7);
    EXPECT_DOUBLE_EQ(content.controls->speedBoost, 3.6);
    EXPECT_EQ(content.controls->volume, 1.0);
    for (const Probe& p : content.probes) EXPECT_FALSE(p.present);
}

// A reading that may be stopped (an end signal while the window's thread
// reads) asks as it goes, and stops at once when told.
int stopQuestions = 0;
// The comma operator counts the question and then gives the answer. The counter is shared by both
// functions, so it must be set to 0 before each reading.
bool StopNever() { return ++stopQuestions, false; }
bool StopNow() { return ++stopQuestions, true; }

TEST_F(SceneFile, AReadingStopsWhenToldAndAsksAsItGoes) {
    // The list alone is 200000 zeros, 199999 commas and two brackets, 400001 bytes. It sits in a
    // member the scene doesn't know, which is still read through to its end.
    const std::string text = File("[]", "[]", "null", ",\n\"extra\": " + ListOf("0", 200000));
    SceneContent content;
    std::string error;
    stopQuestions = 0;
    EXPECT_TRUE(ParseSceneFile(text, kRanges, content, error, StopNever)) << error;
    // The division drops the remainder: there is one question for each full
    // kSceneReadStopCheckBytes, and none for the rest at the end.
    EXPECT_EQ(stopQuestions, int(text.size() / kSceneReadStopCheckBytes));
    stopQuestions = 0;
    EXPECT_FALSE(ParseSceneFile(text, kRanges, content, error, StopNow));
    EXPECT_EQ(error, "the reading was stopped");
    // The first yes ends the reading, with no second question.
    EXPECT_EQ(stopQuestions, 1);
}

TEST_F(SceneFile, ValuesBeyondTheToolsRangesAreClampedAsTheToolsWouldMakeThem) {
    const std::string text =
        File("[{\"y\": 2, \"x\": 3, \"length\": 2, \"material\": \"glass\", \"thickness\": 50},"
             " {\"y\": 3, \"x\": 3, \"length\": 1, \"material\": \"wood\", \"thickness\": 0.001}]",
             "[{\"x\": 10.9, \"y\": 20.2, \"frequency\": 5, \"amplitude\": 9},"
             " {\"x\": 11, \"y\": 21, \"frequency\": 99999, \"amplitude\": 0}]",
             "{\"x\": 5.7, \"y\": 6.99}", ", \"unknown\": {\"kept\": false}");
    SceneContent content;
    std::string error;
    ASSERT_TRUE(ParseSceneFile(text, kRanges, content, error)) << error;
    EXPECT_EQ(content.grid[CellIndex(3, 2)].thickness, 3.0);
    EXPECT_EQ(content.grid[CellIndex(4, 2)].material, Glass);
    // A run of length 2 from column 3 covers 3 and 4 only.
    EXPECT_FALSE(content.grid[CellIndex(5, 2)].isWall);
    // A small positive thickness is raised to the lower limit, while 0 and 1e300 are refused in
    // the table of bad files above. Clamping is for values that make sense but lie beyond the
    // tools.
    EXPECT_EQ(content.grid[CellIndex(3, 3)].thickness, 0.05);
    ASSERT_EQ(content.sources.size(), 2u);
    // A fraction is cut off, not rounded: 10.9 becomes 10, the cell the point lies in.
    EXPECT_EQ(content.sources[0].x, 10.0);
    EXPECT_EQ(content.sources[0].y, 20.0);
    EXPECT_EQ(content.sources[0].frequency, 60.0);
    EXPECT_EQ(content.sources[0].amplitude, 1.0);
    EXPECT_EQ(content.sources[1].frequency, 1600.0);
    EXPECT_EQ(content.sources[1].amplitude, 0.05);
    EXPECT_EQ(content.listener.x, 5.0);
    EXPECT_EQ(content.listener.y, 6.0);
    EXPECT_FALSE(content.controls.has_value());
}

TEST_F(SceneFile, ALessonsWordsAndASourcesPhaseComeBackAndAreHeldToTheirBounds) {
    SceneContent lesson;
    // This content is built by hand and not captured, so the grid has to be given its full number
    // of cells before it is formatted.
    lesson.grid.assign(kCellCount, kDefaultCell);
    lesson.lesson = {"Two sources \u00e0 l'envers", "Look here.\nThen listen."};
    lesson.sources.push_back(SoundSource{40, 43, 440, 0.8, 0, 0});
    // The seventh value is the start phase in degrees. The source above leaves it out and gets 0.
    lesson.sources.push_back(SoundSource{40, 73, 440, 0.8, 0, 0, 180});
    SceneContent read;
    std::string error;
    ASSERT_TRUE(ParseSceneFile(FormatSceneFile(lesson), kRanges, read, error)) << error;
    EXPECT_EQ(read.lesson, lesson.lesson);
    ASSERT_EQ(read.sources.size(), 2u);
    EXPECT_EQ(read.sources[0].startPhaseDegrees, 0.0);
    EXPECT_EQ(read.sources[1].startPhaseDegrees, 180.0);
    // Half a cycle of the table's tone in; a silenced field starts it there again.
    ApplySceneContent(read);
    EXPECT_EQ(scene.sources[0].samplePos, 0.0);
    // One cycle at 440 Hz takes waveTableRate / 440 samples, and 180 of 360 degrees is half of
    // that.
    EXPECT_DOUBLE_EQ(scene.sources[1].samplePos, 0.5 * scene.waveTableRate / 440.0);
    StepSimulation(kFieldStep);
    SilenceField();
    EXPECT_DOUBLE_EQ(scene.sources[1].samplePos, 0.5 * scene.waveTableRate / 440.0);

    struct Case {
        std::string extra;
        std::string title, text;  // as read
        double phase = 0;
        // A null fault means the text must be accepted and match title and text; otherwise the
        // reading must fail with this reason and the other fields are not looked at.
        const char* fault = nullptr;
    };
    // The limit is in bytes and each accented letter takes two. After limit - 1 letters a, the
    // first of them would end one byte past the limit, so the cut falls before it and no half
    // character remains.
    const std::string longTitle = std::string(kMaxLessonTitleBytes - 1, 'a') + "\u00e9\u00e9";
    const Case cases[] = {
        {", \"title\": \"A\\tB\\u0001\", \"text\": \"one\\ntwo\\tthree\"", "A B ", "one\ntwo three"},
        {", \"title\": \"" + longTitle + "\"", std::string(kMaxLessonTitleBytes - 1, 'a'), ""},
        {", \"text\": \"" + std::string(kMaxLessonTextBytes + 5, 'x') + "\"", "",
         std::string(kMaxLessonTextBytes, 'x')},
        {", \"title\": 7", "", "", 0, "title: not a text"},
        {", \"text\": [\"a\"]", "", "", 0, "text: not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.substr(0, 40));
        SceneContent content;
        const bool ok = ParseSceneFile(File("[]", "[]", "null", c.extra), kRanges, content, error);
        if (c.fault != nullptr) {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(content.lesson.title, c.title);
        EXPECT_EQ(content.lesson.text, c.text);
    }
    // Phases are brought into the range from 0 up to but not including 360: -90 + 360 = 270, 720.5
    // - 2 * 360 = 0.5, and 360 itself becomes 0. These values are exact in binary, so they can be
    // compared without a tolerance.
    const std::pair<const char*, double> phases[] = {{"-90", 270.0}, {"720.5", 0.5}, {"360", 0.0}};
    for (const auto& [given, kept] : phases) {
        SceneContent content;
        ASSERT_TRUE(ParseSceneFile(
            File("[]", std::string("[{\"x\": 1, \"y\": 2, \"frequency\": 440, \"amplitude\": 1, \"phase\": ") + given + "}]"),
            kRanges, content, error))
            << error;
        EXPECT_EQ(content.sources[0].startPhaseDegrees, kept) << given;
    }
}

}  // namespace
