#include "display/canvas_notice.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "audio/snapshot.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/lesson_card.h"
#include "display/output_status.h"
#include "display/state.h"
#include "platform/text.h"
#include "simulation/scene.h"

namespace {

// The box keeps clear of the image's edge, holds the text with a margin, and
// stacked boxes leave a gap between them.
constexpr int kInset = 12;
constexpr int kPadX = 8, kPadY = 4;
constexpr int kGapBetween = 4;

int BoxHeight() { return plat::FontLineHeight(controlPanel.mediumFont) + 2 * kPadY; }

// The widest a notice's text may be: the image's width within the box.
int MaxTextWidth() {
    return std::max(0, canvasRect.right - canvasRect.left - 2 * kInset - 2 * kPadX);
}

// The text as drawn: shortened to the image's width, the last few kept, so a
// frame does the shortening again only for a notice or a width it has not had.
std::string_view Fitted(std::string_view text) {
    FittedNotices& kept = displayState.fittedNotices;
    const int width = MaxTextWidth();
    for (const FittedNotices::Fit& f : kept.fits)
        if (f.width == width && f.text == text) return f.fitted;
    FittedNotices::Fit& f = kept.fits[kept.next];
    kept.next = (kept.next + 1) % kept.fits.size();
    f.text = text;
    f.width = width;
    f.fitted = ShortenedToWidth(controlPanel.mediumFont, text, width);
    return f.fitted;
}

}  // namespace

std::string ShortenedToWidth(plat::Font font, std::string_view text, int maxWidth) {
    if (plat::MeasureText(font, text).x <= maxWidth) return std::string(text);
    // Where each character starts, so that no cut splits one.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    const std::size_t count = starts.size();
    const auto at = [&](std::size_t character) { return character == count ? text.size() : starts[character]; };
    const auto keeping = [&](std::size_t kept) {
        const std::size_t head = (kept + 1) / 2, tail = kept / 2;
        return std::string(text.substr(0, at(head))) + "\u2026" +
               std::string(text.substr(at(count - tail)));
    };
    // The most characters that fit, found by halving.
    std::size_t lo = 0, hi = count == 0 ? 0 : count - 1;
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (plat::MeasureText(font, keeping(mid)).x <= maxWidth) lo = mid;
        else hi = mid - 1;
    }
    return keeping(lo);
}

plat::Rect CanvasNoticeArea(int line, std::string_view text, NoticeCorner corner) {
    text = Fitted(text);
    const int width = plat::MeasureText(controlPanel.mediumFont, text).x + 2 * kPadX;
    const int height = BoxHeight();
    const int top = canvasRect.top + kInset + line * (height + kGapBetween);
    const int left =
        corner == NoticeCorner::Left ? canvasRect.left + kInset : canvasRect.right - kInset - width;
    return {left, top, left + width, top + height};
}

void DrawCanvasNotice(plat::Surface& s, int line, std::string_view text, NoticeCorner corner) {
    const plat::Rect box = CanvasNoticeArea(line, text, corner);
    text = Fitted(text);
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
    // A device that takes nothing, or whose open does not return, whatever
    // the thread last said of it.
    if (AudioDeviceNotResponding()) {
        Add(n, "Audio device not responding", 0);
        return 1;
    }
    switch (audioDeviceState.load()) {
        case AudioDeviceState::Opening:
            Add(n, "Initializing audio...", 0);
            return 1;
        case AudioDeviceState::NoDevice:
            Add(n, "No audio device", 0);
            return 1;
        case AudioDeviceState::Playing:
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
    // For a few seconds after a source brought a listener with it.
    if (interaction.listenerPlacedForSource &&
        plat::TickCount() - interaction.listenerPlacedForSourceMs < kListenerPlacedNoticeMs)
        Add(n, "Listener placed at the centre", line++);
    if (!interaction.measureNotice.empty() &&
        plat::TickCount() - interaction.measureNoticeMs < kSourceLimitNoticeMs)
        Add(n, interaction.measureNotice, line++);
    const std::string_view failure = FreshOutputFailure();
    if (!failure.empty()) Add(n, failure, line++);
    // For a while after a scene file could not be opened or saved, below the others.
    if (!interaction.fileNotice.empty() && plat::TickCount() - interaction.fileNoticeMs < kFileNoticeMs)
        Add(n, interaction.fileNotice, line);
    if (const std::string_view card = LessonCardSpoken(); !card.empty() && n.count < int(n.items.size()))
        n.items[std::size_t(n.count++)] = {card, 0, NoticeCorner::Left, true};
    return n;
}
