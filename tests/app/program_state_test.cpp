// ResetProgramState brings every folder's record back to the program's start,
// so a second start in one process (the tests' own, the fuzzer's) begins as the
// first: nothing of the last run, no handle of a window since freed.
#include <gtest/gtest.h>

#include "app/program_state.h"
#include "app/state.h"
#include "audio/state.h"
#include "display/state.h"
#include "simulation/state.h"

namespace {

// Puts test values into the four global records, simulationState, audioState, displayState and
// appState, calls ResetProgramState, and checks the same fields again. The two helpers supply
// window handles and a window procedure without opening a window. A field added to a record is
// covered here only once it is both set before the second reset and checked after it.
plat::Window FakeWindow(std::uintptr_t n) { return reinterpret_cast<plat::Window>(n); }

std::intptr_t SomeProc(plat::Window, const plat::Message&) { return 0; }

TEST(ProgramState, ResetBringsEveryRecordBackToTheStart) {
    // The records are globals, so this clears whatever earlier code in the process left in them.
    ResetProgramState();

    simulationState.scene.listener = {3, 4, true};
    simulationState.scene.sources.push_back({1, 2, 440, 0.5, 0, 0});
    simulationState.fieldPaused = true;
    simulationState.phaseResetPending = true;
    audioState.volume = 0.1;
    audioState.muted = true;
    audioState.audioDeviceState = AudioDeviceState::NoDevice;
    audioState.audioDeviceProgressMs = 1234;
    audioState.pendingSnapshot.sources.push_back({1, 2, 440, 0.5, 0, 0});
    audioState.outputLevels.written = 7;
    // Made from a nonzero number, as are the other fake handles, so the nullptr checks below can
    // tell a cleared handle from a leftover one.
    displayState.mainWindow = FakeWindow(8);
    displayState.canvasRect = {1, 2, 3, 4};
    displayState.interaction.hoveredControl = FakeWindow(16);
    displayState.controlPanel.volumeSlider = FakeWindow(24);
    displayState.listenerTrace.filled = 5;
    displayState.panelLayout.scroll = 40;
    appState.tip.keySlider = FakeWindow(32);
    appState.tip.pointerInWindow = true;
    appState.stroke.before.emplace_back(0, kDefaultCell);
    appState.stroke.touched[0] = 1;
    appState.keyFilters.push_back({FakeWindow(40), SomeProc, SomeProc});
    appState.statusTickCount = 5;
    appState.listenerKeyPresses[2].pressedMs = 99;

    ResetProgramState();

    EXPECT_FALSE(simulationState.scene.listener.present);
    EXPECT_TRUE(simulationState.scene.sources.empty());
    EXPECT_FALSE(simulationState.fieldPaused);
    EXPECT_FALSE(simulationState.phaseResetPending);
    // This proves something only while kStartVolume differs from the 0.1 set above.
    EXPECT_EQ(audioState.volume, kStartVolume);
    EXPECT_FALSE(audioState.muted);
    EXPECT_EQ(audioState.audioDeviceState, AudioDeviceState::Opening);
    EXPECT_EQ(audioState.audioDeviceProgressMs, 0);
    EXPECT_TRUE(audioState.pendingSnapshot.sources.empty());
    EXPECT_EQ(audioState.outputLevels.written, 0u);
    EXPECT_EQ(displayState.mainWindow, nullptr);
    EXPECT_EQ(displayState.canvasRect, kStartCanvasRect);
    EXPECT_EQ(displayState.interaction.hoveredControl, nullptr);
    EXPECT_EQ(displayState.controlPanel.volumeSlider, nullptr);
    EXPECT_EQ(displayState.listenerTrace.filled, 0);
    EXPECT_EQ(displayState.panelLayout.scroll, 0);
    EXPECT_EQ(appState.tip.keySlider, nullptr);
    EXPECT_FALSE(appState.tip.pointerInWindow);
    EXPECT_TRUE(appState.stroke.before.empty());
    EXPECT_EQ(appState.stroke.touched[0], 0);
    EXPECT_TRUE(appState.keyFilters.empty());
    EXPECT_EQ(appState.statusTickCount, 0);
    // The key was not changed above: a reset that merely zeroed the entry would clear pressedMs
    // from 99 to 0 but lose the 'S' that index 2 starts with, and fail here.
    EXPECT_EQ(appState.listenerKeyPresses[2].key, 'S');
    EXPECT_EQ(appState.listenerKeyPresses[2].pressedMs, 0u);
}

}  // namespace
