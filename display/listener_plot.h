// The "Listener" plot in the panel's free space below the buttons: the last two
// seconds of the mixed output as left and right envelope traces over a centre
// line, with each channel's current level at the right edge. Its history is
// filled at each tick from the audio thread's level summaries. UI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "audio/level_ring.h"
#include "platform/geometry.h"
#include "platform/surface.h"

// One column per 10 ms summary: two seconds.
constexpr int kListenerTraceColumns = 200;

// The box's left edge and width; where it and its heading sit comes from the
// panel's layout (below the Field buttons, down to a little above the status
// bar, shown only where it has room).
constexpr int kListenerPlotLeft = 14;
constexpr int kListenerPlotWidth = 220;
// Inside the box's one-pixel frame: the trace columns, a separator, then the
// left and right level bars, each 7 pixels wide.
constexpr int kTraceLeftX = kListenerPlotLeft + 1;
constexpr int kSeparatorX = kTraceLeftX + kListenerTraceColumns;
constexpr int kLeftBarX = kSeparatorX + 2;
constexpr int kRightBarX = kLeftBarX + 8;
constexpr int kBarWidth = 7;
static_assert(kRightBarX + kBarWidth + 1 == kListenerPlotLeft + kListenerPlotWidth - 1,
              "the level bars end one pixel inside the frame");

struct ListenerTrace {
    std::array<LevelSummary, kListenerTraceColumns> columns{};  // oldest first
    int filled = 0;            // columns holding data, counted from the newest
    std::uint64_t nextLevel = 0;  // reading position in the level ring
};

// The program's trace, fed from outputLevels; in the display's record
// (display/state.h).
extern ListenerTrace& listenerTrace;

// Appends what the ring has received since the last call, dropping the oldest.
void UpdateListenerTrace(ListenerTrace& trace, const LevelRing& ring);

// The plot box for a client area (what the tick repaints), or an empty
// rectangle when it does not fit.
plat::Rect ListenerPlotRect(const plat::Rect& client);
// The box with the heading row above it, where the channel legend shows once
// the audio device is open: what the tick repaints. Empty when the box is.
plat::Rect ListenerPlotArea(const plat::Rect& client);

// Each ear's level as the bars at the plot's right edge show it: the largest
// magnitude of the last 0.1 s, 0..32767.
struct EarLevels {
    int left = 0;
    int right = 0;
};
EarLevels CurrentEarLevels(const ListenerTrace& trace);

// Heading, box, traces, levels and notices ("MUTED", "No audio device").
void DrawListenerPlot(plat::Surface& s, const plat::Rect& client, const ListenerTrace& trace);
