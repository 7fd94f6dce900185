#include "display/legend.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "display/colours.h"
#include "display/control_panel.h"
#include "display/heatmap.h"
#include "display/layout.h"
#include "platform/text.h"
#include "simulation/scene.h"

namespace {

// The bar's width is fixed, so its colours are worked out once; 200 pixels
// leave room for the note beside it at the narrowest canvas.
constexpr int kBarWidth = 200;
constexpr int kBarHeight = 12;
constexpr int kPadX = 10, kPadTop = 8;
constexpr int kRowGap = 40;       // from the ramp's row to the key's
constexpr int kItemGap = 18;      // between two named items of the key
constexpr int kSwatchSize = 12;
constexpr int kSymbolTextGap = 6;
constexpr int kMarkerRadius = 7;  // the source marker's; the listener's is one more
// Magnitudes named under the bar: what the top row shows them as.
constexpr double kTickMagnitudes[] = {0.0, 0.2, 0.4, 0.6, 0.8};
constexpr std::string_view kTickTexts[] = {"0", "0.2", "0.4", "0.6", "0.8"};

constexpr std::string_view kRampLabel = "Pressure";
constexpr std::string_view kRampNote = "|p| on the top row; lower rows darker";

const std::array<std::uint32_t, kBarWidth>& BarColours() {
    static const std::array<std::uint32_t, kBarWidth> colours = [] {
        std::array<std::uint32_t, kBarWidth> c{};
        for (int i = 0; i < kBarWidth; ++i) c[std::size_t(i)] = HeatmapRampColour(LegendBarLevel(i));
        return c;
    }();
    return colours;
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

int RampLabelWidth() { return TextWidth(kRampLabel); }

void DrawRampRow(plat::Surface& s, const plat::Rect& box) {
    const int textTop = box.top + kPadTop;
    plat::DrawText(s, controlPanel.smallFont, {box.left + kPadX, textTop}, colours::kHeading, kRampLabel);
    const plat::Rect bar = LegendBarArea();
    plat::StretchImage(s, bar, BarColours().data(), kBarWidth, 1);
    plat::DrawRectOutline(s, plat::Inflate(bar, 1, 1), colours::kDivider);
    for (std::size_t i = 0; i < std::size(kTickMagnitudes); ++i) {
        const int x = bar.left + int(kTickMagnitudes[i] * kHeatmapLevelGain * (kBarWidth - 1) + 0.5);
        plat::DrawLine(s, {x, bar.bottom + 1}, {x, bar.bottom + 4}, colours::kHeading);
        const int w = TextWidth(kTickTexts[i]);
        plat::DrawText(s, controlPanel.smallFont, {x - w / 2, bar.bottom + 4}, colours::kSubtitle,
                       kTickTexts[i]);
    }
    plat::DrawText(s, controlPanel.smallFont, {bar.right + 12, textTop}, colours::kSubtitle, kRampNote);
}

// One named item of the key: a symbol of this width, then its name; returns
// where the next item starts.
int DrawKeyName(plat::Surface& s, int x, int symbolWidth, int top, std::string_view name) {
    const int textX = x + symbolWidth + kSymbolTextGap;
    plat::DrawText(s, controlPanel.smallFont, {textX, top}, colours::kHeading, name);
    return textX + TextWidth(name) + kItemGap;
}

void DrawKeyRow(plat::Surface& s, const plat::Rect& box) {
    const int top = box.top + kPadTop + kRowGap;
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
    DrawKeyName(s, x, d + 2, top, "Listener");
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
    const int left = box.left + kPadX + RampLabelWidth() + 12;
    const int top = box.top + kPadTop + 2;
    return {left, top, left + kBarWidth, top + kBarHeight};
}

double LegendBarLevel(int column) { return double(column) / (kBarWidth - 1); }

void DrawLegend(plat::Surface& s) {
    const plat::Rect box = LegendArea();
    if (box.Empty() || !Touches(s, box)) return;
    plat::FillRect(s, box, colours::kPanelBackground);
    plat::DrawRectOutline(s, box, colours::kDivider);
    DrawRampRow(s, box);
    DrawKeyRow(s, box);
}
