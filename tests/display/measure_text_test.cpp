// The measuring tools' texts: the ruler's length in the grid's own scale, a
// probe's level, a clap's decay time.
#include "display/measure_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RulerText, LengthsAlongTheAxesAndAt45DegreesInMetresCellsAndWavelengths) {
    // 3.2 cm a cell, a wavelength of 24.6 cells.
    struct Case {
        CellCoord from, to;
        const char* text;
    };
    const Case cases[] = {
        {{10, 58}, {60, 58}, "1.60 m \u00B7 50 cells \u00B7 2.0 \u03BB"},     // along a row
        {{96, 100}, {96, 20}, "2.56 m \u00B7 80 cells \u00B7 3.3 \u03BB"},    // up a column
        {{10, 10}, {60, 60}, "2.26 m \u00B7 70.7 cells \u00B7 2.9 \u03BB"},   // at 45 degrees
        {{150, 20}, {100, 70}, "2.26 m \u00B7 70.7 cells \u00B7 2.9 \u03BB"}, // at 135, drawn backwards
        {{5, 5}, {5, 5}, "0.00 m \u00B7 0 cells \u00B7 0.0 \u03BB"},
    };
    for (const Case& c : cases) EXPECT_EQ(RulerText(RulerCells(c.from, c.to), 0.032, 24.6).View(), c.text);
    EXPECT_DOUBLE_EQ(RulerCells({10, 10}, {60, 60}), 50 * std::sqrt(2.0));
}

TEST(LevelText, RoundsToATenthWithATrueMinus) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double db;
        const char* text;
    } cases[] = {
        {-3.21, "\u22123.2 dB"}, {12.06, "12.1 dB"}, {-0.04, "0.0 dB"},
        {-kInf, "\u2212\u221E dB"}, {std::nan(""), "\u2014"},
    };
    for (const auto& c : cases) EXPECT_EQ(LevelText(c.db).View(), c.text) << c.db;
}

TEST(DecayText, NothingBeforeAClapADashUntilMeasuredThenSeconds) {
    EXPECT_EQ(DecayText(false, 0.25).View(), "");
    EXPECT_EQ(DecayText(true, std::nan("")).View(), "Decay time (T20) \u2014");
    EXPECT_EQ(DecayText(true, 0.2508).View(), "Decay time (T20) 0.25 s");
    EXPECT_EQ(DecayText(true, 0.0201).View(), "Decay time (T20) 0.020 s");
    EXPECT_EQ(DecayText(true, 12.34).View(), "Decay time (T20) 12.3 s");
}

}  // namespace
