// Shared set-up of the display tests: a clean scene, a known canvas and a
// surface to draw on, and helpers to look for colours in it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "audio/snapshot.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "engine/program_state.h"
#include "platform/controls.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "simulation/scene.h"

// The heat-map colour the tests fill the image with, so the image is told
// apart from everything drawn over it.
inline constexpr std::uint32_t kImagePixel = 0x00203040;

// The surface's pixel for a drawing colour.
inline std::uint32_t Px(plat::Colour c) { return plat::ColourToPixel(c); }

inline int CountPixels(const plat::Surface& s, const plat::Rect& area, plat::Colour c) {
    const plat::Rect r = plat::Intersect(area, {0, 0, s.width, s.height});
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += s.At(x, y) == Px(c);
    return n;
}

// Whether p is colour c blended over bg with at least half coverage, as text
// is drawn; one step of rounding per channel is allowed.
inline bool IsTextOver(std::uint32_t p, plat::Colour c, std::uint32_t bg) {
    const std::uint32_t fg = Px(c);
    int channel[3], a = -1, widest = 0;
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        const int f = int(fg >> shift & 0xFF), b = int(bg >> shift & 0xFF), v = int(p >> shift & 0xFF);
        channel[k] = v;
        if (std::abs(f - b) > widest) {
            widest = std::abs(f - b);
            a = (v - b) * 255 / (f - b);
        }
    }
    if (widest == 0 || a < 128 || a > 255) return false;
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        const int f = int(fg >> shift & 0xFF), b = int(bg >> shift & 0xFF);
        if (std::abs(channel[k] - (f * a + b * (255 - a) + 127) / 255) > 2) return false;
    }
    return true;
}

// Smallest rectangle of the pixels in area for which is(pixel) holds, or none.
template <class Pred>
std::optional<plat::Rect> BoundsWhere(const plat::Surface& s, const plat::Rect& area, Pred is) {
    const plat::Rect r = plat::Intersect(area, {0, 0, s.width, s.height});
    std::optional<plat::Rect> b;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (!is(s.At(x, y))) continue;
            if (!b) b = plat::Rect{x, y, x + 1, y + 1};
            b->left = std::min(b->left, x);
            b->top = std::min(b->top, y);
            b->right = std::max(b->right, x + 1);
            b->bottom = std::max(b->bottom, y + 1);
        }
    return b;
}

inline constexpr plat::Rect kAll{0, 0, 1 << 20, 1 << 20};

inline std::optional<plat::Rect> BoundsOf(const plat::Surface& s, plat::Colour c,
                                          const plat::Rect& area = kAll) {
    return BoundsWhere(s, area, [p = Px(c)](std::uint32_t v) { return v == p; });
}

// Where text of colour c drawn over bg lies within area.
inline std::optional<plat::Rect> TextBounds(const plat::Surface& s, plat::Colour c,
                                            std::uint32_t bg, const plat::Rect& area = kAll) {
    return BoundsWhere(s, area, [&](std::uint32_t v) { return IsTextOver(v, c, bg); });
}

// A plain main window on the headless backend, for tests that need real
// controls or window rectangles; proc answers its messages.
inline plat::Window CreateTestMainWindow(int w, int h, plat::WindowProc proc = plat::DefWindowProc,
                                         const char* className = "DisplayTestMain") {
    plat::RegisterClass(className, proc);  // false when an earlier test registered it
    plat::RegisterControlClasses();
    return plat::CreateMainWindow(className, "display test", w, h);
}

// The three fonts of the panel, made once per test program and set into
// controlPanel; DisplayTest takes them out again after each test.
inline void UseFonts() {
    static const ControlPanel fonts = [] {
        ControlPanel p;
        CreatePanelFonts(p);
        return p;
    }();
    controlPanel.largeFont = fonts.largeFont;
    controlPanel.mediumFont = fonts.mediumFont;
    controlPanel.smallFont = fonts.smallFont;
    ASSERT_TRUE(fonts.largeFont && fonts.mediumFont && fonts.smallFont);
}

class DisplayTest : public ::testing::Test {
protected:
    // A canvas 984 x 684 pixels wide, as a 1264 x 760 client area would give.
    static constexpr plat::Rect kCanvas{264, 16, 1248, 700};

    void SetUp() override {
        ResetStateBelowApp();
        scene.pixels.assign(kCellCount, kImagePixel);
        scene.temperature = 17.8;
        canvasRect = kCanvas;
        audioReady = true;
        audioDeviceState = AudioDeviceState::Playing;
        // Progress in the future: the device responds however long a test runs.
        audioDeviceProgressMs = kDeviceResponding;
        surface.Resize(1280, 860);
        plat::FillRect(surface, {0, 0, 1280, 860}, kSentinel);
    }
    void TearDown() override { controlPanel = {}; }

    static constexpr plat::Colour kSentinel = plat::Rgb(1, 2, 3);
    static constexpr std::int64_t kDeviceResponding = std::int64_t{1} << 60;
    // A playing device that has taken nothing for a second and a half.
    static void StallDevice() { audioDeviceProgressMs = AudioClockMs() - 1500; }
    plat::Surface surface;
};
