// The colour legend under the image: its ramp is the heat map's, and it is
// drawn whole and only where a paint reaches it.
#include "display/legend.h"

#include <gtest/gtest.h>

#include <string>

#include "display/heatmap.h"
#include "display/level_view.h"
#include "display_fixture.h"
#include "simulation/scene.h"
#include "simulation/scenes.h"
#include "simulation/measurements.h"
#include "simulation/solver.h"
#include "simulation/state.h"

namespace {

class Legend : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        UseFonts();
        LayoutWindow(1280, 860);
    }
};

// In the Classic view each column of the bar shows exactly what the heat map
// gives a top-row air cell of the magnitude the column stands for.
TEST_F(Legend, RampBarShowsTheHeatMapsColoursForItsLevels) {
    heatmapView = HeatmapView::Classic;
    DrawLegend(surface);
    const plat::Rect bar = LegendBarArea();
    ASSERT_FALSE(bar.Empty());
    ASSERT_LT(bar.right, LegendArea().right);
    ClearScene();  // air everywhere, no sources
    for (int i = 0; i < bar.Width(); ++i) {
        const double level = LegendBarLevel(i);
        // Top row, an outer-ring cell: no smoothing, no shading.
        const int x = i % kGridWidth;
        scene.curField[std::size_t(CellIndex(x, 0))] = level / kHeatmapLevelGain;
        RenderHeatmap();
        const std::uint32_t map = scene.pixels[std::size_t(CellIndex(x, 0))];
        for (int y = bar.top; y < bar.bottom; ++y)
            ASSERT_EQ(surface.At(bar.left + i, y), map) << "column " << i << " level " << level;
    }
    EXPECT_EQ(LegendBarLevel(0), 0.0);
    EXPECT_EQ(LegendBarLevel(bar.Width() - 1), 1.0);
    EXPECT_EQ(surface.At(bar.left, bar.top), 0x22140Au);              // level 0: 34, 20, 10
    EXPECT_EQ(surface.At(bar.right - 1, bar.bottom - 1), 0xFFF0F5u);  // level 1: 255, 240, 245
    heatmapView = HeatmapView::Pressure;
}

// In the Pressure view, the one the program starts in, the bar runs from -1 to
// +1, each column as the heat map shows that pressure.
TEST_F(Legend, PressureBarShowsTheMapFromMinusOneToPlusOne) {
    DrawLegend(surface);
    const plat::Rect bar = LegendBarArea();
    for (int i = 0; i < bar.Width(); ++i) {
        scene.curField[std::size_t(CellIndex(60, 40))] = LegendBarPressure(i);
        RenderHeatmap();
        ASSERT_EQ(surface.At(bar.left + i, bar.top + 5), scene.pixels[std::size_t(CellIndex(60, 40))]) << i;
    }
    EXPECT_EQ(LegendBarPressure(0), -1.0);
    EXPECT_EQ(LegendBarPressure(bar.Width() - 1), 1.0);
}

// In the Level view the bar runs over the view's dB scale on the published
// sequential map, dark at the floor and yellow at the top, and the note says
// how long the map averages: one visible period of the slowest source.
TEST_F(Legend, LevelBarShowsTheMapOverItsDecibelsAndSaysTheTimeConstant) {
    heatmapView = HeatmapView::Level;
    ResetSimulationState();
    LoadOpenScene();  // 440 Hz: a period is 1.8 s as shown
    DrawLegend(surface);
    const plat::Rect bar = LegendBarArea();
    for (int i = 0; i < bar.Width(); ++i)
        ASSERT_EQ(surface.At(bar.left + i, bar.top + 5), LevelViewColour(LegendBarDb(i))) << i;
    EXPECT_EQ(LegendBarDb(0), kLevelViewFloorDb);
    EXPECT_EQ(LegendBarDb(bar.Width() - 1), kLevelViewTopDb);
    EXPECT_EQ(surface.At(bar.left, bar.top), 0x440154u);              // the map's first entry
    EXPECT_EQ(surface.At(bar.right - 1, bar.bottom - 1), 0xFDE725u);  // and its last
    EXPECT_EQ(std::string(LegendLevelNote().View()),
              "each cell's RMS over 1.8 s (a period as shown) \u00B7 0 dB: Amplitude 1 at 20 cells");
    heatmapView = HeatmapView::Pressure;
}

