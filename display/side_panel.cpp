#include "display/side_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>

#include "audio/snapshot.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/listener_plot.h"
#include "display/measure_text.h"
#include "display/output_status.h"
#include "display/panel_layout.h"
#include "display/probe_plot.h"
#include "display/slider_tip.h"
#include "platform/text.h"
#include "simulation/measurements.h"
#include "simulation/run_state.h"
#include "simulation/scene.h"
#include "simulation/solver.h"

namespace {

// The keys of the files and of Pause, Step and Silence, as continuations of
// the status line.
constexpr std::string_view kKeyHints[] = {"  |  Ctrl+O = open  |  Ctrl+S = save",
                                          "  |  F5 = pause  |  F6 = step  |  F7 = silence"};

// Each drawn, in turn, only where it ends left of `limit`, so a narrow bar
// drops the last ones whole.
void DrawKeyHints(plat::Surface& s, plat::Point at, int limit) {
    for (const std::string_view hint : kKeyHints) {
        const int width = plat::MeasureText(controlPanel.smallFont, hint).x;
        if (at.x + width > limit) return;
        plat::DrawText(s, controlPanel.smallFont, at, colours::kStatusText, hint);
        at.x += width;
    }
}

}  // namespace

plat::Rect PanelArea(const plat::Rect& client) {
    return {0, 0, kPanelWidth, client.bottom - kStatusBarHeight};
}

plat::Rect StatusBarArea(const plat::Rect& client) {
    return {0, client.bottom - kStatusBarHeight, client.right, client.bottom};
}

plat::Rect HoverHighlightArea() {
    const plat::Window hovered = interaction.hoveredControl;
    if (!hovered || !IsPanelControl(hovered)) return {};
    return plat::Inflate(RectInMainWindow(hovered), 3, 3);
}

void DrawSidePanel(plat::Surface& s, const plat::Rect& client) {
    const int bottom = client.bottom;
    // The plots, drawn next, fill their boxes wholly.
    const plat::Rect plotBoxes[] = {ListenerPlotRect(client), ProbePlotRect(client)};
    plat::FillRectExcept(s, PanelArea(client), colours::kPanelBackground, plotBoxes);
    // The status bar, painted later, covers the divider's lowest part.
    plat::DrawLine(s, {kPanelWidth - 1, 0}, {kPanelWidth - 1, bottom}, colours::kDivider);

    // The band goes under the texts, which may sit as close to a control as it.
    const plat::Rect band = HoverHighlightArea();
    if (!band.Empty()) plat::FillRect(s, band, colours::kHoverHighlight);

    const PanelLayout& l = panelLayout;
    if (l.titleShown) {
        plat::DrawText(s, controlPanel.largeFont, l.title, colours::kTitle, std::wstring_view(L"Ondrel"));
        plat::DrawText(s, controlPanel.smallFont, l.subtitle, colours::kSubtitle,
                       std::wstring_view(L"2D wave sandbox \u00B7 real-time audio"));
    }
    // The plots' headings belong to them, which draw them with their legends.
    for (int g = 0; g < kPanelGroupCount; ++g) {
        if (!l.headingShown[std::size_t(g)] || PanelGroup(g) == PanelGroup::Listener ||
            PanelGroup(g) == PanelGroup::Probes)
            continue;
        plat::DrawText(s, controlPanel.mediumFont, l.headings[std::size_t(g)], colours::kHeading,
                       PanelGroupHeading(PanelGroup(g)));
    }
    // Where the panel scrolls, a thin bar at its right edge says how far.
    if (l.maxScroll > 0) {
        const int viewHeight = l.view.Height();
        const int content = viewHeight + l.maxScroll;
        const int thumb = std::max(viewHeight * viewHeight / content, 16);
        const int top = (viewHeight - thumb) * l.scroll / l.maxScroll;
        plat::FillRect(s, {kPanelWidth - 7, top, kPanelWidth - 4, top + thumb}, colours::kDivider);
    }
    const std::span<const PanelControl> rows = PanelControls();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const plat::Rect& label = l.labels[i];
        if (plat::Intersect(label, s.clip).Empty()) continue;
        if (!rows[i].rowLabel.empty()) {
            plat::DrawText(s, controlPanel.smallFont, {label.left, label.top}, colours::kSliderLabel,
                           rows[i].rowLabel);
            continue;
        }
        if (rows[i].kind != PanelControlKind::Slider) continue;
        const plat::Window slider = PanelControlWindow(rows[i]);
        // While its value is typed, the line says what the box asks for or
        // why the value was refused.
        const bool typed = slider != nullptr && slider == interaction.valueEntrySlider;
        const SliderTipText text = typed ? interaction.valueEntryLine : SliderTipTextOf(slider);
        const plat::Colour colour = typed && interaction.valueEntryRefused ? colours::kRefusedText
                                                                           : colours::kSliderLabel;
        plat::DrawText(s, controlPanel.smallFont, {label.left, label.top}, colour, text.View());
    }
}

plat::Rect SliderLabelArea(int id) {
    const int i = PanelRowIndex(id);
    return i < 0 ? plat::Rect{} : panelLayout.labels[std::size_t(i)];
}

namespace {

constexpr int kMeterWidth = 120;
constexpr double kMeterFloorDb = -60.0;
constexpr double kMeterHotDb = -1.5;

double PeakDb(double level) { return 20.0 * std::log10(level); }

}  // namespace

