// Pause, Step and Silence on the real main window, from their buttons and keys.
#include <cstring>
#include <vector>

#include "app/field_keys.h"
#include "display/listener_plot.h"
#include "display/colours.h"
#include "display/heatmap.h"
#include "engine/tick.h"
#include "program_fixture.h"
#include "tests/display/display_fixture.h"
#include "simulation/run_state.h"

namespace {

using FieldControls = Program;

struct Fields {
    std::vector<double> prev, cur, next;
};

Fields CurrentFields() { return {scene.prevField, scene.curField, scene.nextField}; }

// Bit for bit, so a negative zero or a last-digit drift counts as a change.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool SameBits(const Fields& a, const Fields& b) {
    return SameBits(a.prev, b.prev) && SameBits(a.cur, b.cur) && SameBits(a.next, b.next);
}

bool AllZero(const std::vector<double>& v) {
    for (double x : v)
        if (x != 0.0) return false;
    return true;
}

void Ticks(int n) { headless::RunUntil(headless::Now() + std::uint64_t(n) * kTimerIntervalMs); }

void ClickControl(int id) {
    const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(mainWindow, id));
    const plat::Point origin = plat::ClientToScreen(mainWindow, {0, 0});
    headless::Click((r.left + r.right) / 2 - origin.x, (r.top + r.bottom) / 2 - origin.y);
    headless::RunPending();
}

std::string PauseCaption() { return plat::GetWindowText(plat::GetDlgItem(mainWindow, IDC_PAUSE)); }

// Where "Paused" shows in the status bar of the presented frame, if it does.
std::optional<plat::Rect> PausedWord() {
    headless::RunPending();
    return TextBounds(headless::PresentedFrame(), colours::kPausedText,
                      Px(colours::kStatusBackground), statusRect);
}

TEST_F(FieldControls, PauseHoldsTheFieldWhileTheListenerWalksAndTheSnapshotFollows) {
    Ticks(20);
    EXPECT_EQ(PauseCaption(), "Pause");
    EXPECT_FALSE(PausedWord());
    ClickControl(IDC_PAUSE);
    EXPECT_TRUE(fieldPaused);
    EXPECT_EQ(PauseCaption(), "Resume");
    // "Paused" in the status bar at once, just left of the output peak.
    const auto word = PausedWord();
    ASSERT_TRUE(word);
    EXPECT_GT(word->Width(), 30);
    EXPECT_LE(word->right, 1280 - 136 - 16);
    EXPECT_GT(word->left, 900);

    const Fields held = CurrentFields();
    const double samplePos = scene.sources[0].samplePos;
    const double listenerX = scene.listener.x;
    // A walks the listener, the sliders change the atmosphere and the volume,
    // and a wall painted meanwhile shows at the next tick.
    headless::KeyDown('A');
    plat::TrackbarSetPos(controlPanel.temperatureSlider, plat::TrackbarGetRangeMax(controlPanel.temperatureSlider));
    plat::TrackbarSetPos(controlPanel.volumeSlider, 40);
    PaintCell(100, 20, Tool::WallFreehand, {Concrete, 1.0});
    // Held past the repeat delay, then six ticks more.
    Ticks(int(kListenerRepeatDelayMs / kTimerIntervalMs) + 6);
    headless::KeyUp('A');
    headless::RunPending();

    EXPECT_TRUE(SameBits(CurrentFields(), held));
    EXPECT_EQ(scene.sources[0].samplePos, samplePos);
    EXPECT_LE(scene.listener.x, listenerX - 6);
    EXPECT_EQ(scene.temperature, 50.0);
    EXPECT_NEAR(volume.load(), 0.4, 1e-9);
    EXPECT_EQ(scene.pixels[CellIndex(100, 20)], kMaterials[Concrete].colour);
    {
        // The tones follow the listener: the snapshot has its new place and
        // gains, and the ears read the held field where they now are.
        std::lock_guard lock(audioLock);
        EXPECT_EQ(audioSnapshot.listenerX, scene.listener.x);
        const EarValues ears = SampleEars();
        EXPECT_EQ(audioSnapshot.earLeft, ears.earLeft);
        EXPECT_EQ(audioSnapshot.earRight, ears.earRight);
        ASSERT_EQ(audioSnapshot.gains.size(), scene.sources.size());
    }

    ClickControl(IDC_PAUSE);
    EXPECT_FALSE(fieldPaused);
    EXPECT_EQ(PauseCaption(), "Pause");
    EXPECT_FALSE(PausedWord());
    Ticks(1);
    EXPECT_FALSE(SameBits(CurrentFields(), held));
    EXPECT_GT(scene.sources[0].samplePos, samplePos);
}

