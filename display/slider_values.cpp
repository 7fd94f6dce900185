/*
 * Turns slider positions into the text shown for them, and typed text back into a slider position.
 * Two tables drive it: kSliders covers every slider that has a value line, kTyped the fewer that
 * take typed figures. Each lookup compares the given window with the handles controlPanel holds at
 * that moment, and a window found in neither table gets an empty or unset result rather than an
 * error. Ranges are kept in the slider's own unit and scaled to the shown one, so a percentage is
 * multiplied by 100 on the way out and divided by it on the way in.
 */
#include "display/slider_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "display/control_panel.h"
#include "simulation/solver.h"

namespace {

// Whole numbers are rounded first, so no "-0" shows.
SliderTipText Whole(double value, const char* unit) {
    // Going through an integer drops the sign of zero: -0.4 becomes 0, where "%.0f" alone would
    // print "-0".
    return FormatTipText("%.0f%s", double(std::lround(value)), unit);
}

// To a tenth, and whole numbers without one: "17.8 °C", "18 °C".
SliderTipText Tenths(double value, const char* unit) {
    // Rounded to tenths before the test for a whole number, so 17.96 becomes 180 tenths and shows
    // as "18", while 17.84 becomes 178 and shows as "17.8".
    const long tenths = std::lround(value * 10);
    if (tenths % 10 == 0) return FormatTipText("%ld%s", tenths / 10, unit);
    return FormatTipText("%.1f%s", double(tenths) / 10, unit);
}

// SliderValueText and SliderRangeOf both switch on this; a new value needs a case in each.
enum class Value { Frequency, Amplitude, Thickness, Temperature, Humidity, SpeedUp, Volume };

// Holds a pointer to the member rather than a window, so the table can be constexpr while the
// handles are filled in at run time.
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
    // Without this a null window would match the first control whose handle is itself null.
    if (slider == nullptr) return nullptr;
    for (const SliderEntry& entry : kSliders)
        if (controlPanel.*entry.slider == slider) return &entry;
    return nullptr;
}

}  // namespace

SliderTipText FrequencyValueText(double frequency) { return Whole(frequency, " Hz"); }

SliderTipText FrequencyAndWavelengthText(double frequency, double temperature, double humidity) {
    return FormatTipText("%s \u00B7 \u03BB %.2f m", FrequencyValueText(frequency).chars,
                         WavelengthMetres(frequency, temperature, humidity));
}
SliderTipText AmplitudeValueText(double amplitude) { return FormatTipText("%.2f", amplitude); }

SliderTipText ThicknessValueText(double thickness) { return FormatTipText("%.2f", thickness); }

// Shows the factor SpeedUpOf returns, not the boost asked for, and says so when that is held at
// the limit: "1.50 × (at the limit)".
SliderTipText SpeedUpValueText(double temperature, double humidity, double speedBoost) {
    const SpeedUpEffect effect = SpeedUpOf(temperature, humidity, speedBoost);
    return FormatTipText("%.2f \u00D7%s", effect.factor, effect.atLimit ? " (at the limit)" : "");
}

SliderTipText SliderValueText(plat::Window slider) {
    const SliderEntry* entry = EntryOf(slider);
    if (entry == nullptr) return {};
    switch (entry->value) {
        case Value::Frequency:
            // The wavelength depends on the air as well, so moving Temperature or Humidity changes
            // this line too, as it does the Speed-up line below.
            return FrequencyAndWavelengthText(SliderValue(slider, kFrequencyRange),
                                              SliderValue(controlPanel.temperatureSlider, kTemperatureRange),
                                              SliderValue(controlPanel.humiditySlider, kHumidityRange));
        case Value::Amplitude: return AmplitudeValueText(SliderValue(slider, kAmplitudeRange));
        case Value::Thickness: return ThicknessValueText(SliderValue(slider, kThicknessRange));
        case Value::Temperature: return Tenths(SliderValue(slider, kTemperatureRange), " \u00B0C");
        case Value::Humidity: return Whole(SliderValue(slider, kHumidityRange) * 100, " %");
        case Value::SpeedUp:
            return SpeedUpValueText(SliderValue(controlPanel.temperatureSlider, kTemperatureRange),
                                    SliderValue(controlPanel.humiditySlider, kHumidityRange),
                                    SliderValue(slider, kBoostRange));
        case Value::Volume: return Whole(SliderValue(slider, kVolumeRange) * 100, " %");
    }
    return {};
}

