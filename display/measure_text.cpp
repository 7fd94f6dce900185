/*
 * Turns measured numbers into the short strings the display draws. Each function handles its own
 * odd values (NaN, infinity, a zero wavelength) before formatting, so callers can pass raw
 * measurements.
 */
#include "display/measure_text.h"

#include <cmath>

SliderTipText LevelText(double db) {
    if (std::isnan(db)) return FormatTipText("%s", "\u2014");
    if (std::isinf(db)) return FormatTipText("%s\u221E dB", db < 0 ? "\u2212" : "");
    // Rounding comes before the sign is chosen so the two agree: -0.04 becomes zero and takes the
    // branch below, while -3.24 becomes -3.2 and prints with a true minus sign and its absolute
    // value.
    const double shown = std::round(db * 10) / 10;
    // No "−0.0": a level that rounds to nought has no sign.
    if (shown == 0) return FormatTipText("%s", "0.0 dB");
    return FormatTipText("%s%.1f dB", shown < 0 ? "\u2212" : "", std::fabs(shown));
}

double RulerCells(CellCoord from, CellCoord to) {
    return std::hypot(double(to.x - from.x), double(to.y - from.y));
}

SliderTipText RulerText(double cells, double cellMetres, double wavelengthCells) {
    const double metres = cells * cellMetres;
    // A wavelength of zero shows as 0.0 λ instead of dividing by zero.
    const double wavelengths = wavelengthCells > 0 ? cells / wavelengthCells : 0.0;
    if (cells == std::round(cells))
        return FormatTipText("%.2f m \u00B7 %.0f cells \u00B7 %.1f \u03BB", metres, cells, wavelengths);
    return FormatTipText("%.2f m \u00B7 %.1f cells \u00B7 %.1f \u03BB", metres, cells, wavelengths);
}

SliderTipText DecayText(bool clapGiven, double decaySeconds) {
    if (!clapGiven) return {};
    if (std::isnan(decaySeconds)) return FormatTipText("%s", "Decay time (T20) \u2014");
    // Two figures after the first that counts, down to milliseconds.
    const int decimals = decaySeconds < 0.1 ? 3 : decaySeconds < 10 ? 2 : 1;
    return FormatTipText("Decay time (T20) %.*f s", decimals, decaySeconds);
}
