/*
 * Turns the newest columns of the listener trace into a reading for each ear and shows it as two
 * bars and a tooltip. ReadMeter runs the same pass over the trace for left and right, and its
 * levels are decibels below a full scale of 32768, with minus infinity standing for silence.
 * DrawLevelMeter takes a reading made by the caller, while the tooltip functions read the shared
 * listenerTrace themselves. The tooltip's place and visibility come from interaction, and its size
 * from its text as measured in the control panel's small font.
 */
#include "display/level_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "audio/output_device.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/panel_layout.h"
#include "platform/text.h"

namespace {

constexpr int kClipLightHeight = 4;  // at the top of each bar, above 0 dB
constexpr int kTipPadding = 6;
constexpr int kTipLineHeight = 16;
constexpr plat::Colour kClipLit = plat::Rgb(255, 64, 48);
constexpr plat::Colour kRms = plat::Rgb(236, 244, 255);

// The larger distance from zero of a column's two extremes, so a wave lying mostly below zero
// counts in full. Widening to int comes first because -32768 has no positive counterpart in 16
// bits; here it gives 32768, exactly 0 dB.
int Magnitude(std::int16_t lo, std::int16_t hi) {
    return std::max(std::abs(int(lo)), std::abs(int(hi)));
}

// One channel's figures from the newest columns of the trace.
template <typename Extremes, typename Rms, typename Peak>
ChannelReading ReadChannel(const ListenerTrace& trace, Extremes extremes, Rms rms, Peak peakOf) {
    ChannelReading r;
    const int end = kListenerTraceColumns;
    // Columns before this one hold no data. With nothing filled, first equals end, the loop does
    // not run, and all three levels come out as minus infinity.
    const int first = end - trace.filled;
    int hold = 0;
    double squares = 0;
    int rmsColumns = 0;
    // The clip window is the longest, so this one pass also covers the hold and RMS windows, which
    // are tails of it. Lengthening either past kMeterClipColumns would have no effect unless this
    // start moves too.
    for (int c = std::max(first, end - kMeterClipColumns); c < end; ++c) {
        const LevelSummary& v = trace.columns[std::size_t(c)];
        const int m = extremes(v);
        if (m >= kSoftClipSample) r.clipped = true;
        if (c >= end - kMeterHoldColumns) hold = std::max(hold, m);
        if (c >= end - kMeterRmsColumns) {
            // Squares are averaged rather than the columns' RMS values, since power is what adds
            // up. Columns of 3000 and 4000 give the root of 12,500,000, about 3536 or -19.3 dB,
            // not 3500.
            squares += double(rms(v)) * rms(v);
            ++rmsColumns;
        }
    }
    r.peakDb = DbFs(peakOf(CurrentEarLevels(trace)));
    r.holdDb = DbFs(hold);
    // Divides by the columns actually counted, so a trace younger than the RMS window is not read
    // as too quiet.
    r.rmsDb = rmsColumns > 0 ? DbFs(std::sqrt(squares / rmsColumns)) : DbFs(0);
    return r;
}

// Rows of the bar from the top of its scale (0 dBFS) for a level.
int BarRows(double db, int rows) {
    // Written as a negated comparison so that NaN gives no rows, as minus infinity and anything at
    // or below the floor do.
    if (!(db > kMeterFloorDb)) return 0;
    // With a floor of -60, a level of -20 dB is 40/60 of the scale, so 40 rows of a 60-row bar.
    // Levels above 0 dB stop at the full height and cannot reach the clip light.
    const double share = std::min(1.0, (db - kMeterFloorDb) / -kMeterFloorDb);
    return int(std::lround(share * rows));
}

void DrawBar(plat::Surface& s, int x, int top, int bottom, const ChannelReading& r, plat::Colour c) {
    const int lightBottom = top + kClipLightHeight;
    plat::FillRect(s, {x, top, x + kBarWidth, lightBottom}, r.clipped ? kClipLit : colours::kLevelTrack);
    // One row stays unpainted between the clip light and the bar, so a full bar is not mistaken
    // for a lit light.
    const int barTop = lightBottom + 1;
    const int rows = bottom - barTop;
    plat::FillRect(s, {x, barTop, x + kBarWidth, bottom}, colours::kLevelTrack);
    const int peak = BarRows(r.peakDb, rows);
    if (peak > 0) plat::FillRect(s, {x, bottom - peak, x + kBarWidth, bottom}, c);
    // The RMS as a bright inner bar, the held peak as a line.
    const int rms = BarRows(r.rmsDb, rows);
    // Drawn after the peak bar and two pixels narrower on each side, which leaves the channel's
    // colour visible around it.
    if (rms > 0) plat::FillRect(s, {x + 2, bottom - rms, x + kBarWidth - 2, bottom}, kRms);
    const int hold = BarRows(r.holdDb, rows);
    // The hold window contains the peak window, so this line lies on the peak bar's top row or
    // above it. It comes last so that the bars do not cover it.
    if (hold > 0) plat::FillRect(s, {x, bottom - hold, x + kBarWidth, bottom - hold + 1}, kRms);
}

plat::Rect StatusMeterRect(const plat::Rect& client) {
    const int barTop = client.bottom - kStatusBarHeight;
    return {client.right - 136, barTop + 8, client.right - 16, barTop + 26};
}

plat::Rect PlotBarsRect(const plat::Rect& client) {
    const plat::Rect box = ComputePanelLayout(client.bottom, panelLayout.scroll).plot;
    if (box.Empty()) return {};
    return {kLeftBarX, box.top, kRightBarX + kBarWidth, box.bottom};
}

// Prints only the peakDb of each reading; a caller wanting another figure has to pass it in that
// field.
std::string Figures(std::string_view name, const ChannelReading& l, const ChannelReading& r) {
    return std::string(name) + " " + DbText(l.peakDb) + " / " + DbText(r.peakDb);
}

}  // namespace

