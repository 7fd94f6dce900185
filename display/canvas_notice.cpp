#include "display/canvas_notice.h"

#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "platform/text.h"

namespace {

// The box keeps clear of the image's edge, holds the text with a margin, and
// stacked boxes leave a gap between them.
constexpr int kInset = 12;
constexpr int kPadX = 8, kPadY = 4;
constexpr int kGapBetween = 4;

int BoxHeight() { return plat::FontLineHeight(controlPanel.mediumFont) + 2 * kPadY; }

}  // namespace

plat::Rect CanvasNoticeArea(int line, std::string_view text, NoticeCorner corner) {
    const int width = plat::MeasureText(controlPanel.mediumFont, text).x + 2 * kPadX;
    const int height = BoxHeight();
    const int top = canvasRect.top + kInset + line * (height + kGapBetween);
    const int left =
        corner == NoticeCorner::Left ? canvasRect.left + kInset : canvasRect.right - kInset - width;
    return {left, top, left + width, top + height};
}

void DrawCanvasNotice(plat::Surface& s, int line, std::string_view text, NoticeCorner corner) {
    const plat::Rect box = CanvasNoticeArea(line, text, corner);
    plat::FillRect(s, box, colours::kNoticeBox);
    plat::DrawRectOutline(s, box, colours::kNoticeEdge);
    plat::DrawText(s, controlPanel.mediumFont, {box.left + kPadX, box.top + kPadY},
                   colours::kNoticeText, text);
}
