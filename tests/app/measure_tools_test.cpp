// The Probe and Ruler tools, Clap and Export probes on the real main window,
// as a user drives them: clicks, drags, the context menu, keys and the dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/canvas_mouse.h"
#include "display/canvas.h"
#include "display/canvas_notice.h"
#include "display/measure_overlay.h"
#include "display/measure_text.h"
#include "display/output_status.h"
#include "platform/keys.h"
#include "simulation/measurements.h"
#include "simulation/probes.h"
#include "tests/app/program_fixture.h"
#include "tests/audio/wav_reader.h"

namespace {

class MeasureTools : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        std::lock_guard lock(sceneLock);
        LoadOpenScene();
    }
    static void Ticks(int n) { headless::RunUntil(headless::Now() + std::uint64_t(n) * kTimerIntervalMs); }
    static void ClickCell(int x, int y) {
        const plat::Point p = CellPoint(x, y);
        headless::Click(p.x, p.y);
        headless::RunPending();
    }
    static CellCoord ProbeCell(int slot) {
        return {int(scene.probes[std::size_t(slot)].x), int(scene.probes[std::size_t(slot)].y)};
    }
    static bool Notice(std::string_view text) {
        const CanvasNotices n = CurrentCanvasNotices();
        for (int i = 0; i < n.count; ++i)
            if (n.items[std::size_t(i)].text == text) return true;
        return false;
    }
};

TEST_F(MeasureTools, ProbeToolPlacesPicksCarriesAndTheMenuDeletes) {
    SelectTool(Tool::Probe);
    ClickCell(60, 58);
    ClickCell(80, 30);
    ASSERT_EQ(ProbeCount(), 2);
    EXPECT_EQ(ProbeCell(0).x, 60);
    EXPECT_EQ(interaction.selectedProbe, 1);  // the one placed last
    // A click on probe 1 picks it, placing nothing.
    ClickCell(61, 59);
    EXPECT_EQ(ProbeCount(), 2);
    EXPECT_EQ(interaction.selectedProbe, 0);
    // A drag from it carries it along; Escape during one puts it back.
    Press(CellPoint(60, 58));
    Move(CellPoint(70, 70));
    headless::RunPending();
    EXPECT_EQ(ProbeCell(0).x, 70);
    Release(CellPoint(90, 70));
    headless::RunPending();
    EXPECT_EQ(ProbeCell(0).x, 90);
    Press(CellPoint(90, 70));
    Move(CellPoint(20, 20));
    headless::KeyTap(plat::key::Escape);
    Release(CellPoint(20, 20));
    headless::RunPending();
    EXPECT_EQ(ProbeCell(0).x, 90);
    EXPECT_EQ(ProbeCell(0).y, 70);
    // Two more fill the slots; a fifth is refused and the canvas says why.
    ClickCell(100, 100);
    ClickCell(120, 100);
    ClickCell(140, 100);
    EXPECT_EQ(ProbeCount(), 4);
    EXPECT_TRUE(Notice(kProbeLimitNotice));
    // The context menu of a probe's cell offers it last, by its number.
    EXPECT_EQ(ContextMenuEntries(nullptr, 0, nullptr, false, 3).back().text, "Delete probe 3");
    headless::At(headless::Now() + 100, [] {
        headless::KeyTap(plat::key::Down);
        headless::KeyTap(plat::key::Enter);
    });
    const plat::Point p = CellPoint(100, 100);
    headless::MouseDown(headless::Button::Right, p.x, p.y);
    headless::RunPending();
    EXPECT_FALSE(scene.probes[2].present);
    EXPECT_EQ(ProbeCount(), 3);
}

// The level beside each marker, readable however short the panel is: next to
// the marker, never over it, and inside the image at every corner.
TEST_F(MeasureTools, EachProbeTellsItsLevelBesideItsMarkerInsideTheImage) {
    SelectTool(Tool::Probe);
    const CellCoord corners[] = {{1, 1}, {kGridWidth - 2, 1}, {1, kGridHeight - 2}, {kGridWidth - 2, kGridHeight - 2}};
    for (const CellCoord c : corners) ClickCell(c.x, c.y);
    ASSERT_EQ(ProbeCount(), 4);
    EXPECT_EQ(ProbeLabelText(0).View(), "1");  // no level before the field has moved
    Ticks(30);  // the waves reach no corner by then: "−∞ dB"
    for (int slot = 0; slot < kMaxProbes; ++slot) {
        const std::string label(ProbeLabelText(slot).View());
        EXPECT_EQ(label, std::to_string(slot + 1) + " \u00B7 " + std::string(LevelText(ChannelLevelDb(slot)).View()));
        const plat::Rect box = ProbeLabelRect(slot);
        EXPECT_EQ(plat::Intersect(box, canvasRect), box) << label;
        const plat::Point c = CanvasMarkerCentre(corners[slot].x, corners[slot].y);
        const plat::Rect marker = plat::Inflate({c.x, c.y, c.x + 1, c.y + 1}, kProbeMarkerHalfSide, kProbeMarkerHalfSide);
        EXPECT_TRUE(plat::Intersect(box, marker).Empty()) << label;
    }
}