// The meter's current peak, as magnitudes (for the accessibility description).
EarLevels CurrentEarLevels(const ListenerTrace& trace) {
    EarLevels levels;
    const int first = kListenerTraceColumns - trace.filled;
    // A trace shorter than the peak window is read from its first filled column; an empty one
    // leaves both ears at 0.
    for (int c = std::max(first, kListenerTraceColumns - kMeterPeakColumns); c < kListenerTraceColumns; ++c) {
        const LevelSummary& v = trace.columns[std::size_t(c)];
        levels.left = std::max(levels.left, Magnitude(v.minLeft, v.maxLeft));
        levels.right = std::max(levels.right, Magnitude(v.minRight, v.maxRight));
    }
    return levels;
}

double DbFs(double magnitude) {
    // The logarithm is not defined here, so silence gets its own value. For scale, the soft clip's
    // 30000 comes out as about -0.8 dB.
    if (magnitude <= 0) return kSilentDb;
    return 20.0 * std::log10(magnitude / 32768.0);
}

std::string DbText(double db) {
    // Catches minus infinity, and NaN through the negated test. The quietest whole sample value,
    // 1, is about -90.3 dB and still prints as a number.
    if (!(db > -200)) return "-inf";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", db);
    return text;
}

MeterReading ReadMeter(const ListenerTrace& trace) {
    MeterReading m;
    // The accessors choose the ear, so both channels share the same windows and formulas. The peak
    // goes through CurrentEarLevels, which keeps the bars in step with the accessibility
    // description.
    m.left = ReadChannel(
        trace, [](const LevelSummary& v) { return Magnitude(v.minLeft, v.maxLeft); },
        [](const LevelSummary& v) { return v.rmsLeft; }, [](const EarLevels& e) { return e.left; });
    m.right = ReadChannel(
        trace, [](const LevelSummary& v) { return Magnitude(v.minRight, v.maxRight); },
        [](const LevelSummary& v) { return v.rmsRight; }, [](const EarLevels& e) { return e.right; });
    return m;
}

void DrawLevelMeter(plat::Surface& s, int top, int bottom, const MeterReading& reading) {
    DrawBar(s, kLeftBarX, top, bottom, reading.left, colours::kTraceLeft);
    DrawBar(s, kRightBarX, top, bottom, reading.right, colours::kTraceRight);
}

bool OverLevelMeter(plat::Point p, const plat::Rect& client) {
    return StatusMeterRect(client).Contains(p.x, p.y) || PlotBarsRect(client).Contains(p.x, p.y);
}

std::string MeterTipFigures(const MeterReading& m) {
    // The RMS levels travel in the peakDb place of temporary readings, because that is the field
    // Figures prints.
    std::string text = Figures("Peak", m.left, m.right) + "  " +
                       Figures("RMS", {m.left.rmsDb, 0, 0, false}, {m.right.rmsDb, 0, 0, false}) +
                       " dBFS";
    if (m.left.clipped || m.right.clipped) text += "  (clipped)";
    return text;
}

std::string MeterTipStream() {
    const AudioLatency l = ChosenAudioLatency();
    return "Latency " + std::string(LatencyName(l)) + ": " + std::to_string(LatencyMs(l)) +
           " ms  |  Underruns: " + std::to_string(AudioUnderruns());
}

plat::Rect MeterTipArea(const plat::Rect& client) {
    // Without the font the text cannot be measured, so the area is empty and DrawMeterTip draws
    // nothing.
    if (!interaction.meterTipShown || !controlPanel.smallFont) return {};
    const MeterReading m = ReadMeter(listenerTrace);
    const int width = std::max(plat::MeasureText(controlPanel.smallFont, MeterTipFigures(m)).x,
                               plat::MeasureText(controlPanel.smallFont, MeterTipStream()).x) +
                      2 * kTipPadding;
    const int height = 2 * kTipLineHeight + 2 * kTipPadding;
    const plat::Point p = interaction.meterTipPoint;
    // Beside the plot's bars, or above the status bar's meter.
    int left = p.x + 16, top = p.y - height / 2;
    // A pointer in the status bar gets a box at a fixed place, its right edge in line with the
    // meter's and 6 pixels above the bar, so it does not follow the pointer there.
    if (p.y >= client.bottom - kStatusBarHeight) {
        left = client.right - 16 - width;
        top = client.bottom - kStatusBarHeight - 6 - height;
    }
    // The upper bound is held at 0 or more because std::clamp needs its bounds in order. In a
    // window narrower than the box, the box starts at the left edge and runs off the right.
    left = std::clamp(left, 0, std::max(client.right - width, 0));
    top = std::max(top, 0);
    return {left, top, left + width, top + height};
}

void DrawMeterTip(plat::Surface& s, const plat::Rect& client) {
    const plat::Rect box = MeterTipArea(client);
    if (box.Empty()) return;
    plat::FillRect(s, box, colours::kTooltipBox);
    const MeterReading m = ReadMeter(listenerTrace);
    plat::DrawText(s, controlPanel.smallFont, {box.left + kTipPadding, box.top + kTipPadding},
                   colours::kTooltipText, MeterTipFigures(m));
    plat::DrawText(s, controlPanel.smallFont,
                   {box.left + kTipPadding, box.top + kTipPadding + kTipLineHeight},
                   colours::kTooltipText, MeterTipStream());
}