// Step is one solver step of 1/30 s from the held field, paused or running,
// and leaves the field paused.
TEST_F(FieldControls, StepAdvancesExactlyOneTickAndStaysPaused) {
    for (bool pausedFirst : {true, false}) {
        SCOPED_TRACE(pausedFirst ? "paused" : "running");
        Ticks(10);
        if (pausedFirst) {
            ClickControl(IDC_PAUSE);
            Ticks(3);
        }
        const Scene before = scene;
        ClickControl(IDC_STEP);
        EXPECT_TRUE(fieldPaused);
        EXPECT_EQ(PauseCaption(), "Resume");
        const Fields stepped = CurrentFields();

        Scene after = scene;
        scene = before;
        StepSimulation(kTickStep);
        EXPECT_TRUE(SameBits(CurrentFields(), stepped));
        EXPECT_EQ(scene.sources[0].samplePos, after.sources[0].samplePos);
        scene = after;

        Ticks(4);  // held again
        EXPECT_TRUE(SameBits(CurrentFields(), stepped));
        ClickControl(IDC_PAUSE);
    }
}

TEST_F(FieldControls, SilenceZeroesTheFieldsAndKeepsTheScene) {
    Ticks(30);
    ASSERT_FALSE(AllZero(scene.curField));
    const Scene before = scene;
    ClickControl(IDC_SILENCE);
    EXPECT_FALSE(fieldPaused);
    EXPECT_TRUE(AllZero(scene.prevField) && AllZero(scene.curField) && AllZero(scene.nextField));
    ASSERT_EQ(scene.sources.size(), before.sources.size());
    for (std::size_t i = 0; i < scene.sources.size(); ++i) {
        EXPECT_EQ(scene.sources[i].x, before.sources[i].x);
        EXPECT_EQ(scene.sources[i].frequency, before.sources[i].frequency);
        EXPECT_EQ(scene.sources[i].amplitude, before.sources[i].amplitude);
        EXPECT_EQ(scene.sources[i].samplePos, 0.0);
        EXPECT_EQ(scene.sources[i].phase, 0.0);
    }
    EXPECT_EQ(scene.listener.x, before.listener.x);
    EXPECT_EQ(scene.listener.present, before.listener.present);
    EXPECT_TRUE(std::memcmp(scene.grid.data(), before.grid.data(),
                            scene.grid.size() * sizeof(Cell)) == 0);
    // The canvas shows the quiet field at once: walls and the ramp's darkest air.
    for (int i = 0; i < kCellCount; ++i) {
        if (scene.grid[std::size_t(i)].isWall) continue;
        ASSERT_EQ(scene.pixels[std::size_t(i)], scene.pixels[std::size_t(CellIndex(96, 100))]) << i;
    }

    // From there the field runs as a freshly loaded Demo scene does.
    Ticks(1);
    const Fields silenced = CurrentFields();
    LoadDemoScene();
    {
        std::lock_guard lock(sceneLock);
        SimulationTick({17.8, 0.7, 3.6, 0.92, {}});
    }
    EXPECT_TRUE(SameBits(CurrentFields(), silenced));

    // Silence while paused leaves it paused, with the ears at rest.
    ClickControl(IDC_PAUSE);
    ClickControl(IDC_SILENCE);
    Ticks(2);
    EXPECT_TRUE(fieldPaused);
    EXPECT_TRUE(AllZero(scene.curField));
    std::lock_guard lock(audioLock);
    EXPECT_EQ(audioSnapshot.earLeft, 0.0);
    EXPECT_EQ(audioSnapshot.earRight, 0.0);
}

