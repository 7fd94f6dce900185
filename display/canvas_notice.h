// The canvas's notices ("Initializing audio...", "No audio device", "Source
// limit reached (2048)", "MUTED", ...): each a line of text in a dark box with a
// bright edge, so it reads over any picture, markers and walls included.
//
// CurrentCanvasNotices is the one list of what the canvas says now: the frame
// draws it and screen readers are told it, so a new notice is added there.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/surface.h"
#include "platform/text.h"

// Which top corner of the image a notice's lines hang from.
enum class NoticeCorner { Left, Right };

// A notice wider than the image is shortened from its middle, where a long
// file name is, so that what failed and why stay in view.
std::string ShortenedToWidth(plat::Font font, std::string_view text, int maxWidth);

// Line 0 is nearest the image's top edge, line 1 below it, and so on.
plat::Rect CanvasNoticeArea(int line, std::string_view text, NoticeCorner corner = NoticeCorner::Left);
// Draws the notice's box and text; reads the layout and the panel's fonts.
void DrawCanvasNotice(plat::Surface& s, int line, std::string_view text,
                      NoticeCorner corner = NoticeCorner::Left);

// The last few notices shortened to the image's width, so a frame shortens
// again only a notice or a width it has not had. In the display's record.
struct FittedNotices {
    struct Fit {
        std::string text, fitted;
        int width = -1;
    };
    std::array<Fit, 4> fits;
    std::size_t next = 0;
};

struct CanvasNotice {
    std::string_view text;  // valid while sceneLock is held and nothing changes
    int line = 0;
    NoticeCorner corner = NoticeCorner::Left;
    bool lessonCard = false;  // the lesson card (lesson_card.h), drawn in its own place
};
struct CanvasNotices {
    std::array<CanvasNotice, 7> items{};
    int count = 0;
};
// The notices due now, in drawing order: the audio device's (or MUTED at the
// right), the source limit's, a failed output's, a failed file's, and last
// the lesson card while it is shown. The caller holds sceneLock.
CanvasNotices CurrentCanvasNotices();
