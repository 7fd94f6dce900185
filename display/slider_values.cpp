#include "display/slider_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/control_panel.h"
#include "simulation/solver.h"

namespace {

// Whole numbers are rounded first, so no "-0" shows.
SliderTipText Whole(double value, const char* unit) {
    return FormatTipText("%.0f%s", double(std::lround(value)), unit);
}

enum class Value { Frequency, Amplitude, Thickness, Temperature, Humidity, SpeedUp, Volume };

struct SliderEntry {
    plat::Window ControlPanel::*slider;
    std::string_view name;
    Value value;
};

constexpr SliderEntry kSliders[] = {
    {&ControlPanel::frequencySlider, "Frequency", Value::Frequency},
    {&ControlPanel::amplitudeSlider, "Amplitude", Value::Amplitude},
    {&ControlPanel::thicknessSlider, "Insulation", Value::Thickness},
    {&ControlPanel::temperatureSlider, "Temperature", Value::Temperature},
    {&ControlPanel::humiditySlider, "Humidity", Value::Humidity},
    {&ControlPanel::boostSlider, "Speed-up", Value::SpeedUp},
    {&ControlPanel::volumeSlider, "Volume", Value::Volume},
};

const SliderEntry* EntryOf(plat::Window slider) {
    if (slider == nullptr) return nullptr;
    for (const SliderEntry& entry : kSliders)
        if (controlPanel.*entry.slider == slider) return &entry;
    return nullptr;
}

}  // namespace

SliderTipText FrequencyValueText(double frequency) { return Whole(frequency, " Hz"); }
SliderTipText AmplitudeValueText(double amplitude) { return FormatTipText("%.2f", amplitude); }

SliderTipText ThicknessValueText(double thickness) { return FormatTipText("%.2f", thickness); }

SliderTipText SpeedUpValueText(double temperature, double humidity, double speedBoost) {
    const SpeedUpEffect effect = SpeedUpOf(temperature, humidity, speedBoost);
    return FormatTipText("%.2f \u00D7%s", effect.factor, effect.atLimit ? " (at the limit)" : "");
}

SliderTipText SliderValueText(plat::Window slider) {
    const SliderEntry* entry = EntryOf(slider);
    if (entry == nullptr) return {};
    switch (entry->value) {
        case Value::Frequency: return FrequencyValueText(SliderValue(slider, kFrequencyRange));
        case Value::Amplitude: return AmplitudeValueText(SliderValue(slider, kAmplitudeRange));
        case Value::Thickness: return ThicknessValueText(SliderValue(slider, kThicknessRange));
        case Value::Temperature: return Whole(SliderValue(slider, kTemperatureRange), " \u00B0C");
        case Value::Humidity: return Whole(SliderValue(slider, kHumidityRange) * 100, " %");
        case Value::SpeedUp:
            return SpeedUpValueText(SliderValue(controlPanel.temperatureSlider, kTemperatureRange),
                                    SliderValue(controlPanel.humiditySlider, kHumidityRange),
                                    SliderValue(slider, kBoostRange));
        case Value::Volume: return Whole(SliderValue(slider, kVolumeRange) * 100, " %");
    }
    return {};
}

std::string_view SliderName(plat::Window slider) {
    const SliderEntry* entry = EntryOf(slider);
    return entry == nullptr ? std::string_view{} : entry->name;
}
