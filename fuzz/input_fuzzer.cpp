// Drives the real main window on the headless backend with input decoded from
// the fuzzer's bytes (pointer, buttons, context menus, keys, controls, scene
// buttons, resizes, timer ticks, a close), macro steps (a built-in scene,
// sources added in a pattern up to the scene's limit and beyond, runs of
// ticks, a key held for a while) and the virtual audio device beside the real
// audio thread (faults, frames taken at uneven rates), and after every step
// checks what must hold between two messages. The audio thread runs in
// virtual time, so an input runs at the speed of the code.
//
// Step codes, keys and buttons are appended to their tables, never renumbered:
// an input whose choices are below the counts it was made with keeps its
// meaning.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

#include "app/canvas_mouse.h"
#include "app/field_keys.h"
#include "app/main_window.h"
#include "app/program.h"
#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "device_input.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "fuzz_input.h"
#include "platform/controls.h"
#include "platform/headless/headless.h"
#include "platform/headless/virtual_audio.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "simulation/editing.h"
#include "simulation/scene.h"
#include "simulation/solver.h"

namespace {

namespace headless = plat::headless;

// Long enough for the seeds of several hundred steps.
constexpr int kMaxSteps = 1000;

double waveTablePeak = 0;  // largest |value| of the waveform table

// The largest magnitude a step may leave in a cell: the clamp bounds every
// value at 3, the border ring's included, and then each source adds its
// injection after the clamp, in full to its own cell and a share of it to each
// of the four neighbours. The sources are those of the last step, which the audio
// snapshot carries (edits since then do not touch the field), in the
// atmosphere of that step.
void FieldBounds(const std::vector<SoundSource>& sources, std::vector<double>& bound) {
    bound.assign(kCellCount, kFieldLimit);
    const double c2 =
        StepWaveSpeed(scene.temperature, scene.humidity, scene.speedBoost, kFieldStep).courantSquared;
    for (const SoundSource& s : sources) {
        const int cx = std::clamp(static_cast<int>(s.x), 1, kGridWidth - 2);
        const int cy = std::clamp(static_cast<int>(s.y), 1, kGridHeight - 2);
        const int k = CellIndex(cx, cy);
        const double a = waveTablePeak * std::fabs(SourceInjection(s.frequency, s.amplitude, kFieldStep, c2));
        bound[k] += a;
        for (int n : {k + 1, k - 1, k + kGridWidth, k - kGridWidth})
            bound[n] += kInjectionNeighbourShare * a;
    }
}

bool InGrid(double x, double y) {
    return x >= 0 && x <= kGridWidth - 1 && y >= 0 && y <= kGridHeight - 1;
}

void CheckInvariants(int step) {
    // No handler may return with either lock held.
    if (!sceneLock.try_lock()) Violation("sceneLock held between messages", step);
    sceneLock.unlock();
    if (!audioLock.try_lock()) Violation("audioLock held between messages", step);
    std::vector<SoundSource> stepSources;
    {
        std::lock_guard lock(audioLock, std::adopt_lock);
        if (audioSnapshot.gains.size() != audioSnapshot.sources.size())
            Violation("snapshot gains and sources differ in length", step);
        stepSources = audioSnapshot.sources;
    }

    for (const std::vector<double>* field : {&scene.prevField, &scene.curField, &scene.nextField}) {
        if (field->size() != static_cast<std::size_t>(kCellCount)) Violation("field resized", step);
        for (double v : *field)
            if (!std::isfinite(v)) Violation("field value not finite", step);
    }
    static std::vector<double> bound;
    FieldBounds(stepSources, bound);
    for (int y = 1; y < kGridHeight - 1; ++y) {
        for (int x = 1; x < kGridWidth - 1; ++x) {
            const int i = CellIndex(x, y);
            if (std::fabs(scene.curField[i]) > bound[i] + 1e-9)
                Violation("interior field value out of bounds", step);
        }
    }

    if (scene.listener.present && !InGrid(scene.listener.x, scene.listener.y))
        Violation("listener outside the grid", step);
    for (const SoundSource& s : scene.sources)
        if (!InGrid(s.x, s.y)) Violation("source outside the grid", step);

    if (interaction.buttonDown != interaction.dragInCanvas)
        Violation("drag flags out of step", step);

    // A window with a client area shows a frame of that size (a minimised one
    // shows none, so its last frame stays as it was).
    const plat::Rect client =
        plat::IsWindow(mainWindow) ? plat::GetClientRect(mainWindow) : plat::Rect{};
    if (!client.Empty()) {
        const plat::Surface& frame = headless::PresentedFrame();
        if (frame.width != client.right - client.left || frame.height != client.bottom - client.top)
            Violation("presented frame differs from the client size", step);
    }

    CheckAudio(step);
}

// A point in the main window's client coordinates: over the canvas, the panel's
// controls, the status bar, or anywhere (outside the window included).
plat::Point PickPoint(Bytes& in) {
    const plat::Rect client = plat::GetClientRect(mainWindow);
    const int area = in.Below(4);
    const int u = in.Word(), v = in.Word();
    auto within = [](int lo, int hi, int value) {
        return hi > lo ? lo + value % (hi - lo) : lo;
    };
    switch (area) {
        case 0:  // canvas
            return {within(canvasRect.left, canvasRect.right, u),
                    within(canvasRect.top, canvasRect.bottom, v)};
        case 1:  // side panel, where the controls are
            return {within(0, kPanelWidth, u), within(0, 640, v)};
        case 2:  // status bar
            return {within(0, client.right, u), within(statusRect.top, statusRect.bottom, v)};
        default:  // anywhere, a little beyond the window too
            return {static_cast<std::int16_t>(u) % 1500, static_cast<std::int16_t>(v) % 1100};
    }
}

constexpr int kKeys[] = {'W', 'A', 'S', 'D', 'W', 'A', 'S', 'D',
                         plat::key::Up, plat::key::Down, plat::key::Left, plat::key::Right,
                         plat::key::Enter, plat::key::Escape, plat::key::Space, plat::key::Tab,
                         plat::key::Home, plat::key::End, plat::key::PageUp, plat::key::PageDown,
                         plat::key::F4, plat::key::Alt, plat::key::Shift, plat::key::Control,
                         'K', '1', plat::key::Backspace, plat::key::Delete,
                         kPauseKey, kStepKey, kSilenceKey};
constexpr int kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

plat::Window Slider(int which) {
    plat::Window sliders[] = {controlPanel.frequencySlider, controlPanel.amplitudeSlider,
                              controlPanel.thicknessSlider, controlPanel.temperatureSlider,
                              controlPanel.humiditySlider,  controlPanel.boostSlider,
                              controlPanel.volumeSlider};
    return sliders[which % 7];
}

constexpr int kSceneButtons[] = {IDC_CLEAR, IDC_SCENE_OPEN, IDC_SCENE_ROOM, IDC_SCENE_CORRIDOR,
                                 IDC_SCENE_DEMO, IDC_MUTE, IDC_PAUSE, IDC_STEP, IDC_SILENCE};
constexpr int kSceneButtonCount = sizeof(kSceneButtons) / sizeof(kSceneButtons[0]);

void ClickControl(int id) {
    plat::Window w = plat::GetDlgItem(mainWindow, id);
    if (w == nullptr) return;
    const plat::Rect r = plat::GetWindowRect(w);
    const plat::Point origin = plat::ClientToScreen(mainWindow, {0, 0});
    headless::Click((r.left + r.right) / 2 - origin.x, (r.top + r.bottom) / 2 - origin.y);
}

// How an open context menu is answered, scheduled on the virtual clock so that
// the menu's own loop meets it (ticks and paints run until then).
void ScheduleMenuAnswer(Bytes& in, plat::Point clicked) {
    const std::uint64_t at = headless::Now() + 1 + static_cast<std::uint64_t>(in.Below(16)) * 20;
    const int kind = in.Below(6);
    const int n = in.Below(12);
    const int heldKey = kKeys[in.Below(8)];
    headless::At(at, [kind, n, heldKey, clicked] {
        switch (kind) {
            case 0: headless::KeyTap(plat::key::Escape); break;
            case 1:  // walk down to an entry and take it
                for (int i = 0; i <= n; ++i) headless::KeyTap(plat::key::Down);
                headless::KeyTap(plat::key::Enter);
                break;
            case 2: headless::Click(clicked.x + 10, clicked.y + 4 + n * 24); break;
            case 3: headless::Click(clicked.x - 30, clicked.y - 30); break;  // outside
            case 4:  // a listener key held while the menu is open, then a choice
                headless::KeyDown(heldKey);
                headless::KeyTap(plat::key::End);
                headless::KeyTap(plat::key::Enter);
                headless::KeyUp(heldKey);
                break;
            default: headless::Close(); break;  // the window closed under the menu
        }
    });
    // Whatever the answer did, the menu is gone by this time.
    headless::At(at + 400, [] { headless::KeyTap(plat::key::Escape); });
}

// The canvas point over the middle of grid cell (x, y), wrapped into the grid.
plat::Point CellPoint(int x, int y) {
    x = ((x % kGridWidth) + kGridWidth) % kGridWidth;
    y = ((y % kGridHeight) + kGridHeight) % kGridHeight;
    const int w = canvasRect.right - canvasRect.left, h = canvasRect.bottom - canvasRect.top;
    return {canvasRect.left + (2 * x + 1) * w / (2 * kGridWidth),
            canvasRect.top + (2 * y + 1) * h / (2 * kGridHeight)};
}

// How many sources a pattern adds: a few, or enough to fill the scene to its
// limit and beyond.
int PatternSourceCount(Bytes& in) {
    constexpr int kCounts[] = {64, 256, 1024, 2047, 2048, 2049, 2100};
    constexpr int kCount = sizeof(kCounts) / sizeof(kCounts[0]);
    const int pick = in.Below(16 + kCount);
    return pick < 16 ? 1 + pick : kCounts[pick - 16];
}

// k sources clicked with the Sound source tool: in rows of a spacing, all on
// one cell, along a diagonal, or scattered by a small generator.
void AddSourcesInPattern(Bytes& in) {
    const int k = PatternSourceCount(in);
    const int pattern = in.Below(4);
    const int spacing = 1 + in.Below(8);
    const int x0 = in.Byte(), y0 = in.Byte();
    std::uint32_t seed = static_cast<std::uint32_t>(in.Word()) | 1u;
    plat::ComboSetSelection(controlPanel.toolCombo, static_cast<int>(Tool::SoundSource));
    const int perRow = std::max(1, kGridWidth / spacing);
    for (int i = 0; i < k; ++i) {
        plat::Point p;
        switch (pattern) {
            case 0: p = CellPoint(x0 + (i % perRow) * spacing, y0 + (i / perRow) * spacing); break;
            case 1: p = CellPoint(x0, y0); break;
            case 2: p = CellPoint(x0 + i * spacing, y0 + i); break;
            default:
                seed = seed * 1664525u + 1013904223u;
                p = CellPoint(static_cast<int>(seed >> 8) % kGridWidth,
                              static_cast<int>(seed >> 20) % kGridHeight);
                break;
        }
        headless::Click(p.x, p.y);
    }
}

// Timer ticks, one at a time, the device playing each one's audio when asked.
void RunTicks(int ticks, bool playAlong, int step, const std::function<void()>& eachTick = {}) {
    for (int i = 0; i < ticks && plat::IsWindow(mainWindow); ++i) {
        if (eachTick) eachTick();
        headless::RunUntil(headless::Now() + kTimerIntervalMs);
        TimePasses(kTimerIntervalMs, step);
        if (playAlong) PlayAlong(kTimerIntervalMs, step);
    }
}

constexpr int kStepKinds = 23;

bool Step(Bytes& in, int step, int& op) {
    op = in.Below(kStepKinds);
    switch (op) {
        case 0: case 1: {
            const plat::Point p = PickPoint(in);
            headless::MouseMove(p.x, p.y);
            break;
        }
        case 2: {
            const plat::Point p = PickPoint(in);
            headless::MouseDown(headless::Button::Left, p.x, p.y);
            break;
        }
        case 3: {
            const plat::Point p = PickPoint(in);
            headless::MouseUp(headless::Button::Left, p.x, p.y);
            break;
        }
        case 4: {  // a drag of a few movements
            const plat::Point a = PickPoint(in);
            const plat::Point b = PickPoint(in);
            headless::MouseDown(headless::Button::Left, a.x, a.y);
            for (int i = 1; i <= 4; ++i)
                headless::MouseMove(a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4);
            if (in.Below(4) != 0) headless::MouseUp(headless::Button::Left, b.x, b.y);
            break;
        }
        case 5: {
            const plat::Point p = PickPoint(in);
            ScheduleMenuAnswer(in, p);
            headless::MouseDown(headless::Button::Right, p.x, p.y);
            headless::MouseUp(headless::Button::Right, p.x, p.y);
            break;
        }
        case 6: headless::KeyDown(kKeys[in.Below(kKeyCount)], in.Below(4) == 0); break;
        case 7: headless::KeyUp(kKeys[in.Below(kKeyCount)]); break;
        case 8: headless::KeyTap(kKeys[in.Below(kKeyCount)]); break;
        case 9: {  // control changes straight through the layer
            const int which = in.Below(4);
            const int value = in.Byte();
            if (which == 0) plat::ComboSetSelection(controlPanel.toolCombo, value % 7 - 1);
            if (which == 1) plat::ComboSetSelection(controlPanel.materialCombo, value % 5 - 1);
            if (which >= 2) plat::TrackbarSetPos(Slider(in.Byte()), value % 121 - 10);
            break;
        }
        case 10: ClickControl(kSceneButtons[in.Below(kSceneButtonCount)]); break;
        case 11: {
            const int kind = in.Below(4);
            const int w = kind == 0 ? 0 : in.Word() % 1600;
            const int h = kind == 0 ? 0 : in.Word() % 1100;
            headless::Resize(w, h);
            break;
        }
        case 12: case 13: {
            const std::uint64_t ms = 1 + static_cast<std::uint64_t>(in.Below(8)) * kTimerIntervalMs;
            headless::RunUntil(headless::Now() + ms);
            TimePasses(ms, step);
            break;
        }
        case 14: {
            const int kind = in.Below(4);
            const plat::Point p = PickPoint(in);
            if (kind == 0) headless::Wheel(p.x, p.y, in.Below(2) ? 1 : -1);
            if (kind == 1) headless::Char(static_cast<std::uint32_t>(in.Byte()));
            if (kind == 2) headless::MouseLeave();
            if (kind == 3) headless::FocusLoss();
            break;
        }
        case 15:
            if (in.Below(8) == 0) {
                headless::Close();
                headless::RunPending();
                return false;
            }
            headless::RunUntil(headless::Now() + kTimerIntervalMs);
            TimePasses(kTimerIntervalMs, step);
            break;
        case 16: case 17: DeviceStep(in, step); break;
        case 18: {  // ticks with the device playing what they last
            const std::uint64_t ms = 1 + static_cast<std::uint64_t>(in.Below(8)) * kTimerIntervalMs;
            headless::RunUntil(headless::Now() + ms);
            TimePasses(ms, step);
            PlayAlong(ms, step);
            break;
        }
        // Macro steps: what a person does over many messages, in a few bytes.
        case 19: ClickControl(kSceneButtons[in.Below(5)]); break;  // a built-in scene
        case 20: AddSourcesInPattern(in); break;
        case 21: {  // up to about 8.5 s of ticks
            const int ticks = 1 + in.Byte();
            RunTicks(ticks, in.Below(2) == 0, step);
            break;
        }
        default: {  // a key held for a number of ticks, repeating or not
            const int key = kKeys[in.Below(kKeyCount)];
            const int ticks = 1 + in.Below(64);
            const bool repeats = in.Below(2) == 0;
            const bool playAlong = in.Below(2) == 0;
            headless::KeyDown(key);
            RunTicks(ticks, playAlong, step, [&] {
                if (repeats) headless::KeyDown(key, true);
            });
            headless::KeyUp(key);
            break;
        }
    }
    headless::RunPending();
    return plat::IsWindow(mainWindow);
}

void StartFuzzedProgram(Bytes& in) {
    headless::Reset();
    // As the SDL backend does, the window lends the layer the memory it shows,
    // which spares a copy of every frame; a setup bit keeps the copy.
    const bool ownFrame = in.Peek() >= kSetupByte && (in.Peek() & kSetupOwnFrame) != 0;
    headless::LendFrameMemory(!ownFrame);
    PrepareDevice(in);
    if (!StartProgram()) {
        std::fprintf(stderr, "the main window did not open\n");
        std::abort();
    }
    AwaitAudioStart(0);
}

// With ONDREL_FUZZ_TRACE set, one line per step: what a reproducer did.
bool trace = false;

void Trace(int step, int op) {
    int walls = 0;
    for (const Cell& c : scene.grid) walls += c.isWall ? 1 : 0;
    std::fprintf(stderr,
                 "step %d op %d t=%llu tool=%d sources=%zu listener=%d(%g,%g) walls=%d "
                 "canvas={%d,%d,%d,%d} drag=%d muted=%d open=%d",
                 step, op, static_cast<unsigned long long>(headless::Now()),
                 static_cast<int>(SelectedTool()), scene.sources.size(),
                 scene.listener.present ? 1 : 0, scene.listener.x, scene.listener.y, walls,
                 canvasRect.left, canvasRect.top, canvasRect.right, canvasRect.bottom,
                 interaction.buttonDown ? 1 : 0, muted.load() ? 1 : 0,
                 plat::IsWindow(mainWindow) ? 1 : 0);
    TraceDevice();
    std::fputc('\n', stderr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    trace = std::getenv("ONDREL_FUZZ_TRACE") != nullptr;
    BuildWaveTable();
    for (float v : scene.waveTable) waveTablePeak = std::max(waveTablePeak, std::fabs(double(v)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    StartFuzzedProgram(in);
    bool open = true;
    for (int step = 0; open && step < kMaxSteps && !in.Empty(); ++step) {
        int op = 0;
        open = Step(in, step, op);
        CheckInvariants(step);
        if (trace) Trace(step, op);
    }
    PrepareTeardown();
    StopProgram();
    headless::RunPending();
    ReleaseDevice();
    return 0;
}