// The scale: how slowed and how large a cell is, from the scene's atmosphere,
// and a bar a metre long at the canvas's size.
TEST_F(Legend, SaysHowSlowAndHowLargeWithAMetreBar) {
    struct Case { double temperature, humidity, speedBoost; const char* text; };
    const Case cases[] = {
        {17.8, 0.7, 3.6, "Waves shown 784 \u00D7 slower than sound \u00B7 1 cell = 3.2 cm"},
        {17.8, 0.7, 0.0, "Waves shown 784 \u00D7 slower than sound \u00B7 1 cell = 3.5 cm"},
        {-20.0, 0.3, 0.0, "Waves shown 784 \u00D7 slower than sound \u00B7 1 cell = 3.5 cm"},
        {50.0, 0.0, 30.0, "Waves shown 784 \u00D7 slower than sound \u00B7 1 cell = 3.3 cm"},  // at the limit
    };
    for (const Case& c : cases) {
        scene.temperature = c.temperature;
        scene.humidity = c.humidity;
        scene.speedBoost = c.speedBoost;
        EXPECT_EQ(std::string(LegendScaleText().View()), c.text) << c.speedBoost << " at " << c.temperature;
        const double cell = CellSizeMetres(c.temperature, c.humidity, c.speedBoost);
        EXPECT_NEAR(LegendScaleBarArea().Width(), canvasRect.Width() / 192.0 / cell, 0.5);
    }
    // Drawn: a line as long as the bar, in the heading colour, with "1 m" beside it.
    scene.temperature = 17.8, scene.humidity = 0.7, scene.speedBoost = 3.6;
    DrawLegend(surface);
    const plat::Rect bar = LegendScaleBarArea();
    EXPECT_GE(CountPixels(surface, bar, colours::kHeading), 2 * bar.Width());
    EXPECT_LT(bar.right + 60, LegendArea().right);
}

// The key shows the three materials' colours and both markers' within the box,
// and a paint clipped away from the legend leaves its pixels alone.
TEST_F(Legend, KeyHoldsMaterialsAndMarkersAndAClippedPaintSkipsIt) {
    DrawLegend(surface);
    const plat::Rect box = LegendArea();
    for (const Material& m : kMaterials) {
        const std::uint32_t c = m.colour & 0x00FFFFFFu;
        EXPECT_GE(CountPixels(surface, box, plat::Rgb(int(c >> 16), int(c >> 8 & 255), int(c & 255))),
                  100)
            << m.name;
    }
    EXPECT_GT(CountPixels(surface, box, colours::kSourceMarker), 80);
    EXPECT_GT(CountPixels(surface, box, colours::kListenerMarker), 80);
    EXPECT_EQ(CountPixels(surface, box, colours::kProbeColours[0]), 7 * 7);  // inside its outline
    EXPECT_GT(CountPixels(surface, box, colours::kPanelBackground), box.Width() * box.Height() / 2);
    EXPECT_EQ(CountPixels(surface, {0, 0, 1280, box.top}, colours::kPanelBackground), 0);

    plat::Surface other;
    other.Resize(1280, 860);
    plat::FillRect(other, {0, 0, 1280, 860}, kSentinel);
    other.clip = canvasRect;  // what a tick repaints
    DrawLegend(other);
    other.clip = {0, 0, 1280, 860};
    EXPECT_EQ(CountPixels(other, {0, 0, 1280, 860}, kSentinel), 1280 * 860);
}

}  // namespace
