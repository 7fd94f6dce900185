// The program's main window on the headless backend, started and ended as the
// entry does, with the audio thread on the virtual device.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/main_window.h"
#include "app/program.h"
#include "audio/snapshot.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "platform/controls.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/headless/virtual_audio.h"
#include "platform/window.h"
#include "simulation/editing.h"
#include "simulation/scene.h"
#include "simulation/scenes.h"
#include "simulation/solver.h"

namespace headless = plat::headless;

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetScreenSize(screenSize.x, screenSize.y);
        headless::SetDisplayScale(displayScale);
        headless::OfferAccessibility(accessibility);
        headless::LendImageRows(imageRows);
        plat::virtual_audio::Reset();
        ASSERT_TRUE(StartProgram());
        window = mainWindow;
        StartPlayer();
    }

    void TearDown() override {
        StopPlayer();
        StopProgram();
    }

    // The virtual device plays only what is taken from it, and a device that
    // takes nothing for a second is said not to respond. The player takes a
    // block's worth every block, as a sound card would, so the canvas shows
    // what it shows with a working device however long a test runs.
    void StartPlayer() {
        playing = true;
        player = std::thread([this] {
            while (playing.load()) {
                plat::virtual_audio::TakeFrames(1024);
                std::this_thread::sleep_for(std::chrono::milliseconds(21));
            }
        });
    }
    void StopPlayer() {
        playing = false;
        if (player.joinable()) player.join();
    }
    std::atomic<bool> playing{false};
    std::thread player;

    // The centre pixel of a grid cell on the 1280 x 860 window's canvas.
    static plat::Point CellPoint(int cx, int cy) {
        const double w = canvasRect.right - canvasRect.left;
        const double h = canvasRect.bottom - canvasRect.top;
        return {canvasRect.left + static_cast<int>((cx + 0.5) * w / kGridWidth),
                canvasRect.top + static_cast<int>((cy + 0.5) * h / kGridHeight)};
    }

    // A control's rectangle in the main window's client coordinates.
    static plat::Rect ControlRect(int id) {
        const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(mainWindow, id));
        const plat::Point o = plat::ClientToScreen(mainWindow, {0, 0});
        return {r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
    }

    static plat::Point ControlCentre(int id) {
        const plat::Rect r = ControlRect(id);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // A key pressed with Control (and Shift), as typed, and what it brings about.
    static void CtrlKey(int key, bool shift = false) {
        headless::KeyDown(plat::key::Control);
        if (shift) headless::KeyDown(plat::key::Shift);
        headless::KeyTap(key);
        if (shift) headless::KeyUp(plat::key::Shift);
        headless::KeyUp(plat::key::Control);
        headless::RunPending();
    }

    static void Press(plat::Point p) { headless::MouseDown(headless::Button::Left, p.x, p.y); }
    static void Move(plat::Point p) { headless::MouseMove(p.x, p.y); }
    static void Release(plat::Point p) { headless::MouseUp(headless::Button::Left, p.x, p.y); }

    static void SelectTool(Tool tool) {
        plat::ComboSetSelection(controlPanel.toolCombo, static_cast<int>(tool));
    }

    static int WallCount() {
        int count = 0;
        for (const Cell& c : scene.grid) count += c.isWall ? 1 : 0;
        return count;
    }

    static bool IsWall(int x, int y) { return scene.grid[CellIndex(x, y)].isWall; }

    // Runs what is pending now and gives the area its paint covered, which is
    // what was invalidated since the last paint (that paint draws nothing).
    static plat::Rect PendingPaintArea() {
        static plat::Rect clip;
        clip = {};
        const plat::WindowProc previous = plat::SetWindowProc(
            mainWindow, [](plat::Window w, const plat::Message& m) -> std::intptr_t {
                if (m.kind != plat::MsgKind::Paint) return MainWndProc(w, m);
                clip = plat::BeginPaint(w).clip;
                plat::EndPaint(w);
                return 0;
            });
        headless::RunPending();
        plat::SetWindowProc(mainWindow, previous);
        return clip;
    }

    plat::Window window = nullptr;
    plat::Point screenSize{};  // the usable screen area the window opens on; 0 x 0: no limit
    double displayScale = 1;   // the display's scale the window opens at
    bool accessibility = false;  // an accessibility interface is there to be started
    bool imageRows = false;      // the backend lends image rows (image_rows.h)
};