// An empty name is how callers tell that a window is not one of these sliders.
std::string_view SliderName(plat::Window slider) {
    const SliderEntry* entry = EntryOf(slider);
    return entry == nullptr ? std::string_view{} : entry->name;
}

namespace {

// What a slider's box takes: its range as shown (Humidity in percent), the
// unit and how many decimals its value is shown with.
struct TypedSpec {
    plat::Window ControlPanel::*slider;
    SliderRange range;
    double shownScale;  // shown = value * shownScale
    std::string_view name, unit;
    int decimals;
};

// A slider left out of here takes no typed value. The scales have to agree with those in
// SliderValueText and SliderRangeOf, or the box and the value line would show different figures.
constexpr TypedSpec kTyped[] = {
    {&ControlPanel::frequencySlider, kFrequencyRange, 1, "Frequency", "Hz", 0},
    {&ControlPanel::amplitudeSlider, kAmplitudeRange, 1, "Amplitude", "", 2},
    {&ControlPanel::temperatureSlider, kTemperatureRange, 1, "Temperature", "\u00B0C", 1},
    {&ControlPanel::humiditySlider, kHumidityRange, 100, "Humidity", "%", 0},
};

const TypedSpec* TypedSpecOf(plat::Window slider) {
    if (slider == nullptr) return nullptr;
    for (const TypedSpec& spec : kTyped)
        if (controlPanel.*spec.slider == slider) return &spec;
    return nullptr;
}

// "-20", "0.05", "1600": a figure as the prompt and the refusals name it,
// written as the value lines write theirs.
std::string Figure(double value) {
    char text[32];
    // "%g" keeps six significant digits and drops trailing zeros, which also hides the noise of
    // scaling: 0.55 * 100 is a hair above 55 but prints "55".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string WithUnit(const TypedSpec& spec, double value) {
    std::string text = Figure(value);
    if (!spec.unit.empty()) text += " " + std::string(spec.unit);
    return text;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    // An empty ending counts as no match, since Number passes empty units for sliders that have
    // none or are not in degrees.
    if (end.empty() || text.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        const char a = text[text.size() - end.size() + i], b = end[i];
        // tolower takes only unsigned char values, and the bytes of "°" are negative where char is
        // signed.
        if (std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b)))
            return false;
    }
    return true;
}

