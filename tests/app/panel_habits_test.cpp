// The panel and the keyboard as a user meets them on the real main window:
// readable headings and value lines, Tab order, and held listener keys.
#include <string>
#include <string_view>
#include <vector>

#include "display/panel_layout.h"
#include "display/slider_tip.h"
#include "tests/display/display_fixture.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "program_fixture.h"

namespace {

using PanelHabits = Program;

TEST_F(PanelHabits, EveryHeadingAndValueLineShowsWholeInTheFrameClearOfTheControls) {
    plat::InvalidateRect(window, nullptr);
    headless::RunPending();
    const plat::Surface& frame = headless::PresentedFrame();
    const std::uint32_t panel = Px(colours::kPanelBackground);
    struct Text {
        std::string text;
        plat::Point at;
        plat::Font font;
        plat::Colour colour;
    };
    std::vector<Text> texts;
    for (int g = 0; g < kPanelGroupCount; ++g)
        if (panelLayout.headingShown[std::size_t(g)])  // a plot without room shows no heading
            texts.push_back({std::string(PanelGroupHeading(PanelGroup(g))),
                             panelLayout.headings[std::size_t(g)], controlPanel.mediumFont, colours::kHeading});
    const std::size_t firstValueLine = texts.size();
    const std::span<const PanelControl> rows = PanelControls();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != PanelControlKind::Slider) continue;
        const plat::Rect label = panelLayout.labels[i];
        texts.push_back({std::string(SliderTipTextOf(PanelControlWindow(rows[i])).View()),
                         {label.left, label.top}, controlPanel.smallFont, colours::kSliderLabel});
    }
    EXPECT_EQ(texts[firstValueLine].text, "Frequency 430 Hz \u00B7 \u03BB 0.80 m");
    EXPECT_EQ(texts[firstValueLine + 3].text, "Temperature 17.8 \u00B0C");
    for (const Text& t : texts) {
        const plat::Point size = plat::MeasureText(t.font, t.text);
        const plat::Rect box{t.at.x, t.at.y, t.at.x + size.x, t.at.y + size.y};
        // Inside the panel, left of its divider, and off every control and the
        // hover band around it.
        EXPECT_LE(box.right, kPanelWidth - 1) << t.text;
        EXPECT_LE(box.bottom, statusRect.top) << t.text;
        for (const PanelControl& row : rows) {
            const plat::Rect control = plat::Inflate(ControlRect(row.id), 3, 3);
            // A value line sits right on its slider's band, which is drawn under it.
            const plat::Rect text = t.font == controlPanel.smallFont
                                        ? plat::Rect{box.left, box.top, box.right, box.bottom - 3}
                                        : box;
            EXPECT_TRUE(plat::Intersect(text, control).Empty()) << t.text << " under control " << row.id;
        }
        // What the frame shows there is the whole text, not a sliver of it.
        const auto ink = TextBounds(frame, t.colour, panel, plat::Inflate(box, 2, 2));
        ASSERT_TRUE(ink) << t.text;
        EXPECT_GE(ink->Width(), size.x - 4) << t.text;
        EXPECT_GE(ink->Height(), 6) << t.text;
    }
}

TEST_F(PanelHabits, AValueLineFollowsItsSliderAsItMoves) {
    const plat::Window slider = controlPanel.frequencySlider;
    const plat::Rect label = panelLayout.labels[std::size_t(PanelRowIndex(IDC_FREQUENCY))];
    const std::uint32_t panel = Px(colours::kPanelBackground);
    auto inkWidth = [&] {
        headless::RunPending();
        const auto ink = TextBounds(headless::PresentedFrame(), colours::kSliderLabel, panel, label);
        return ink ? ink->Width() : 0;
    };
    const int at430 = inkWidth();
    plat::SetFocus(slider);
    headless::KeyTap(plat::key::End);  // 1600 Hz: one figure more
    headless::RunPending();
    EXPECT_EQ(std::string(SliderTipTextOf(slider).View()), "Frequency 1600 Hz \u00B7 \u03BB 0.22 m");
    EXPECT_GT(inkWidth(), at430);
    headless::KeyTap(plat::key::Home);  // 60 Hz: one fewer
    EXPECT_LT(inkWidth(), at430);
}

