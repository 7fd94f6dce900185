// Slider tooltips on the real main window: what each says, and when it shows.
#include "app/slider_tips.h"

#include <string>

#include "display/panel_layout.h"
#include "display/side_panel.h"
#include "display/slider_tip.h"
#include "platform/keys.h"
#include "program_fixture.h"
#include "tests/display/display_fixture.h"

namespace {

using SliderTips = Program;

// Panel space with no control: the right of a heading's row.
plat::Point FreePanelSpace() {
    return {kPanelContentLeft + kPanelContentWidth - 10,
            panelLayout.headings[std::size_t(PanelGroup::Source)].y + kPanelHeadingHeight / 2};
}

std::string TextOf(plat::Window slider) { return std::string(SliderTipTextOf(slider).View()); }

// The tooltip as the screen shows it: its box and its text.
bool TipShown(plat::Window slider) {
    const plat::Surface& frame = headless::PresentedFrame();
    const plat::Rect area = ControlTipArea(slider);
    const int box = CountPixels(frame, area, colours::kTooltipBox);
    const auto text = TextBounds(frame, colours::kTooltipText, Px(colours::kTooltipBox), area);
    return box > area.Width() * area.Height() / 2 && text && text->Width() > 40;
}

TEST_F(SliderTips, NameValueAndUnitAsTheReadersMapThePosition) {
    const ControlPanel& p = controlPanel;
    struct Case {
        plat::Window slider;
        int position;
        const char* text;
    };
    const Case cases[] = {
        // First, while Temperature and Humidity stand at their start: the
        // speed-up's effect depends on the atmosphere.
        {p.boostSlider, 0, "Speed-up 1.00 \u00D7"},    {p.boostSlider, 12, "Speed-up 1.10 \u00D7"},
        {p.boostSlider, 100, "Speed-up 1.12 \u00D7 (at the limit)"},
        {p.frequencySlider, 370, "Frequency 430 Hz \u00B7 \u03BB 0.80 m"},  {p.frequencySlider, 0, "Frequency 60 Hz \u00B7 \u03BB 5.75 m"},
        {p.frequencySlider, 380, "Frequency 440 Hz \u00B7 \u03BB 0.78 m"},
        {p.frequencySlider, 1540, "Frequency 1600 Hz \u00B7 \u03BB 0.22 m"}, {p.amplitudeSlider, 49, "Amplitude 0.54"},
        {p.amplitudeSlider, 0, "Amplitude 0.05"},     {p.thicknessSlider, 18, "Insulation 0.58"},
        {p.thicknessSlider, 100, "Insulation 3.00"},   {p.temperatureSlider, 378, "Temperature 17.8 \u00B0C"},
        {p.temperatureSlider, 400, "Temperature 20 \u00B0C"},  // whole: no ".0"
        {p.temperatureSlider, 0, "Temperature -20 \u00B0C"},
        {p.temperatureSlider, 200, "Temperature 0 \u00B0C"},
        {p.temperatureSlider, 196, "Temperature -0.4 \u00B0C"},
        {p.humiditySlider, 70, "Humidity 70 %"},       {p.humiditySlider, 0, "Humidity 0 %"},
        {p.volumeSlider, 92, "Volume 92 %"},           {p.volumeSlider, 100, "Volume 100 %"},
    };
    for (const Case& c : cases) {
        plat::TrackbarSetPos(c.slider, c.position);
        EXPECT_EQ(TextOf(c.slider), c.text);
        // Beside the slider on its right, clear of the slider and its hover band.
        const plat::Rect area = ControlTipArea(c.slider);
        EXPECT_GE(area.left, 234 + 3) << c.text;
        EXPECT_GT(area.Width(), 60) << c.text;
    }
    EXPECT_EQ(TextOf(controlPanel.toolCombo), "");
    EXPECT_TRUE(ControlTipArea(window).Empty());
}

TEST_F(SliderTips, HoverShowsTheTipAndLeavingTakesItAway) {
    plat::Window slider = controlPanel.frequencySlider;
    Move(ControlCentre(IDC_FREQUENCY));
    headless::RunPending();
    EXPECT_EQ(interaction.controlTip, slider);
    EXPECT_TRUE(TipShown(slider));


    Move(FreePanelSpace());
    headless::RunPending();
    EXPECT_EQ(interaction.controlTip, nullptr);
    EXPECT_FALSE(TipShown(slider));

    // Out of the window straight from the slider.
    Move(ControlCentre(IDC_FREQUENCY));
    headless::MouseLeave();
    headless::RunPending();
    EXPECT_EQ(interaction.controlTip, nullptr);
    EXPECT_FALSE(TipShown(slider));
}

TEST_F(SliderTips, ADraggedThumbKeepsItsTipFollowingTheValueUntilTheRelease) {
    plat::Window slider = controlPanel.amplitudeSlider;
    const plat::Point thumb{14 + 7 + 49 * 206 / 95, ControlCentre(IDC_AMPLITUDE).y};
    Move(thumb);
    Press(thumb);
    headless::RunPending();
    ASSERT_TRUE(plat::GetCapture() == slider);
    const plat::Point away{thumb.x + 60, FreePanelSpace().y};
    Move(away);  // well off the slider, still dragging
    headless::RunPending();
    EXPECT_EQ(interaction.controlTip, slider);
    EXPECT_GT(plat::TrackbarGetPos(slider), 75);
    EXPECT_EQ(TextOf(slider), "Amplitude 0.82");
    EXPECT_TRUE(TipShown(slider));
    headless::RunUntil(headless::Now() + 2000);  // no linger cuts a long drag short
    EXPECT_TRUE(TipShown(slider));

    Release(away);
    headless::RunUntil(headless::Now() + kTimerIntervalMs + 1);
    EXPECT_EQ(interaction.controlTip, nullptr);
    EXPECT_FALSE(TipShown(slider));
}

TEST_F(SliderTips, AKeyShowsTheTipWhileHeldAndForAMomentAfter) {
    plat::Window slider = controlPanel.volumeSlider;
    Move(CellPoint(100, 60));  // the pointer is over the canvas throughout
    plat::SetFocus(slider);
    headless::KeyDown(plat::key::Left);
    headless::RunPending();
    EXPECT_EQ(TextOf(slider), "Volume 91 %");
    EXPECT_TRUE(TipShown(slider));
    for (int i = 0; i < 4; ++i) headless::KeyDown(plat::key::Left, true);
    headless::RunPending();
    EXPECT_TRUE(TipShown(slider));
    EXPECT_EQ(TextOf(slider), "Volume 87 %");  // it follows the value

    headless::KeyDown(plat::key::End);  // then held at the end of the range: no more changes
    headless::RunUntil(headless::Now() + 3000);
    EXPECT_EQ(interaction.controlTip, slider);
    EXPECT_TRUE(TipShown(slider));

    EXPECT_EQ(TextOf(slider), "Volume 100 %");

    headless::KeyUp(plat::key::End);
    headless::KeyUp(plat::key::Left);
    const std::uint64_t released = headless::Now();
    headless::RunUntil(released + kSliderTipLingerMs / 2);
    EXPECT_TRUE(TipShown(slider));
    headless::RunUntil(released + kSliderTipLingerMs + kTimerIntervalMs + 1);
    EXPECT_EQ(interaction.controlTip, nullptr);
    EXPECT_FALSE(TipShown(slider));
}

TEST_F(SliderTips, MovingFromOneSliderToTheNextRepaintsOnlyBandsAndTips) {
    Move(ControlCentre(IDC_FREQUENCY));
    headless::RunPending();
    const plat::Rect firstTip = ControlTipArea(controlPanel.frequencySlider);
    const plat::Rect firstBand = HoverHighlightArea();
    Move(ControlCentre(IDC_AMPLITUDE));
    const plat::Rect secondTip = ControlTipArea(controlPanel.amplitudeSlider);
    const plat::Rect area = PendingPaintArea();
    EXPECT_EQ(area, plat::Union(plat::Union(firstBand, HoverHighlightArea()),
                                plat::Union(firstTip, secondTip)));
    EXPECT_EQ(interaction.controlTip, controlPanel.amplitudeSlider);
}

// Every button says what it does and which key does the same; a caption that
// changes (Pause to Resume, Record to Stop) changes what it says.
TEST_F(SliderTips, EveryButtonSaysWhatItDoesAndItsKey) {
    for (const PanelControl& row : PanelControls()) {
        if (row.kind != PanelControlKind::Button && row.kind != PanelControlKind::CheckBox) continue;
        EXPECT_FALSE(ControlTipTextOf(PanelControlWindow(row)).View().empty()) << row.caption;
    }
    struct Case {
        int id;
        const char* tip;
    };
    const Case cases[] = {
        {IDC_SILENCE, "Still the waves (tones keep playing) \u00B7 F7"},
        {IDC_PAUSE, "Hold the waves where they are \u00B7 F5"},
        {IDC_STEP, "Advance the waves by one tick (1/30 s) \u00B7 F6"},
        {IDC_RECORD, "Record what the listener hears to a WAV file \u00B7 Ctrl+R"},
        {IDC_SAVE_IMAGE, "Save a picture of the canvas \u00B7 Ctrl+E (with the panel: Ctrl+Shift+E)"},
        {IDC_SCENE_OPEN, "Load the built-in Open scene"},
        {IDC_FILE_OPEN, "Open a scene file \u00B7 Ctrl+O"},
        {IDC_FILE_SAVE_AS, "Save the scene under another name \u00B7 Ctrl+Shift+S"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(ControlTipTextOf(plat::GetDlgItem(window, c.id)).View()), c.tip);
    const plat::Point pause = ControlCentre(IDC_PAUSE);
    headless::Click(pause.x, pause.y);
    headless::RunPending();
    EXPECT_EQ(std::string(ControlTipTextOf(plat::GetDlgItem(window, IDC_PAUSE)).View()),
              "Let the waves run on \u00B7 F5");
    // The Insulation's names what its figure does to a wall.
    plat::TrackbarSetPos(controlPanel.thicknessSlider, 18);
    EXPECT_EQ(std::string(ControlTipTextOf(controlPanel.thicknessSlider).View()),
              "Insulation 0.58 \u00B7 \u221215 dB through a 3-cell concrete wall");
    EXPECT_EQ(TextOf(controlPanel.thicknessSlider), "Insulation 0.58") << "the value line stays short";
}

// A button's tip comes once the pointer has rested on it a moment, to the
// right of the panel where no control hides it, and goes when the pointer does.
TEST_F(SliderTips, AButtonsTipShowsAfterARestBesideThePanel) {
    const plat::Window silence = plat::GetDlgItem(window, IDC_SILENCE);
    Move(ControlCentre(IDC_SILENCE));
    headless::RunUntil(headless::Now() + kButtonTipDelayMs / 2);
    EXPECT_EQ(interaction.controlTip, nullptr);
    headless::RunUntil(headless::Now() + kButtonTipDelayMs / 2 + 2 * kTimerIntervalMs);
    EXPECT_EQ(interaction.controlTip, silence);
    EXPECT_TRUE(TipShown(silence));
    EXPECT_GE(ControlTipArea(silence).left, kPanelContentLeft + kPanelContentWidth + 3);
    Move(FreePanelSpace());
    headless::RunPending();
    EXPECT_EQ(interaction.controlTip, nullptr);
    EXPECT_FALSE(TipShown(silence));
}

}  // namespace
