#include "display/slider_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/control_panel.h"
#include "simulation/solver.h"

namespace {

template <typename... Args>
SliderTipText Format(const char* format, Args... args) {
    SliderTipText text;
    const int n = std::snprintf(text.chars, sizeof text.chars, format, args...);
    text.length = n < 0 ? 0 : std::min(std::size_t(n), sizeof text.chars - 1);
    return text;
}

// Whole numbers are rounded first, so no "-0" shows.
SliderTipText Whole(double value, const char* unit) {
    return Format("%.0f%s", double(std::lround(value)), unit);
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
    {&ControlPanel::thicknessSlider, "Thickness", Value::Thickness},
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
SliderTipText AmplitudeValueText(double amplitude) { return Format("%.2f", amplitude); }

SliderTipText ThicknessValueText(double thickness) { return Format("%.2f cells", thickness); }

SliderTipText SpeedUpValueText(double temperature, double humidity, double speedBoost) {
    const SpeedUpEffect effect = SpeedUpOf(temperature, humidity, speedBoost);
    return Format("%.2f \u00D7%s", effect.factor, effect.atLimit ? " (at the limit)" : "");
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

bool SliderRangeOf(plat::Window slider, double& lo, double& hi) {
    const SliderEntry* entry = EntryOf(slider);
    if (entry == nullptr) return false;
    SliderRange range{};
    double scale = 1;
    switch (entry->value) {
        case Value::Frequency: range = kFrequencyRange; break;
        case Value::Amplitude: range = kAmplitudeRange; break;
        case Value::Thickness: range = kThicknessRange; break;
        case Value::Temperature: range = kTemperatureRange; break;
        case Value::Humidity: range = kHumidityRange, scale = 100; break;
        case Value::SpeedUp: range = kBoostRange; break;
        case Value::Volume: range = kVolumeRange, scale = 100; break;
    }
    lo = range.lo * scale;
    hi = range.hi * scale;
    return true;
}