// The number of the text, read the same whatever the system's locale.
std::optional<double> Number(std::string_view text, const TypedSpec& spec) {
    text = Trimmed(text);
    // The unit may follow; for degrees the sign alone or a plain C will do too.
    const bool degrees = spec.unit == "\u00B0C";
    // The longest form is tried first: were "C" taken off "20 °C" before "°C", the sign would stay
    // behind and the text be refused. Only one unit is removed.
    for (std::string_view unit : {spec.unit, degrees ? std::string_view("C") : std::string_view(),
                                  degrees ? std::string_view("\u00B0") : std::string_view()}) {
        if (!EndsWithNoCase(text, unit)) continue;
        text = Trimmed(text.substr(0, text.size() - unit.size()));
        break;
    }
    std::string plain;
    constexpr std::string_view kMinus = "\u2212";
    // from_chars knows only the ASCII minus and takes no leading plus, so the typographic minus is
    // replaced and a plus dropped.
    if (text.starts_with(kMinus)) {
        plain = "-";
        text.remove_prefix(kMinus.size());
    } else if (text.starts_with("+")) {
        text.remove_prefix(1);
    }
    // A comma counts as the decimal mark, so "0,72" reads as 0.72; with two of them the text is
    // refused below.
    for (char c : text) plain += c == ',' ? '.' : c;
    if (plain.empty() || plain == "-") return std::nullopt;
    // Only digits, one point and a leading minus: from_chars would take "inf"
    // and "nan" too.
    if (plain.find_first_not_of("-0123456789.", plain[0] == '-' ? 1 : 0) != std::string::npos ||
        plain.find('-', 1) != std::string::npos || std::count(plain.begin(), plain.end(), '.') > 1 ||
        plain.find_first_of("0123456789") == std::string::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The whole text has to be used up, and a figure too large for a double is refused through the
    // error code.
    if (error != std::errc{} || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

bool TakesTypedValue(plat::Window slider) { return TypedSpecOf(slider) != nullptr; }

TypedValue ParseTypedValue(plat::Window slider, std::string_view text) {
    TypedValue result;
    const TypedSpec* spec = TypedSpecOf(slider);
    if (spec == nullptr) return result;
    // The limits are compared in the shown unit, the one the user types, and both ends are
    // accepted.
    const double lo = spec->range.lo * spec->shownScale, hi = spec->range.hi * spec->shownScale;
    const std::optional<double> shown = Number(text, *spec);
    if (!shown) {
        result.why = FormatTipText("Not a number: %s to %s", Figure(lo).c_str(), WithUnit(*spec, hi).c_str());
    } else if (*shown > hi) {
        result.why = FormatTipText("%s is above %s", Figure(*shown).c_str(), WithUnit(*spec, hi).c_str());
    } else if (*shown < lo) {
        result.why = FormatTipText("%s is below %s", Figure(*shown).c_str(), WithUnit(*spec, lo).c_str());
    } else {
        result.ok = true;
        // Scaled back to the slider's own unit first: 45 % goes in as 0.45.
        result.position = SliderPositionFor(slider, spec->range, *shown / spec->shownScale);
    }
    return result;
}

SliderTipText TypedValuePrompt(plat::Window slider) {
    const TypedSpec* spec = TypedSpecOf(slider);
    if (spec == nullptr) return {};
    // A slider without a unit goes straight from its name to the range; the others read like
    // "Humidity in %, ...".
    const std::string unit = spec->unit.empty() ? std::string() : " in " + std::string(spec->unit);
    return FormatTipText("%.*s%s, %s to %s", int(spec->name.size()), spec->name.data(), unit.c_str(),
                         Figure(spec->range.lo * spec->shownScale).c_str(),
                         Figure(spec->range.hi * spec->shownScale).c_str());
}

SliderTipText TypedValueText(plat::Window slider) {
    const TypedSpec* spec = TypedSpecOf(slider);
    if (spec == nullptr) return {};
    const double shown = SliderValue(slider, spec->range) * spec->shownScale;
    SliderTipText text = FormatTipText("%.*f", spec->decimals, shown);
    // A whole number without its decimals: "18", not "18.0".
    const std::string_view v = text.View();
    // Zeros are stripped only behind a decimal point, so "0.70" becomes "0.7" but "440" keeps its
    // zero.
    if (spec->decimals > 0 && v.find('.') != std::string_view::npos) {
        std::size_t end = v.size();
        while (end > 0 && v[end - 1] == '0') --end;
        if (end > 0 && v[end - 1] == '.') --end;
        // Length and terminator move together, because some callers read chars as a C string and
        // others go by the length.
        text.length = end;
        text.chars[end] = '\0';
    }
    // -0.04 prints as "-0.0" and is stripped to "-0", so the sign is removed last.
    if (text.View() == "-0") text = FormatTipText("%s", "0");
    return text;
}

// Gives the ends in the shown unit, for sliders without a typed box too; on false, lo and hi are
// left as they were.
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
