// Typing a slider's value, and the Frequency slider's musical steps, on the
// real main window.
#include "app/slider_keys.h"
#include "app/value_entry.h"

#include <string>

#include "display/slider_tip.h"
#include "display/slider_values.h"
#include "platform/keys.h"
#include "program_fixture.h"

namespace {

using ValueEntry = Program;

void Type(std::string_view text) {
    // Characters as the backends make them, one code point each.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::uint32_t ch = c;
        std::size_t n = 1;
        if (c >= 0xE0) {
            ch = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            n = 3;
        } else if (c >= 0xC0) {
            ch = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
            n = 2;
        }
        headless::Char(ch);
        i += n;
    }
}

plat::Window Box() { return controlPanel.valueEntryBox; }
std::string ValueLine() { return std::string(interaction.valueEntryLine.View()); }

TEST_F(ValueEntry, ADoubleClickOpensTheBoxAndEnterSetsTheTypedFrequency) {
    const plat::Window slider = controlPanel.frequencySlider;
    const plat::Point p = ControlCentre(IDC_FREQUENCY);
    headless::DoubleClick(p.x + 60, p.y);  // beside the thumb: the first click's page is taken back
    headless::RunPending();
    ASSERT_TRUE(ValueEntryOpen());
    EXPECT_EQ(plat::GetFocus(), Box());
    EXPECT_TRUE(plat::IsWindowVisible(Box()));
    EXPECT_EQ(plat::GetWindowText(Box()), "430");
    EXPECT_EQ(ValueLine(), "Frequency in Hz, 60 to 1600");
    Type("440");  // over the selected value
    headless::KeyTap(plat::key::Enter);
    headless::RunPending();
    EXPECT_FALSE(ValueEntryOpen());
    EXPECT_FALSE(plat::IsWindowVisible(Box()));
    EXPECT_EQ(plat::GetFocus(), slider);
    EXPECT_EQ(CurrentSourceSettings().frequency, 440);
    EXPECT_EQ(std::string(SliderTipTextOf(slider).View()), "Frequency 440 Hz \u00B7 \u03BB 0.78 m");
}

// A value that will not do stays in the box with the reason on the value
// line; Escape then leaves the slider as it was. Each slider reads its value
// in its own unit, with a point or a comma and the unit after it or not.
TEST_F(ValueEntry, EnterOnASliderOpensTheBoxWhichRefusesBadValuesInPlace) {
    struct Case {
        plat::Window ControlPanel::*slider;
        const char* typed;
        const char* line;  // empty: taken
        const char* shown;
    };
    const Case cases[] = {
        {&ControlPanel::frequencySlider, "880 Hz", "", "Frequency 880 Hz \u00B7 \u03BB 0.39 m"},
        {&ControlPanel::frequencySlider, "1800", "1800 is above 1600 Hz", ""},
        {&ControlPanel::frequencySlider, "20", "20 is below 60 Hz", ""},
        {&ControlPanel::frequencySlider, "abc", "Not a number: 60 to 1600 Hz", ""},
        {&ControlPanel::frequencySlider, "", "Not a number: 60 to 1600 Hz", ""},
        {&ControlPanel::frequencySlider, "inf", "Not a number: 60 to 1600 Hz", ""},
        {&ControlPanel::frequencySlider, "220.4", "", "Frequency 220 Hz \u00B7 \u03BB 1.57 m"},
        {&ControlPanel::amplitudeSlider, "0,5", "", "Amplitude 0.50"},
        {&ControlPanel::amplitudeSlider, "1.5", "1.5 is above 1", ""},
        {&ControlPanel::temperatureSlider, "\u22125.5 \u00B0C", "", "Temperature -5.5 \u00B0C"},
        {&ControlPanel::temperatureSlider, "20C", "", "Temperature 20 \u00B0C"},
        {&ControlPanel::temperatureSlider, "-30", "-30 is below -20 \u00B0C", ""},
        {&ControlPanel::humiditySlider, "55 %", "", "Humidity 55 %"},
        {&ControlPanel::humiditySlider, "101", "101 is above 100 %", ""},
    };
    for (const Case& c : cases) {
        const plat::Window slider = controlPanel.*c.slider;
        const std::string before(SliderTipTextOf(slider).View());
        plat::SetFocus(slider);
        headless::KeyTap(plat::key::Enter);
        headless::RunPending();
        ASSERT_TRUE(ValueEntryOpen()) << c.typed;
        headless::KeyTap(plat::key::Delete);  // the selected value goes
        Type(c.typed);
        headless::KeyTap(plat::key::Enter);
        headless::RunPending();
        if (std::string(c.line).empty()) {
            EXPECT_FALSE(ValueEntryOpen()) << c.typed;
            EXPECT_EQ(std::string(SliderTipTextOf(slider).View()), c.shown) << c.typed;
            continue;
        }
        EXPECT_TRUE(ValueEntryOpen()) << c.typed;
        EXPECT_TRUE(interaction.valueEntryRefused) << c.typed;
        EXPECT_EQ(ValueLine(), c.line) << c.typed;
        EXPECT_EQ(plat::GetWindowText(Box()), c.typed) << "kept, to be mended";
        headless::KeyTap(plat::key::Escape);
        headless::RunPending();
        EXPECT_FALSE(ValueEntryOpen()) << c.typed;
        EXPECT_EQ(plat::GetFocus(), slider);
        EXPECT_EQ(std::string(SliderTipTextOf(slider).View()), before) << c.typed;
    }
    // The others take no typed value.
    plat::SetFocus(controlPanel.volumeSlider);
    headless::KeyTap(plat::key::Enter);
    headless::RunPending();
    EXPECT_FALSE(ValueEntryOpen());
}

