// The listener plot's level meter: each channel's peak and RMS in dBFS (full
// scale 32768; a full-scale sine reads 0 dB peak and -3 dB RMS), the peak held
// for 1.5 s, and a clip light that stays lit for 2 s after a sample reached
// the soft clip's limit. Read from the trace's 10 ms columns, so it follows
// what was played; its tooltip adds the latency and the underruns.
#pragma once

#include <limits>
#include <string>

#include "display/listener_plot.h"
#include "platform/geometry.h"
#include "platform/surface.h"

constexpr int kMeterPeakColumns = 10;   // the current peak: the newest 100 ms
constexpr int kMeterRmsColumns = 30;    // the RMS: the newest 300 ms
constexpr int kMeterHoldColumns = 150;  // 1.5 s
constexpr int kMeterClipColumns = 200;  // 2 s
// The mixer's soft clip takes no sample beyond this.
constexpr int kSoftClipSample = 30000;
// The bars' scale: this far below full scale is the bottom.
constexpr double kMeterFloorDb = -60.0;

inline constexpr double kSilentDb = -std::numeric_limits<double>::infinity();

struct ChannelReading {
    double peakDb = kSilentDb;
    double holdDb = kSilentDb;
    double rmsDb = kSilentDb;
    bool clipped = false;
};

struct MeterReading {
    ChannelReading left, right;
};

// 20 log10(magnitude / 32768); minus infinity for silence.
double DbFs(double magnitude);
// "-12.3", "-inf".
std::string DbText(double db);

MeterReading ReadMeter(const ListenerTrace& trace);

// The two bars (with hold mark and clip light) inside the plot's box, whose
// scale runs from top to bottom row.
void DrawLevelMeter(plat::Surface& s, int top, int bottom, const MeterReading& reading);

// Where the pointer shows the meter's tooltip: the plot's bars, or the status
// bar's peak meter, for a client area.
bool OverLevelMeter(plat::Point p, const plat::Rect& client);
// The tooltip's two lines: the figures, then the latency and the underruns.
std::string MeterTipFigures(const MeterReading& reading);
std::string MeterTipStream();
// Drawn at the pointer's side when interaction shows it; its area, empty when not.
plat::Rect MeterTipArea(const plat::Rect& client);
void DrawMeterTip(plat::Surface& s, const plat::Rect& client);