TEST_F(PanelHabits, TabWalksThePanelGroupByGroupAndWraps) {
    // By group: Tool, Source, Wall, Atmosphere, Output, Scenes, Field.
    const int order[] = {IDC_TOOL,        IDC_FREQUENCY, IDC_AMPLITUDE, IDC_MATERIAL,
                         IDC_THICKNESS,   IDC_TEMPERATURE, IDC_HUMIDITY, IDC_BOOST,
                         IDC_VOLUME,      IDC_MUTE,     IDC_RECORD,     IDC_SAVE_IMAGE,
                         IDC_EXPORT_PROBES, IDC_OUTPUT_DEVICE, IDC_LATENCY, IDC_HEAR,
                         IDC_FILE_OPEN,   IDC_FILE_SAVE, IDC_FILE_SAVE_AS, IDC_CLEAR, IDC_SCENE_OPEN,
                         IDC_SCENE_ROOM,  IDC_SCENE_CORRIDOR, IDC_SCENE_DEMO, IDC_EXAMPLES, IDC_VIEW,
                         IDC_PAUSE,       IDC_STEP,        IDC_SILENCE,  IDC_CLAP};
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
    EXPECT_EQ(plat::GetFocus(), window);  // the canvas, after the last control
    headless::KeyTap(plat::key::Tab);
    headless::RunPending();
    EXPECT_EQ(plat::GetFocus(), controlPanel.toolCombo);  // wrapped

    headless::KeyDown(plat::key::Shift);
    headless::KeyTap(plat::key::Tab);
    headless::RunPending();
    EXPECT_EQ(plat::GetFocus(), window);  // and back
    headless::KeyTap(plat::key::Tab);
    headless::RunPending();
    EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(window, IDC_CLAP));
    headless::KeyTap(plat::key::Tab);
    headless::RunPending();
    EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(window, IDC_SILENCE));
    headless::KeyUp(plat::key::Shift);
    // No scene changed and no button was pressed on the way.
    EXPECT_EQ(scene.sources.size(), 2u);
}

TEST_F(PanelHabits, ATapMovesOneCellAndAHeldKeyWalksPerTickWhateverHasTheFocus) {
    struct Focus {
        const char* name;
        int id;  // 0: the main window
    };
    const Focus focuses[] = {{"main window", 0},
                             {"Open button", IDC_SCENE_OPEN},
                             {"tool list", IDC_TOOL},
                             {"Frequency slider", IDC_FREQUENCY}};
    auto focus = [&](const Focus& f) {
        plat::SetFocus(f.id == 0 ? window : plat::GetDlgItem(window, f.id));
    };
    // Taps as short as a quick finger's and as long as a slow one's: one cell each.
    for (const Focus& f : focuses) {
        // 0: released before the press is even handled, as a quick tap on a
        // busy machine is.
        for (std::uint64_t tapMs : {0, 12, 100, 300, 480}) {
            ClearScene();
            PlaceListener({100, 100});
            focus(f);
            const std::uint64_t start = headless::Now();
            if (tapMs == 0) {
                headless::KeyTap('D');
            } else {
                headless::KeyDown('D');
                headless::At(start + tapMs, [] { headless::KeyUp('D'); });
            }
            headless::RunUntil(start + tapMs + 200);
            EXPECT_EQ(scene.listener.x, 101) << f.name << ", " << tapMs << " ms";
        }
    }
    // W held for 1.5 s, the key repeating every 33 ms after half a second, as a
    // keyboard's auto-repeat does: the press moves one cell, and the ticks past
    // the repeat delay one each.
    for (const Focus& f : focuses) {
        ClearScene();
        PlaceListener({100, 100});
        focus(f);
        const std::uint64_t start = headless::Now();
        int ticks = 0;
        headless::KeyDown('W');
        for (std::uint64_t t = 500; t < 1500; t += 33)
            headless::At(start + t, [] { headless::KeyDown('W', true); });
        // A millisecond at a time, so that each step holds at most one tick.
        for (std::uint64_t t = start + 1; t <= start + 1500; ++t) {
            const int before = statusTickCount;
            headless::RunUntil(t);
            ticks += statusTickCount != before && t - start >= kListenerRepeatDelayMs ? 1 : 0;
        }
        headless::KeyUp('W');
        headless::RunPending();
        EXPECT_EQ(100 - scene.listener.y, ticks + 1) << f.name;
        EXPECT_GE(ticks, 25) << f.name;
    }
}

}  // namespace
