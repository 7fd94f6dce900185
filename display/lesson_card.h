// The lesson card: the open example's title and text in a box over the
// legend's band under the canvas (growing up over the image when the text
// needs more room), with a close mark; F1 and the Examples list bring it back.
// With no lesson open it says where the lessons are. Screen readers are told
// it through the canvas's notices (canvas_notice.h), as it appears.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/surface.h"

struct LessonCard {
    std::string title;
    std::string text;
    std::string spoken;  // title and text as one, as a screen reader says it
    bool shown = false;
    // The text broken into lines for the card's width, kept while the two stay.
    int wrappedWidth = -1;
    std::vector<std::string> lines;
};

// The card's words from now on: the lesson's, or, when title is empty, where
// the lessons are found. Shown or hidden as asked.
void SetLessonCard(std::string_view title, std::string_view text, bool shown);
void HideLessonCard();
bool LessonCardShown();
// What the card says, for the notices; empty while it is hidden.
std::string_view LessonCardSpoken();

// Where the card is (client coordinates); empty while hidden or with no room.
plat::Rect LessonCardArea();
// Its close mark, in its top right corner.
plat::Rect LessonCardCloseArea();
void DrawLessonCard(plat::Surface& s);
