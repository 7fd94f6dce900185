// The panel and the keyboard as a user meets them on the real main window:
// readable headings, Tab order, and held listener keys.
#include <string_view>

#include "tests/display/display_fixture.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "program_fixture.h"

namespace {

using PanelHabits = Program;

TEST_F(PanelHabits, EveryHeadingShowsWholeInTheFrameClearOfTheControls) {
    struct Case {
        std::string_view text;
        plat::Point at;
    };
    const Case headings[] = {
        {"Tool", {14, 72}},          {"Material", {14, 132}},   {"Source", {14, 192}},
        {"Freq / Amp / Thick", {14, 302}}, {"Atmosphere", {14, 352}}, {"Volume", {14, 472}},
        {"Scenes", {204, 561}},
    };
    plat::InvalidateRect(window, nullptr);
    headless::RunPending();
    const plat::Surface& frame = headless::PresentedFrame();
    const std::uint32_t panel = Px(colours::kPanelBackground);
    for (const Case& h : headings) {
        const plat::Point size = plat::MeasureText(controlPanel.mediumFont, h.text);
        const plat::Rect box{h.at.x, h.at.y, h.at.x + size.x, h.at.y + size.y};
        // Inside the panel, left of its divider, and off every control and the
        // hover band around it.
        EXPECT_LE(box.right, kPanelWidth - 1) << h.text;
        for (int id = kFirstControlId; id <= kLastControlId; ++id) {
            const plat::Rect control = plat::Inflate(ControlRect(id), 3, 3);
            EXPECT_TRUE(plat::Intersect(box, control).Empty()) << h.text << " under control " << id;
        }
        // What the frame shows there is the whole text, not a sliver of it.
        const auto ink = TextBounds(frame, colours::kHeading, panel, plat::Inflate(box, 2, 2));
        ASSERT_TRUE(ink) << h.text;
        EXPECT_GE(ink->Width(), size.x - 4) << h.text;
        EXPECT_GE(ink->Height(), 8) << h.text;
    }
}

TEST_F(PanelHabits, TabWalksThePanelInCreationOrderAndWraps) {
    const int order[] = {IDC_TOOL,        IDC_MATERIAL, IDC_FREQUENCY,  IDC_AMPLITUDE,
                         IDC_THICKNESS,   IDC_TEMPERATURE, IDC_HUMIDITY, IDC_BOOST,
                         IDC_VOLUME,      IDC_MUTE,     IDC_CLEAR,      IDC_SCENE_OPEN,
                         IDC_SCENE_ROOM,  IDC_SCENE_CORRIDOR, IDC_SCENE_DEMO, IDC_PAUSE,
                         IDC_STEP,        IDC_SILENCE};
    ASSERT_EQ(plat::GetFocus(), window);
    for (int id : order) {
        headless::KeyTap(plat::key::Tab);
        headless::RunPending();
        ASSERT_EQ(plat::GetFocus(), plat::GetDlgItem(window, id)) << id;
        // The focused control shows its ring in the presented frame.
        const plat::Rect r = ControlRect(id);
        EXPECT_GT(CountPixels(headless::PresentedFrame(), plat::Inflate(r, 1, 1),
                              plat::Rgb(122, 166, 232)),
                  0)
            << id;
    }
    headless::KeyTap(plat::key::Tab);
    headless::RunPending();
    EXPECT_EQ(plat::GetFocus(), controlPanel.toolCombo);  // wrapped

    headless::KeyDown(plat::key::Shift);
    headless::KeyTap(plat::key::Tab);
    headless::RunPending();
    EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(window, IDC_SILENCE));  // and back
    headless::KeyTap(plat::key::Tab);
    headless::RunPending();
    EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(window, IDC_STEP));
    headless::KeyUp(plat::key::Shift);
    // No scene changed and no button was pressed on the way.
    EXPECT_EQ(scene.sources.size(), 2u);
}

TEST_F(PanelHabits, AHeldListenerKeyMovesOneCellPerTickWhateverHasTheFocus) {
    // W held for 1.5 s, the key repeating every 33 ms after half a second, as a
    // keyboard's auto-repeat does. The main window sees the first press and the
    // repeats; a focused button sees them instead.
    struct Case {
        const char* focus;
        int id;  // 0: the main window
        int extra;  // the main window's immediate move on the first press
    };
    for (const Case& k : {Case{"main window", 0, 1}, Case{"Open button", IDC_SCENE_OPEN, 0}}) {
        ClearScene();
        PlaceListener({100, 100});
        plat::SetFocus(k.id == 0 ? window : plat::GetDlgItem(window, k.id));
        const std::uint64_t start = headless::Now();
        int ticks = 0;
        headless::KeyDown('W');
        for (std::uint64_t t = 500; t < 1500; t += 33)
            headless::At(start + t, [] { headless::KeyDown('W', true); });
        // A millisecond at a time, so that each step holds at most one tick.
        for (std::uint64_t t = start + 1; t <= start + 1500; ++t) {
            const int before = statusTickCount;
            headless::RunUntil(t);
            ticks += statusTickCount != before ? 1 : 0;
        }
        headless::KeyUp('W');
        headless::RunPending();
        EXPECT_EQ(100 - scene.listener.y, ticks + k.extra) << k.focus;
        EXPECT_GE(ticks, 40) << k.focus;
    }
}

}  // namespace
