// The dark look shared by the controls and the popup menu: colours that sit on
// the side panel's background, and a few drawing helpers. Internal to the layer.
#pragma once

#include "platform/surface.h"
#include "platform/text.h"

namespace plat::style {

inline constexpr Colour kPanel = Rgb(16, 22, 36);  // the side panel behind the controls
inline constexpr Colour kFace = Rgb(26, 36, 56);
inline constexpr Colour kFaceHover = Rgb(34, 48, 74);
inline constexpr Colour kFacePressed = Rgb(38, 58, 92);  // the panel's highlight colour
inline constexpr Colour kBorder = Rgb(52, 68, 96);
inline constexpr Colour kBorderHover = Rgb(88, 110, 148);
inline constexpr Colour kFocus = Rgb(122, 166, 232);
inline constexpr Colour kText = Rgb(190, 206, 228);  // the panel's heading colour
inline constexpr Colour kTextBright = Rgb(236, 244, 255);
inline constexpr Colour kTextDisabled = Rgb(88, 100, 122);
inline constexpr Colour kListBackground = Rgb(20, 28, 46);
inline constexpr Colour kTrack = Rgb(40, 52, 76);
inline constexpr Colour kTrackFill = Rgb(74, 120, 188);

// Narrows the surface's clip to r (drawing coordinates) for its lifetime.
class ClipTo {
public:
    ClipTo(Surface& s, const Rect& r) : s_(s), saved_(s.clip) {
        s.clip = Intersect(s.clip, {r.left + s.origin.x, r.top + s.origin.y, r.right + s.origin.x,
                                    r.bottom + s.origin.y});
    }
    ~ClipTo() { s_.clip = saved_; }
    ClipTo(const ClipTo&) = delete;
    ClipTo& operator=(const ClipTo&) = delete;

private:
    Surface& s_;
    Rect saved_;
};

// A filled box with a one-pixel border.
inline void Box(Surface& s, const Rect& r, Colour face, Colour border) {
    FillRect(s, r, face);
    DrawRectOutline(s, r, border);
}

// Text vertically centred in r, starting at r.left + indent, cut off at r's edges.
inline void TextInRow(Surface& s, Font f, const Rect& r, int indent, Colour c,
                      std::string_view text) {
    if (!f) return;
    ClipTo clip(s, r);
    int y = r.top + (r.Height() - FontLineHeight(f)) / 2;
    DrawText(s, f, {r.left + indent, y}, c, text);
}

// Text centred both ways in r.
inline void TextCentred(Surface& s, Font f, const Rect& r, Colour c, std::string_view text) {
    if (!f) return;
    Point size = MeasureText(f, text);
    ClipTo clip(s, r);
    DrawText(s, f, {r.left + (r.Width() - size.x) / 2, r.top + (r.Height() - size.y) / 2}, c, text);
}

// A small downward triangle whose top edge is `width` pixels wide, at (x, y).
inline void DownArrow(Surface& s, int x, int y, int width, Colour c) {
    for (int row = 0; 2 * row < width; ++row)
        FillRect(s, {x + row, y + row, x + width - row, y + row + 1}, c);
}

}  // namespace plat::style