TEST_F(MeasureTools, RulerDragKeepsItsLineUntilTheNextDragOrEscape) {
    SelectTool(Tool::Ruler);
    Press(CellPoint(10, 10));
    Move(CellPoint(60, 60));
    headless::RunPending();
    EXPECT_FALSE(interaction.rulerShown);  // drawn from the drag while it lasts
    Release(CellPoint(60, 60));
    headless::RunPending();
    ASSERT_TRUE(interaction.rulerShown);
    EXPECT_DOUBLE_EQ(RulerCells(interaction.rulerFrom, interaction.rulerTo), 50 * std::sqrt(2.0));
    EXPECT_EQ(ProbeCount(), 0);  // it measures, it builds nothing
    EXPECT_EQ(WallCount(), 0);
    plat::SetFocus(window);
    headless::KeyTap(plat::key::Escape);
    headless::RunPending();
    EXPECT_FALSE(interaction.rulerShown);
    // By keyboard: Enter marks the start, the second the end.
    interaction.cursor = {20, 58};
    headless::KeyTap(plat::key::Enter);
    for (int i = 0; i < 3; ++i) headless::KeyTap(plat::key::Right);
    headless::KeyTap(plat::key::Enter);
    headless::RunPending();
    ASSERT_TRUE(interaction.rulerShown);
    EXPECT_EQ(RulerCells(interaction.rulerFrom, interaction.rulerTo), 3.0);
}

TEST_F(MeasureTools, ClapGoesToTheSelectedProbeOrTheListenerAndItsDecayIsTold) {
    // No probe: at the listener, from the button.
    headless::Click(ControlCentre(IDC_CLAP).x, ControlCentre(IDC_CLAP).y);
    headless::RunPending();
    ASSERT_TRUE(measurements.clap.given);
    const int listener = CellIndex(int(scene.listener.x), int(scene.listener.y));
    EXPECT_GT(measurements.clap.cur[std::size_t(listener)], 0.9 * kClapPeak);
    EXPECT_EQ(DecayText(true, ClapDecaySeconds()).View(), "Decay time (T20) \u2014");
    // The open field lets it go within seconds; the decay is then told.
    Ticks(600);
    EXPECT_FALSE(std::isnan(ClapDecaySeconds()));
    EXPECT_LT(ClapDecaySeconds(), 0.05);

    // With a probe selected, C claps there, whichever control has the focus.
    SelectTool(Tool::Probe);
    ClickCell(150, 90);
    plat::SetFocus(controlPanel.volumeSlider);
    headless::KeyTap('C');
    headless::RunPending();
    EXPECT_GT(measurements.clap.cur[CellIndex(150, 90)], 0.9 * kClapPeak);
    EXPECT_EQ(measurements.clap.cur[std::size_t(listener)], 0.0);
    EXPECT_TRUE(std::isnan(ClapDecaySeconds()));

    // With neither, nothing is clapped and the canvas says why.
    {
        std::lock_guard lock(sceneLock);
        ClearScene();
    }
    headless::KeyTap('C');
    headless::RunPending();
    EXPECT_FALSE(measurements.clap.given);
    EXPECT_TRUE(Notice(kNowhereToClapNotice));
}

// The exported file as Python's csv module reads it: every value the same
// double as the history's, bit for bit.
std::vector<double> ReadBackInPython(const std::string& csv, const std::string& values) {
#ifdef ONDREL_PYTHON
    const std::string command = std::string(ONDREL_PYTHON) + " \"" + ONDREL_TEST_SCRIPT + "\" \"" +
                                csv + "\" \"" + values + "\"";
    if (std::system(command.c_str()) != 0) return {};
    const std::vector<unsigned char> bytes = ReadFileBytes(values);
    std::vector<double> out(bytes.size() / sizeof(double));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(double));
    return out;
#else
    (void)csv;
    (void)values;
    return {};
#endif
}

TEST_F(MeasureTools, ExportWritesTheLastMinuteAsCsvThatReadsBackExactly) {
    SelectTool(Tool::Probe);
    ClickCell(68, 58);
    ClickCell(48, 78);
    Ticks(40);
    ScratchFolder folder;
    const std::string path = folder.File("probes.csv");
    headless::AnswerSaveDialog(path);
    plat::SetFocus(controlPanel.frequencySlider);
    CtrlKey('P', true);
    ASSERT_EQ(headless::DialogsAsked().size(), 1u);
    EXPECT_EQ(headless::DialogsAsked()[0].extension, "csv");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(StatusOutputText(), "Saved probes.csv");

    // What the file holds, against the history taken at the same moment:
    // the export is what there was when asked for.
    std::lock_guard lock(sceneLock);
    const MeasureHistory& h = measurements.history;
    const int rows = HistoryLength(h);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string csv = text.str();
    EXPECT_TRUE(csv.starts_with("# time_s is the field's own time: the waves are shown 784 times "
                                "slower than sound (real seconds = time_s / 784)\r\n"
                                "time_s,p1,p2,p3,p4,left,right\r\n"));
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), rows + 2);
    const std::vector<double> values = ReadBackInPython(path, folder.File("values.bin"));
#ifdef ONDREL_PYTHON
    ASSERT_EQ(values.size(), std::size_t(rows) * 7);
    for (int r = 0; r < rows; ++r) {
        const int age = rows - 1 - r;
        const double* row = &values[std::size_t(r) * 7];
        ASSERT_EQ(row[0], HistoryTime(h, age)) << r;
        for (int channel = 0; channel < kMeasureChannels; ++channel) {
            const double v = HistoryValue(h, channel, age);
            if (std::isnan(v))
                EXPECT_TRUE(std::isnan(row[1 + channel])) << r << ' ' << channel;
            else
                EXPECT_EQ(row[1 + channel], v) << r << ' ' << channel;
        }
    }
    // Probes 1 and 2 were placed, 3 and 4 are empty columns.
    EXPECT_FALSE(std::isnan(values[values.size() - 7 + 2]));
    EXPECT_TRUE(std::isnan(values[values.size() - 7 + 3]));
#endif
}

}  // namespace
