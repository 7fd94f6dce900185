// The display's palette, as drawing colours.
#pragma once

#include "platform/geometry.h"

namespace colours {
using plat::Rgb;
inline constexpr plat::Colour kWindowBackground = Rgb(12, 16, 28);
inline constexpr plat::Colour kCanvasFrame = Rgb(66, 82, 110);
inline constexpr plat::Colour kGridLine = Rgb(34, 42, 68);
inline constexpr plat::Colour kSourceMarker = Rgb(255, 212, 92);
inline constexpr plat::Colour kListenerMarker = Rgb(95, 245, 174);
inline constexpr plat::Colour kDragPreview = Rgb(230, 240, 255);
inline constexpr plat::Colour kCursorOuter = Rgb(0, 0, 0);
inline constexpr plat::Colour kCursorInner = Rgb(255, 255, 255);
inline constexpr plat::Colour kPanelBackground = Rgb(16, 22, 36);
inline constexpr plat::Colour kDivider = Rgb(52, 68, 96);
inline constexpr plat::Colour kTitle = Rgb(236, 244, 255);
inline constexpr plat::Colour kSubtitle = Rgb(148, 168, 198);
inline constexpr plat::Colour kHeading = Rgb(190, 206, 228);
inline constexpr plat::Colour kSliderLabel = Rgb(168, 186, 212);
inline constexpr plat::Colour kRefusedText = Rgb(255, 170, 130);  // a typed value that will not do
inline constexpr plat::Colour kHoverHighlight = Rgb(38, 58, 92);
inline constexpr plat::Colour kStatusBackground = Rgb(10, 14, 24);
inline constexpr plat::Colour kStatusTopLine = Rgb(48, 62, 88);
inline constexpr plat::Colour kStatusText = Rgb(176, 194, 220);
inline constexpr plat::Colour kMeterTrack = Rgb(28, 36, 52);
inline constexpr plat::Colour kMeterNormal = Rgb(92, 210, 150);
inline constexpr plat::Colour kMeterHot = Rgb(255, 120, 90);
inline constexpr plat::Colour kPausedText = Rgb(255, 220, 150);
inline constexpr plat::Colour kRecordingText = Rgb(255, 130, 130);
inline constexpr plat::Colour kTooltipBox = Rgb(22, 34, 58);
inline constexpr plat::Colour kTooltipText = Rgb(236, 246, 255);
// Canvas notices: light orange on a near-black box (about 10 : 1), edged so
// the box stands out from dark parts of the map too.
inline constexpr plat::Colour kNoticeBox = Rgb(14, 18, 30);
inline constexpr plat::Colour kNoticeEdge = Rgb(110, 124, 150);
inline constexpr plat::Colour kNoticeText = Rgb(255, 180, 120);
// The listener plot. Orange and sky blue stay apart for every common kind of
// colour blindness; where both traces cover a pixel it takes a light neutral.
inline constexpr plat::Colour kPlotBackground = Rgb(10, 14, 24);
inline constexpr plat::Colour kPlotFrame = Rgb(52, 68, 96);
inline constexpr plat::Colour kPlotCentreLine = Rgb(64, 80, 110);
inline constexpr plat::Colour kLevelTrack = Rgb(28, 36, 52);
inline constexpr plat::Colour kTraceLeft = Rgb(230, 159, 0);
inline constexpr plat::Colour kTraceRight = Rgb(86, 180, 233);
inline constexpr plat::Colour kTraceBoth = Rgb(222, 228, 238);
inline constexpr plat::Colour kPlotNotice = Rgb(250, 210, 160);
// The probes, by slot: each its own light colour, apart from the source's
// yellow and the listener's green, on its marker and its trace alike.
inline constexpr plat::Colour kProbeColours[4] = {Rgb(255, 140, 200), Rgb(120, 220, 255),
                                                  Rgb(245, 245, 245), Rgb(190, 160, 255)};
inline constexpr plat::Colour kProbeOutline = Rgb(0, 0, 0);
inline constexpr plat::Colour kRulerLine = Rgb(255, 255, 255);
}  // namespace colours
