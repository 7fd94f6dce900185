#include "display/legend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "display/colours.h"
#include "display/control_panel.h"
#include "display/heatmap.h"
#include "display/layout.h"
#include "display/level_view.h"
#include "display/measure_overlay.h"
#include "platform/text.h"
#include "simulation/measurements.h"
#include "simulation/scene.h"
#include "simulation/solver.h"

namespace {

// The bar's width is fixed, so its colours are worked out once per view; 200
// pixels leave room for the note beside it at the narrowest canvas.
constexpr int kBarWidth = 200;
constexpr int kBarHeight = 12;
constexpr int kPadX = 10, kPadTop = 8;
constexpr int kScaleRowTop = 40;  // from the map's row to the scale's
constexpr int kKeyRowTop = 62;    // from the map's row to the key's
constexpr int kItemGap = 18;      // between two named items of a row
constexpr int kSwatchSize = 12;
constexpr int kSymbolTextGap = 6;
constexpr int kMarkerRadius = 7;  // the source marker's; the listener's is one more
constexpr int kScaleTick = 3;     // how far the scale bar's ends stand out from it

// What the bar names under it: a value and the column it is drawn at.
struct Tick {
    double column;  // 0 .. kBarWidth - 1
    std::string_view text;
};
// Classic: magnitudes as the top row shows them.
constexpr double kClassicTickColumn = kHeatmapLevelGain * (kBarWidth - 1);
constexpr Tick kClassicTicks[] = {{0.0, "0"},
                                  {0.2 * kClassicTickColumn, "0.2"},
                                  {0.4 * kClassicTickColumn, "0.4"},
                                  {0.6 * kClassicTickColumn, "0.6"},
                                  {0.8 * kClassicTickColumn, "0.8"}};
// Pressure: -1 at the left end, 0 in the middle, +1 at the right end.
constexpr Tick kPressureTicks[] = {
    {0.0, "\u22121"}, {(kBarWidth - 1) / 2.0, "0"}, {kBarWidth - 1.0, "+1"}};
// Level: its dB scale from end to end.
constexpr double LevelTickColumn(double db) {
    return (db - kLevelViewFloorDb) / (kLevelViewTopDb - kLevelViewFloorDb) * (kBarWidth - 1);
}
constexpr Tick kLevelTicks[] = {{LevelTickColumn(-40), "\u221240"}, {LevelTickColumn(-30), "\u221230"},
                                {LevelTickColumn(-20), "\u221220"}, {LevelTickColumn(-10), "\u221210"},
                                {LevelTickColumn(0), "0"},           {LevelTickColumn(10), "+10 dB"}};
static_assert(kLevelViewFloorDb == -40 && kLevelViewTopDb == 10, "the ticks name the ends");

struct ViewKey {
    std::string_view label;
    std::string_view note;
    std::span<const Tick> ticks;
};
// By HeatmapView; the labels are the View list's items.
constexpr ViewKey kViewKeys[kHeatmapViewCount] = {
    {"Pressure", "troughs blue, crests red, the same anywhere", kPressureTicks},
    {"Classic", "|p| on the top row; lower rows darker", kClassicTicks},
    {"Level (dB)", "", kLevelTicks},  // its note says how long it averages: LevelNote
};

const ViewKey& KeyOfView() { return kViewKeys[static_cast<int>(heatmapView)]; }

using BarPixels = std::array<std::uint32_t, kBarWidth>;
const BarPixels& BarColours() {
    static const std::array<BarPixels, kHeatmapViewCount> colours = [] {
        std::array<BarPixels, kHeatmapViewCount> c{};
        for (int i = 0; i < kBarWidth; ++i) {
            c[int(HeatmapView::Pressure)][std::size_t(i)] = HeatmapPressureColour(LegendBarPressure(i));
            c[int(HeatmapView::Classic)][std::size_t(i)] = HeatmapRampColour(LegendBarLevel(i));
            c[int(HeatmapView::Level)][std::size_t(i)] = LevelViewColour(LegendBarDb(i));
        }
        return c;
    }();
    return colours[static_cast<std::size_t>(heatmapView)];
}

plat::Colour ColourOfPixel(std::uint32_t p) {
    return plat::Rgb(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
}

int TextWidth(std::string_view text) { return plat::MeasureText(controlPanel.smallFont, text).x; }

// Whether any of r lies where the surface may draw.
bool Touches(const plat::Surface& s, const plat::Rect& r) {
    const plat::Rect within = plat::Intersect(r, s.clip);
    if (within.Empty()) return false;
    if (s.parts.count == 0) return true;
    for (int i = 0; i < s.parts.count; ++i)
        if (!plat::Intersect(within, s.parts.rects[i]).Empty()) return true;
    return false;
}

// Every view's label fits before the bar, which so stays in one place.
int LabelWidth() {
    int widest = 0;
    for (const ViewKey& key : kViewKeys) widest = std::max(widest, TextWidth(key.label));
    return widest;
}

void DrawMapRow(plat::Surface& s, const plat::Rect& box) {
    const ViewKey& key = KeyOfView();
    const int textTop = box.top + kPadTop;
    plat::DrawText(s, controlPanel.smallFont, {box.left + kPadX, textTop}, colours::kHeading, key.label);
    const plat::Rect bar = LegendBarArea();
    plat::StretchImage(s, bar, BarColours().data(), kBarWidth, 1);
    plat::DrawRectOutline(s, plat::Inflate(bar, 1, 1), colours::kDivider);
    for (const Tick& tick : key.ticks) {
        const int x = bar.left + int(tick.column + 0.5);
        plat::DrawLine(s, {x, bar.bottom + 1}, {x, bar.bottom + 4}, colours::kHeading);
        const int w = TextWidth(tick.text);
        plat::DrawText(s, controlPanel.smallFont, {x - w / 2, bar.bottom + 4}, colours::kSubtitle, tick.text);
    }
    const SliderTipText level = LegendLevelNote();
    plat::DrawText(s, controlPanel.smallFont, {bar.right + 12, textTop}, colours::kSubtitle,
                   heatmapView == HeatmapView::Level ? level.View() : key.note);
}

// One named item of the key: a symbol of this width, then its name; returns
// where the next item starts.
int DrawKeyName(plat::Surface& s, int x, int symbolWidth, int top, std::string_view name) {
    const int textX = x + symbolWidth + kSymbolTextGap;
    plat::DrawText(s, controlPanel.smallFont, {textX, top}, colours::kHeading, name);
    return textX + TextWidth(name) + kItemGap;
}

// A bar as long as a metre on the canvas, then how slowed and how large what
// the canvas shows is.
void DrawScaleRow(plat::Surface& s, const plat::Rect& box) {
    const int top = box.top + kPadTop + kScaleRowTop;
    const int mid = top + plat::FontLineHeight(controlPanel.smallFont) / 2;
    const plat::Rect bar = LegendScaleBarArea();
    plat::FillRect(s, {bar.left, mid, bar.right, mid + 2}, colours::kHeading);
    for (const int x : {bar.left, bar.right - 1})
        plat::FillRect(s, {x, mid - kScaleTick, x + 1, mid + 2 + kScaleTick}, colours::kHeading);
    const int x = DrawKeyName(s, bar.left, bar.Width(), top, "1 m");
    plat::DrawText(s, controlPanel.smallFont, {x, top}, colours::kSubtitle, LegendScaleText().View());
}

void DrawKeyRow(plat::Surface& s, const plat::Rect& box) {
    const int top = box.top + kPadTop + kKeyRowTop;
    const int mid = top + plat::FontLineHeight(controlPanel.smallFont) / 2;
    int x = box.left + kPadX;
    constexpr std::string_view kNames[] = {"Concrete", "Glass", "Wood"};
    for (int m = 0; m < kMaterialCount; ++m) {
        const plat::Rect swatch{x, mid - kSwatchSize / 2, x + kSwatchSize, mid + kSwatchSize / 2};
        plat::FillRect(s, swatch, ColourOfPixel(kMaterials[m].colour));
        x = DrawKeyName(s, x, kSwatchSize, top, kNames[m]);
    }
    const int d = 2 * kMarkerRadius;
    plat::FillEllipse(s, {x, mid - kMarkerRadius, x + d, mid + kMarkerRadius}, colours::kSourceMarker);
    x = DrawKeyName(s, x, d, top, "Source");
    plat::FillEllipse(s, {x, mid - kMarkerRadius - 1, x + d + 2, mid + kMarkerRadius + 1},
                      colours::kListenerMarker);
    x = DrawKeyName(s, x, d + 2, top, "Listener");
    // A probe as the canvas draws the first one: a small outlined square.
    const plat::Rect probe{x, mid - kProbeMarkerHalfSide, x + 2 * kProbeMarkerHalfSide + 1, mid + kProbeMarkerHalfSide + 1};
    plat::FillRect(s, probe, colours::kProbeColours[0]);
    plat::DrawRectOutline(s, probe, colours::kProbeOutline);
    DrawKeyName(s, x, probe.Width(), top, "Probe");
}

}  // namespace

plat::Rect LegendArea() {
    if (canvasRect.Width() <= 0 || canvasRect.Height() <= 0) return {};
    const int top = canvasRect.bottom + 2 + kLegendGap;
    const plat::Rect box{canvasRect.left - 2, top, canvasRect.right + 2, top + kLegendHeight};
    return box.bottom <= statusRect.top ? box : plat::Rect{};
}

plat::Rect LegendBarArea() {
    const plat::Rect box = LegendArea();
    if (box.Empty()) return {};
    const int left = box.left + kPadX + LabelWidth() + 12;
    const int top = box.top + kPadTop + 2;
    return {left, top, left + kBarWidth, top + kBarHeight};
}

double LegendBarLevel(int column) { return double(column) / (kBarWidth - 1); }
double LegendBarPressure(int column) { return 2.0 * column / (kBarWidth - 1) - 1.0; }
double LegendBarDb(int column) {
    return kLevelViewFloorDb + (kLevelViewTopDb - kLevelViewFloorDb) * column / (kBarWidth - 1);
}

SliderTipText LegendLevelNote() {
    return FormatTipText("each cell's RMS over %.1f s (a period as shown) \u00B7 0 dB: Amplitude 1 at 20 cells",
                         measurements.levelTimeConstant * kFieldStep);
}

plat::Rect LegendScaleBarArea() {
    const plat::Rect box = LegendArea();
    if (box.Empty()) return {};
    const double metre = double(canvasRect.Width()) / kGridWidth /
                         CellSizeMetres(scene.temperature, scene.humidity, scene.speedBoost);
    const int top = box.top + kPadTop + kScaleRowTop;
    const int left = box.left + kPadX;
    return {left, top, left + int(std::lround(metre)), top + plat::FontLineHeight(controlPanel.smallFont)};
}

SliderTipText LegendScaleText() {
    return FormatTipText("Waves shown %.0f \u00D7 slower than sound \u00B7 1 cell = %.1f cm",
                      kFieldPlaybackSlowdown,
                      100.0 * CellSizeMetres(scene.temperature, scene.humidity, scene.speedBoost));
}

void DrawLegend(plat::Surface& s) {
    const plat::Rect box = LegendArea();
    if (box.Empty() || !Touches(s, box)) return;
    plat::FillRect(s, box, colours::kPanelBackground);
    plat::DrawRectOutline(s, box, colours::kDivider);
    DrawMapRow(s, box);
    DrawScaleRow(s, box);
    DrawKeyRow(s, box);
}
