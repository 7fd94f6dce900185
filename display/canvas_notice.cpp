#include "display/canvas_notice.h"

#include "audio/snapshot.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/output_status.h"
#include "platform/text.h"
#include "simulation/scene.h"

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

namespace {

void Add(CanvasNotices& n, std::string_view text, int line, NoticeCorner corner = NoticeCorner::Left) {
    if (n.count < int(n.items.size())) n.items[std::size_t(n.count++)] = {text, line, corner};
}

// At most one audio notice: one about the device wins over the mute one.
// Returns how many lines at the image's top left it takes.
int AddAudioNotice(CanvasNotices& n) {
    switch (audioDeviceState.load()) {
        case AudioDeviceState::Opening:
            Add(n, "Initializing audio...", 0);
            return 1;
        case AudioDeviceState::NoDevice:
            Add(n, "No audio device", 0);
            return 1;
        case AudioDeviceState::Playing:
            if (AudioDeviceNotResponding()) {
                Add(n, "Audio device not responding", 0);
                return 1;
            }
            break;
    }
    if (muted.load()) Add(n, "MUTED", 0, NoticeCorner::Right);
    return 0;
}

static_assert(kMaxSources == 2048, "the notice names the limit");

}  // namespace

CanvasNotices CurrentCanvasNotices() {
    CanvasNotices n;
    int line = AddAudioNotice(n);
    // For a few seconds after the Sound source tool refused a click, on the
    // line below a device notice, or in its place.
    if (interaction.sourceLimitRefused &&
        plat::TickCount() - interaction.sourceLimitRefusedMs < kSourceLimitNoticeMs)
        Add(n, "Source limit reached (2048)", line++);
    const std::string_view failure = FreshOutputFailure();
    if (!failure.empty()) Add(n, failure, line++);
    // For a while after a scene file could not be opened or saved, below the others.
    if (!interaction.fileNotice.empty() && plat::TickCount() - interaction.fileNoticeMs < kFileNoticeMs)
        Add(n, interaction.fileNotice, line);
    return n;
}