std::string OutputPeakText(double level) {
    if (!(level > 0.0)) return "Output peak \u2212\u221E dBFS";
    const long db = std::lround(PeakDb(std::min(level, 1.0)));
    char text[48];
    std::snprintf(text, sizeof text, "Output peak %s%ld dBFS", db < 0 ? "\u2212" : "", std::labs(db));
    return text;
}

PeakMeterFill PeakMeterFillOf(double level) {
    if (!(level > 0.0)) return {0, false};
    const double db = PeakDb(std::min(level, 1.0));
    const double share = std::clamp((db - kMeterFloorDb) / -kMeterFloorDb, 0.0, 1.0);
    return {int(share * kMeterWidth), db >= kMeterHotDb};
}

int FormatStatusLine(wchar_t (&line)[kStatusLineCapacity]) {
    const double t = scene.temperature;
    const int written = std::swprintf(
        line, kStatusLineCapacity,
        L"Sources: %d  |  Listener: %ls  |  Hear: %ls  |  c = %.1f m/s  |  T = %.0f \u00B0C  |  "
        L"WASD = move  |  Right-click = edit",
        int(scene.sources.size()), scene.listener.present ? L"on" : L"off",
        SelectedHearing() == Hearing::Waves ? L"Waves" : L"Paths", SpeedOfSound(t, scene.humidity), t);
    // A failed format leaves an empty line rather than stray characters.
    if (written < 0) {
        line[0] = L'\0';
        return 0;
    }
    return written;
}

void DrawStatusBar(plat::Surface& s, const plat::Rect& client) {
    const int right = client.right;
    const int barTop = client.bottom - kStatusBarHeight;
    plat::FillRect(s, StatusBarArea(client), colours::kStatusBackground);
    plat::DrawLine(s, {0, barTop}, {right, barTop}, colours::kStatusTopLine);

    wchar_t line[kStatusLineCapacity];
    const int length = FormatStatusLine(line);
    plat::DrawText(s, controlPanel.smallFont, {14, barTop + 10}, colours::kStatusText,
                   std::wstring_view(line, std::size_t(length)));

    const int meterLeft = right - 136;
    // The meter's name and figure just left of it, right-aligned in room for
    // the widest figure, so nothing beside it moves as the figure changes.
    const double peak = peakLevel.load();
    const std::string peakText = OutputPeakText(peak);
    const int peakSlot = plat::MeasureText(controlPanel.smallFont, "Output peak \u221288 dBFS").x;
    const int peakRight = meterLeft - 10;
    const int peakLeft = peakRight - peakSlot;
    // Over the end of a line too long for a narrow window, rather than through it.
    plat::FillRect(s, {peakLeft - 16, barTop + 1, meterLeft, client.bottom}, colours::kStatusBackground);
    plat::DrawText(s, controlPanel.smallFont,
                   {peakRight - plat::MeasureText(controlPanel.smallFont, peakText).x, barTop + 10},
                   colours::kStatusText, peakText);
    // "Paused" just left of the peak, where a glance at the bar finds it.
    constexpr std::string_view kPaused = "Paused";
    const int pausedLeft = peakLeft - 16 - plat::MeasureText(controlPanel.smallFont, kPaused).x;
    if (fieldPaused) {
        plat::FillRect(s, {pausedLeft - 16, barTop + 1, peakLeft - 16, client.bottom},
                       colours::kStatusBackground);
        plat::DrawText(s, controlPanel.smallFont, {pausedLeft, barTop + 10}, colours::kPausedText,
                       kPaused);
    }
    // The recording under way, or the word on a file just saved, left of
    // "Paused" (or of the peak), over the end of the line if it reaches there.
    const std::string output = StatusOutputText();
    int hintLimit = fieldPaused ? pausedLeft - 16 : peakLeft - 16;
    if (!output.empty()) {
        const int outputLeft = hintLimit - plat::MeasureText(controlPanel.smallFont, output).x;
        plat::FillRect(s, {outputLeft - 16, barTop + 1, hintLimit, client.bottom},
                       colours::kStatusBackground);
        plat::DrawText(s, controlPanel.smallFont, {outputLeft, barTop + 10},
                       RecordingActive() ? colours::kRecordingText : colours::kStatusText, output);
        hintLimit = outputLeft - 16;
    }
    // A clap's decay time, once one was given, left of those.
    const SliderTipText decay = DecayText(measurements.clap.given, ClapDecaySeconds());
    if (decay.length > 0) {
        const int decayLeft = hintLimit - plat::MeasureText(controlPanel.smallFont, decay.View()).x;
        plat::FillRect(s, {decayLeft - 16, barTop + 1, hintLimit, client.bottom}, colours::kStatusBackground);
        plat::DrawText(s, controlPanel.smallFont, {decayLeft, barTop + 10}, colours::kStatusText, decay.View());
        hintLimit = decayLeft - 16;
    }
    const int lineWidth =
        plat::MeasureText(controlPanel.smallFont, std::wstring_view(line, std::size_t(length))).x;
    DrawKeyHints(s, {14 + lineWidth, barTop + 10}, hintLimit);
    plat::FillRect(s, {meterLeft, barTop + 12, right - 16, barTop + 22}, colours::kMeterTrack);
    const PeakMeterFill fill = PeakMeterFillOf(peak);
    if (fill.pixels >= 1) {
        plat::FillRect(s, {meterLeft, barTop + 12, meterLeft + fill.pixels, barTop + 22},
                       fill.hot ? colours::kMeterHot : colours::kMeterNormal);
    }
}