// F5, F6 and F7 act whichever window has the focus, and no control takes them
// for its own.
TEST_F(FieldControls, FieldKeysWorkFromAnyFocus) {
    const plat::Window focusable[] = {
        window,
        controlPanel.toolCombo,
        controlPanel.materialCombo,
        controlPanel.frequencySlider,
        controlPanel.volumeSlider,
        controlPanel.muteCheckBox,
        plat::GetDlgItem(window, IDC_CLEAR),
        plat::GetDlgItem(window, IDC_SCENE_OPEN),
        plat::GetDlgItem(window, IDC_PAUSE),
        plat::GetDlgItem(window, IDC_STEP),
        plat::GetDlgItem(window, IDC_SILENCE),
    };
    for (plat::Window w : focusable) {
        SCOPED_TRACE(std::string(plat::GetClassName(w)) + " " + std::to_string(plat::GetControlId(w)));
        const int selection = plat::ComboGetSelection(controlPanel.toolCombo);
        const int volumePos = plat::TrackbarGetPos(controlPanel.volumeSlider);
        const std::size_t sources = scene.sources.size();
        Ticks(2);
        plat::SetFocus(w);

        headless::KeyTap(kPauseKey);
        headless::RunPending();
        EXPECT_TRUE(fieldPaused);
        EXPECT_EQ(PauseCaption(), "Resume");

        const double samplePos = scene.sources[0].samplePos;
        headless::KeyTap(kStepKey);
        headless::RunPending();
        EXPECT_GT(scene.sources[0].samplePos, samplePos);
        const double stepped = scene.sources[0].samplePos;
        Ticks(2);
        EXPECT_EQ(scene.sources[0].samplePos, stepped);

        headless::KeyTap(kSilenceKey);
        headless::RunPending();
        EXPECT_EQ(scene.sources[0].samplePos, 0.0);
        EXPECT_TRUE(AllZero(scene.curField));

        headless::KeyTap(kPauseKey);
        headless::RunPending();
        EXPECT_FALSE(fieldPaused);

        EXPECT_EQ(plat::GetFocus(), w);
        EXPECT_EQ(plat::ComboGetSelection(controlPanel.toolCombo), selection);
        EXPECT_EQ(plat::TrackbarGetPos(controlPanel.volumeSlider), volumePos);
        EXPECT_EQ(scene.sources.size(), sources);  // no scene button went off
        EXPECT_FALSE(muted.load());
    }
}

TEST_F(FieldControls, HeldPauseKeyTogglesOnceWhileHeldStepKeepsStepping) {
    headless::KeyDown(kPauseKey);
    headless::KeyDown(kPauseKey, /*repeat=*/true);
    headless::KeyDown(kPauseKey, /*repeat=*/true);
    headless::KeyUp(kPauseKey);
    headless::RunPending();
    EXPECT_TRUE(fieldPaused);

    const double start = scene.sources[0].samplePos;
    headless::KeyTap(kStepKey);
    headless::RunPending();
    const double perStep = scene.sources[0].samplePos - start;
    ASSERT_GT(perStep, 0);
    headless::KeyDown(kStepKey);
    headless::KeyDown(kStepKey, /*repeat=*/true);
    headless::KeyDown(kStepKey, /*repeat=*/true);
    headless::KeyUp(kStepKey);
    headless::RunPending();
    EXPECT_NEAR(scene.sources[0].samplePos, start + 4 * perStep, 1e-9);
    EXPECT_TRUE(fieldPaused);
}

// Below the first row of scene buttons the panel held only Demo; now the new
// buttons, the plot's heading row and its box are there, and nothing else.

// How many pixels of the presented canvas show the colour of cell (x, y).
int ShownLike(int x, int y, std::uint32_t colour) {
    const int w = canvasRect.Width(), h = canvasRect.Height();
    const plat::Rect cell{canvasRect.left + x * w / kGridWidth, canvasRect.top + y * h / kGridHeight,
                          canvasRect.left + (x + 1) * w / kGridWidth, canvasRect.top + (y + 1) * h / kGridHeight};
    return CountPixels(headless::PresentedFrame(), cell,
                       plat::Rgb(int(colour >> 16), int(colour >> 8 & 255), int(colour & 255)));
}

// The View list as a person uses it, with the field held: the canvas shows the
// same field the other way at once; set from elsewhere (a saved choice), the
// list follows.
TEST_F(FieldControls, TheViewListShowsTheHeldFieldItsOtherWayAtOnce) {
    Ticks(60);
    ClickControl(IDC_PAUSE);
    const std::vector<std::uint32_t> pressure = scene.pixels;
    const int x = 60, y = 58;  // between the first source and the block, where the waves are
    EXPECT_EQ(scene.pixels[std::size_t(CellIndex(x, y))], HeatmapPressureColour(scene.curField[std::size_t(CellIndex(x, y))]));
    EXPECT_GT(ShownLike(x, y, pressure[std::size_t(CellIndex(x, y))]), 4);

    ClickControl(IDC_VIEW);
    headless::KeyTap(plat::key::Down);
    headless::KeyTap(plat::key::Enter);
    headless::RunPending();
    EXPECT_EQ(heatmapView, HeatmapView::Classic);
    EXPECT_TRUE(fieldPaused);
    const std::vector<std::uint32_t> classic = scene.pixels;
    EXPECT_NE(classic, pressure);
    RenderHeatmap();
    EXPECT_EQ(scene.pixels, classic);  // the Classic image of the held field, nothing else
    EXPECT_GT(ShownLike(x, y, classic[std::size_t(CellIndex(x, y))]), 4);

    {
        std::lock_guard lock(sceneLock);
        SetHeatmapView(HeatmapView::Pressure);
    }
    EXPECT_EQ(plat::ComboGetSelection(controlPanel.viewCombo), 0);
    EXPECT_EQ(scene.pixels, pressure);
}

}  // namespace