// Clicking elsewhere takes a good value and drops a bad one; letters typed in
// the box are text, not steps of the listener.
TEST_F(ValueEntry, LeavingTheBoxKeepsAGoodValueAndTheListenerStaysPut) {
    const double listenerX = scene.listener.x, listenerY = scene.listener.y;
    plat::SetFocus(controlPanel.frequencySlider);
    headless::KeyTap(plat::key::Enter);
    headless::RunPending();
    for (int key : {'W', 'A', 'S', 'D'}) {
        headless::KeyDown(key);
        headless::RunUntil(headless::Now() + 700);  // held past the walk's delay
        headless::KeyUp(key);
    }
    headless::RunPending();
    EXPECT_EQ(scene.listener.x, listenerX);
    EXPECT_EQ(scene.listener.y, listenerY);
    EXPECT_EQ(plat::GetWindowText(Box()), "wasd");
    EXPECT_TRUE(ValueEntryOpen());

    headless::KeyDown(plat::key::Control);
    headless::KeyTap('A');
    headless::KeyUp(plat::key::Control);
    Type("660");
    const plat::Point canvas = CellPoint(100, 100);
    headless::Click(canvas.x, canvas.y);
    headless::RunPending();
    EXPECT_FALSE(ValueEntryOpen());
    EXPECT_EQ(CurrentSourceSettings().frequency, 660);

    plat::SetFocus(controlPanel.frequencySlider);
    headless::KeyTap(plat::key::Enter);
    headless::RunPending();
    Type("5000");
    headless::Click(canvas.x, canvas.y);
    headless::RunPending();
    EXPECT_FALSE(ValueEntryOpen());
    EXPECT_EQ(CurrentSourceSettings().frequency, 660) << "a bad value is dropped";
}

// Arrows step 1 Hz; Shift with an arrow walks the notes of the scale, Page Up
// and Page Down the octaves.
TEST_F(ValueEntry, TheFrequencySliderStepsByHertzSemitonesAndOctaves) {
    const plat::Window slider = controlPanel.frequencySlider;
    plat::SetFocus(slider);
    auto frequency = [] { return CurrentSourceSettings().frequency; };
    auto tap = [](int key, bool shift = false) {
        if (shift) headless::KeyDown(plat::key::Shift);
        headless::KeyTap(key);
        if (shift) headless::KeyUp(plat::key::Shift);
        headless::RunPending();
    };
    using namespace plat::key;
    tap(Right);
    EXPECT_EQ(frequency(), 431);
    tap(Left);
    tap(Left);
    EXPECT_EQ(frequency(), 429);
    tap(Right, true);  // between two notes: the next one up
    EXPECT_EQ(frequency(), 440);
    for (int i = 0; i < 12; ++i) tap(Up, true);
    EXPECT_EQ(frequency(), 880);
    tap(Left, true);
    EXPECT_EQ(frequency(), 831);
    tap(PageDown);
    EXPECT_EQ(frequency(), 416);  // 415.5, to the whole hertz
    tap(PageUp);
    EXPECT_EQ(frequency(), 832);
    tap(PageUp);
    EXPECT_EQ(frequency(), 1600) << "at the end of the range";
    tap(Home);
    tap(Down, true);
    EXPECT_EQ(frequency(), 60);
    for (int i = 0; i < 5; ++i) tap(PageDown);
    EXPECT_EQ(frequency(), 60);

    EXPECT_EQ(MusicalStep(440, -12), 220);
    EXPECT_EQ(MusicalStep(261, 1), 277);  // from middle C (261.6) to C sharp
}

}  // namespace
