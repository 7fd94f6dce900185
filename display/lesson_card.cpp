/*
 * Keeps the text of a lesson card, lays it out and draws it over the legend's band. SetLessonCard
 * fills the shared record in the display state, and the area functions and the drawing work from
 * that record, the current layout and the panel's fonts. The card's height follows from the
 * wrapped text, so asking for its area may wrap the text first; the result is kept for later calls
 * at the same width. A hidden card has an empty area, which also stops the drawing.
 */
#include "display/lesson_card.h"

#include <algorithm>

#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/legend.h"
#include "display/state.h"
#include "platform/text.h"

namespace {

constexpr int kPadX = 12, kPadY = 8;
constexpr int kTitleGap = 4;  // between the title and the text
constexpr int kCloseSize = 18;
constexpr std::string_view kNoLessonTitle = "Lessons";
constexpr std::string_view kNoLessonText =
    "Choose a scene from the Examples list under Scenes: each shows one thing about sound "
    "and says what to look at, what to listen for and what to try. F1 shows this card again.";

LessonCard& Card() { return displayState.lessonCard; }

int LineHeight() { return plat::FontLineHeight(controlPanel.mediumFont); }

// The text in lines no wider than width: words kept whole (one wider than
// the line stands alone), a line break in the text kept.
std::vector<std::string> Wrap(std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    const auto flush = [&] {
        lines.push_back(line);
        line.clear();
    };
    // A separator at the very end leaves at equal to the size; that last pass finds an empty word
    // and stops.
    while (at <= text.size()) {
        const std::size_t end = text.find_first_of(" \n", at);
        const std::string_view word = text.substr(at, end == std::string_view::npos ? end : end - at);
        // Runs of spaces give empty words, which are skipped, so they collapse into one space.
        if (!word.empty()) {
            const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
            // An empty line takes its word unmeasured, which is how an overlong word gets a line
            // to itself.
            if (!line.empty() && plat::MeasureText(controlPanel.mediumFont, longer).x > width) {
                flush();
                line = std::string(word);
            } else {
                line = longer;
            }
        }
        if (end == std::string_view::npos) break;
        // Flushes even an empty line, so two breaks in a row leave a blank line between
        // paragraphs.
        if (text[end] == '\n') flush();
        at = end + 1;
    }
    if (!line.empty()) flush();
    return lines;
}

// The width the text may take inside the card.
int TextWidth(const plat::Rect& band) { return std::max(40, band.Width() - 2 * kPadX - kCloseSize); }

// The returned reference is to the kept lines, which a call with another width replaces.
const std::vector<std::string>& Lines(int width) {
    LessonCard& card = Card();
    if (card.wrappedWidth != width) {
        card.lines = Wrap(card.text, width);
        card.wrappedWidth = width;
    }
    return card.lines;
}

// The band the card stands on: the legend's, or the canvas's foot when the
// legend has no room.
plat::Rect Band() {
    const plat::Rect legend = LegendArea();
    if (!legend.Empty()) return legend;
    if (canvasRect.Empty()) return {};
    return {canvasRect.left, canvasRect.bottom - kLegendHeight, canvasRect.right, canvasRect.bottom};
}

}  // namespace

// An empty title selects the placeholder title and text together, whatever text was passed.
void SetLessonCard(std::string_view title, std::string_view text, bool shown) {
    LessonCard& card = Card();
    const bool none = title.empty();
    card.title = none ? kNoLessonTitle : title;
    card.text = none ? kNoLessonText : text;
    card.spoken = card.title + ". " + card.text;
    std::replace(card.spoken.begin(), card.spoken.end(), '\n', ' ');
    // Text widths are at least 40, so -1 matches none and the new text is wrapped at its next use.
    card.wrappedWidth = -1;
    card.shown = shown;
}

void HideLessonCard() { Card().shown = false; }

bool LessonCardShown() { return Card().shown; }

// The view points into the card's own string, so it must not be kept across the next
// SetLessonCard.
std::string_view LessonCardSpoken() { return Card().shown ? std::string_view(Card().spoken) : std::string_view(); }

plat::Rect LessonCardArea() {
    if (!Card().shown) return {};
    const plat::Rect band = Band();
    if (band.Empty()) return {};
    const int lines = int(Lines(TextWidth(band)).size());
    const int hint = plat::FontLineHeight(controlPanel.smallFont);
    // Title, text lines, gap, hint and padding. With line heights of 20 and 15 and three lines: 16
    // + 80 + 4 + 15 = 115, which is 23 more than the legend's 92, so the card rises 23 pixels
    // above the band.
    const int height = 2 * kPadY + LineHeight() * (1 + lines) + kTitleGap + hint;
    // Up from the band's foot, over the image where the band is short, never
    // above the canvas's top.
    const int top = std::max(canvasRect.top, band.bottom - std::max(height, band.Height()));
    return {band.left, top, band.right, band.bottom};
}

plat::Rect LessonCardCloseArea() {
    const plat::Rect card = LessonCardArea();
    if (card.Empty()) return {};
    return {card.right - kCloseSize - 4, card.top + 4, card.right - 4, card.top + 4 + kCloseSize};
}

void DrawLessonCard(plat::Surface& s) {
    const plat::Rect card = LessonCardArea();
    if (card.Empty()) return;
    plat::FillRect(s, card, colours::kNoticeBox);
    plat::DrawRectOutline(s, card, colours::kNoticeEdge);
    const int left = card.left + kPadX;
    int y = card.top + kPadY;
    plat::DrawText(s, controlPanel.mediumFont, {left, y}, colours::kNoticeText, Card().title);
    y += LineHeight() + kTitleGap;
    // The same width as LessonCardArea used, so the lines drawn are those its height was counted
    // from.
    for (const std::string& line : Lines(TextWidth(Band()))) {
        // Takes effect when the canvas's top has cut the card short: the lines that no longer fit
        // are left out.
        if (y + LineHeight() > card.bottom - kPadY) break;
        plat::DrawText(s, controlPanel.mediumFont, {left, y}, colours::kTooltipText, line);
        y += LineHeight();
    }
    // How to put it away and bring it back, in the bottom right corner.
    constexpr std::string_view kHint = "Esc or a click puts this away \u00B7 F1 brings it back";
    const plat::Point hint = plat::MeasureText(controlPanel.smallFont, kHint);
    plat::DrawText(s, controlPanel.smallFont, {card.right - kPadX - hint.x, card.bottom - kPadY + 2 - hint.y},
                   colours::kSubtitle, kHint);
    // The close mark: a cross in a box.
    const plat::Rect close = LessonCardCloseArea();
    plat::DrawRectOutline(s, close, colours::kNoticeEdge);
    const int inset = 5;
    plat::DrawLine(s, {close.left + inset, close.top + inset}, {close.right - inset, close.bottom - inset},
                   colours::kTooltipText);
    // The exact mirror of the first stroke, since the right edge is exclusive: in the 18-pixel
    // box, columns 5 and 13 mirror to 12 and 4.
    plat::DrawLine(s, {close.right - inset - 1, close.top + inset}, {close.left + inset - 1, close.bottom - inset},
                   colours::kTooltipText);
}
