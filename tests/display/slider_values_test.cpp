// The value texts the sliders show, the speed-up's against how fast the waves
// really move.
#include "display/slider_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "simulation/scene.h"
#include "simulation/scenes.h"
#include "simulation/solver.h"
#include "simulation/state.h"

namespace {

// How far the crest of a round pulse from the grid's centre moves along its row
// between two step counts, in cells: the waves' speed over that time.
double CrestTravel(double temperature, double humidity, double speedBoost) {
    ResetSimulationState();
    ClearScene();
    scene.temperature = temperature;
    scene.humidity = humidity;
    scene.speedBoost = speedBoost;
    constexpr int cx = 96, cy = 58;
    for (int y = 0; y < kGridHeight; ++y)
        for (int x = 0; x < kGridWidth; ++x) {
            const double r2 = double((x - cx) * (x - cx) + (y - cy) * (y - cy));
            scene.curField[CellIndex(x, y)] = scene.prevField[CellIndex(x, y)] = std::exp(-r2 / 18.0);
        }
    // The crest's place along the row right of the centre, between cells by a
    // parabola through the highest cell and its neighbours.
    const auto crest = [&] {
        int best = cx + 4;
        for (int x = cx + 4; x < kGridWidth - 2; ++x)
            if (scene.curField[CellIndex(x, cy)] > scene.curField[CellIndex(best, cy)]) best = x;
        const double a = scene.curField[CellIndex(best - 1, cy)];
        const double b = scene.curField[CellIndex(best, cy)];
        const double c = scene.curField[CellIndex(best + 1, cy)];
        return best + 0.5 * (a - c) / (a - 2 * b + c);
    };
    for (int i = 0; i < 30; ++i) StepSimulation(kFieldStep);
    const double early = crest();
    for (int i = 0; i < 60; ++i) StepSimulation(kFieldStep);
    return crest() - early;
}

double ShownFactor(const SliderTipText& text) {
    double factor = 0;
    std::sscanf(std::string(text.View()).c_str(), "%lf", &factor);
    return factor;
}

// The factor shown is the ratio of measured wave speeds to the speed with no
// speed-up, within half a percent, and says when the slider can do no more.
TEST(SpeedUpText, SaysHowMuchFasterTheWavesReallyMove) {
    BuildWaveTable();
    struct Case {
        double temperature, humidity, speedBoost;
        const char* text;
    };
    const Case cases[] = {
        {17.8, 0.7, 0.0, "1.00 \u00D7"},
        {17.8, 0.7, 3.6, "1.10 \u00D7"},
        {17.8, 0.7, 6.3, "1.12 \u00D7 (at the limit)"},  // the stability limit comes first
        {17.8, 0.7, 30.0, "1.12 \u00D7 (at the limit)"},
        {-20.0, 0.0, 6.3, "1.18 \u00D7 (at the limit)"},  // cold air: the speed-up's own cap
        {-20.0, 0.0, 3.6, "1.10 \u00D7"},
        {50.0, 1.0, 3.6, "1.06 \u00D7 (at the limit)"},  // warm air is near the limit already
    };
    for (const Case& c : cases) {
        const SliderTipText text = SpeedUpValueText(c.temperature, c.humidity, c.speedBoost);
        EXPECT_EQ(std::string(text.View()), c.text) << c.speedBoost << " at " << c.temperature;
        const double measured =
            CrestTravel(c.temperature, c.humidity, c.speedBoost) / CrestTravel(c.temperature, c.humidity, 0.0);
        const SpeedUpEffect effect = SpeedUpOf(c.temperature, c.humidity, c.speedBoost);
        EXPECT_NEAR(measured, effect.factor, 0.005) << c.speedBoost << " at " << c.temperature;
        EXPECT_NEAR(ShownFactor(text), effect.factor, 0.005);
    }
}

// The insulation figure alone: it is no width, so it names no unit of one.
TEST(ThicknessText, TheInsulationFigureWithTwoDecimals) {
    EXPECT_EQ(std::string(ThicknessValueText(0.581).View()), "0.58");
    EXPECT_EQ(std::string(ThicknessValueText(0.1).View()), "0.10");
    EXPECT_EQ(std::string(ThicknessValueText(3.0).View()), "3.00");
}

// The Frequency's wavelength in the air of the moment: sound's speed over the frequency.
TEST(FrequencyText, TheFrequencyWithItsWavelengthInAir) {
    struct Case { double frequency, temperature, humidity; const char* text; };
    const Case cases[] = {
        {430, 17.8, 0.7, "430 Hz \u00B7 \u03BB 0.80 m"},
        {60, -20, 0, "60 Hz \u00B7 \u03BB 5.32 m"},
        {1600, 50, 1, "1600 Hz \u00B7 \u03BB 0.23 m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(FrequencyAndWavelengthText(c.frequency, c.temperature, c.humidity).View()), c.text);
}

}  // namespace
