#include "display/listener_plot.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "audio/snapshot.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/level_meter.h"
#include "display/panel_layout.h"
#include "platform/text.h"

namespace {

// The audio thread has no device to play on: none could be opened, or the one
// it had went away (it keeps trying).
bool AudioDeviceAbsent() { return audioDeviceState.load() == AudioDeviceState::NoDevice; }

// Rows of the inner area [top, bottom) for sample values; full scale reaches
// one pixel short of the frame.
struct Scale {
    int top, bottom, centre, half;
    int Row(int v) const { return centre - v * half / 32768; }
};

Scale ScaleFor(const plat::Rect& box) {
    const int top = box.top + 1, bottom = box.bottom - 1;
    const int height = bottom - top;
    return {top, bottom, top + height / 2, height / 2 - 1};
}

// A column's span of rows for one channel, both ends included.
struct Span {
    int from, to;
};

Span SpanOf(const Scale& k, std::int16_t lo, std::int16_t hi) { return {k.Row(hi), k.Row(lo)}; }

// Which traces cover a pixel: bit 0 the left, bit 1 the right.
constexpr plat::Colour kCoverColours[4] = {0, colours::kTraceLeft, colours::kTraceRight,
                                           colours::kTraceBoth};

// Both traces, drawn row by row as runs of one colour: a column at a time
// would touch a new line of memory at every pixel.
void DrawTraces(plat::Surface& s, const Scale& k, const ListenerTrace& trace) {
    Span left[kListenerTraceColumns], right[kListenerTraceColumns];
    const int first = kListenerTraceColumns - trace.filled;
    int top = k.bottom, bottom = k.top - 1;
    for (int c = first; c < kListenerTraceColumns; ++c) {
        const LevelSummary& v = trace.columns[std::size_t(c)];
        left[c] = SpanOf(k, v.minLeft, v.maxLeft);
        right[c] = SpanOf(k, v.minRight, v.maxRight);
        top = std::min({top, left[c].from, right[c].from});
        bottom = std::max({bottom, left[c].to, right[c].to});
    }
    const auto cover = [&](int c, int y) {
        return int(y >= left[c].from && y <= left[c].to) |
               int(y >= right[c].from && y <= right[c].to) << 1;
    };
    for (int y = top; y <= bottom; ++y) {
        int runStart = first;
        int runCover = cover(first, y);
        for (int c = first + 1; c <= kListenerTraceColumns; ++c) {
            const int here = c < kListenerTraceColumns ? cover(c, y) : -1;
            if (here == runCover) continue;
            if (runCover > 0)
                plat::FillRect(s, {kTraceLeftX + runStart, y, kTraceLeftX + c, y + 1},
                               kCoverColours[runCover]);
            runStart = c;
            runCover = here;
        }
    }
}

}  // namespace

void UpdateListenerTrace(ListenerTrace& trace, const LevelRing& ring) {
    LevelSummary fresh[kListenerTraceColumns];
    const int n = ReadLevelSummaries(ring, trace.nextLevel, fresh, kListenerTraceColumns);
    // Without a device nothing plays; a device that comes back starts a new trace.
    if (AudioDeviceAbsent()) trace.filled = 0;
    if (n == 0) return;
    auto& c = trace.columns;
    std::move(c.begin() + n, c.end(), c.begin());
    std::copy(fresh, fresh + n, c.end() - n);
    trace.filled = std::min(trace.filled + n, kListenerTraceColumns);
}

plat::Rect ListenerPlotRect(const plat::Rect& client) {
    return ComputePanelLayout(client.bottom).plot;
}

plat::Rect ListenerPlotArea(const plat::Rect& client) {
    const PanelLayout l = ComputePanelLayout(client.bottom);
    if (l.plot.Empty()) return {};
    return plat::Union(l.plotHeading, l.plot);
}

void DrawListenerPlot(plat::Surface& s, const plat::Rect& client, const ListenerTrace& trace) {
    const PanelLayout l = ComputePanelLayout(client.bottom);
    const plat::Rect box = l.plot;
    // A paint that reaches neither the heading row nor the box draws nothing here.
    if (box.Empty() || plat::Intersect(plat::Union(l.plotHeading, box), s.clip).Empty()) return;
    const int headingTop = l.plotHeading.top;
    constexpr std::wstring_view kHeading = L"Listener";
    plat::DrawText(s, controlPanel.mediumFont, {kListenerPlotLeft, headingTop}, colours::kHeading,
                   kHeading);
    // Beside the heading, the way it hears, as the Hear list has it.
    const int after = kListenerPlotLeft + plat::MeasureText(controlPanel.mediumFont, kHeading).x + 6;
    plat::DrawText(s, controlPanel.smallFont, {after, headingTop + 2}, colours::kSubtitle,
                   SelectedHearing() == Hearing::Waves ? std::wstring_view(L"hears the waves")
                                                       : std::wstring_view(L"hears the paths"));
    plat::FillRect(s, box, colours::kPlotBackground);
    plat::DrawRectOutline(s, box, colours::kPlotFrame);
    // Without a device, or with one that takes nothing, the trace would only
    // lie flat: the box says why instead.
    const std::wstring_view notice = AudioDeviceNotResponding() ? L"Audio device not responding"
                                     : AudioDeviceAbsent()        ? L"No audio device"
                                                                  : L"";
    if (!notice.empty()) {
        plat::DrawText(s, controlPanel.smallFont, {box.left + 8, box.top + 8},
                       colours::kPlotNotice, notice);
        return;
    }
    // The legend sits over the two level bars.
    plat::DrawText(s, controlPanel.smallFont, {kLeftBarX, headingTop + 1},
                   colours::kTraceLeft, std::wstring_view(L"L"));
    plat::DrawText(s, controlPanel.smallFont, {kRightBarX, headingTop + 1},
                   colours::kTraceRight, std::wstring_view(L"R"));

    const Scale k = ScaleFor(box);
    plat::DrawLine(s, {kTraceLeftX, k.centre}, {kSeparatorX, k.centre}, colours::kPlotCentreLine);
    plat::DrawLine(s, {kSeparatorX, k.top}, {kSeparatorX, k.bottom}, colours::kPlotFrame);
    if (trace.filled > 0) DrawTraces(s, k, trace);
    DrawLevelMeter(s, k.top, k.bottom, ReadMeter(trace));

    // The flat line a muted output gives, explained.
    if (muted.load()) {
        plat::DrawText(s, controlPanel.smallFont, {box.left + 6, box.top + 4},
                       colours::kPlotNotice, std::wstring_view(L"MUTED"));
    }
}
