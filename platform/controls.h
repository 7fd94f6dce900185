// The control classes, as child windows that paint themselves in the panel's
// dark style and show hover, focus and pressed states.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/window.h"

namespace plat {

inline constexpr std::string_view kButtonClass = "Button";      // push button
inline constexpr std::string_view kCheckBoxClass = "CheckBox";  // automatic check box
inline constexpr std::string_view kComboBoxClass = "ComboBox";  // drop-down list
inline constexpr std::string_view kTrackbarClass = "Trackbar";
// One line of editable text (what an accessibility tree calls an editable
// text): its text is the window's text.
inline constexpr std::string_view kEditClass = "Edit";

// Registers the control classes; idempotent.
void RegisterControlClasses();

// Notification codes sent with MsgKind::Command.
inline constexpr int kNotifyClicked = 0;      // buttons and check boxes
inline constexpr int kNotifySelChange = 1;    // drop-down list selection changed
inline constexpr int kNotifyDropDown = 7;     // drop-down list about to open
// A trackbar was double-clicked, or Enter pressed on it: the user asks to type
// its value.
inline constexpr int kNotifyActivated = 2;
// An edit box: Enter or Escape pressed; the focus has left it (posted, so it
// arrives after the focus has moved).
inline constexpr int kNotifyEditEnter = 3;
inline constexpr int kNotifyEditEscape = 4;
inline constexpr int kNotifyEditFocusLost = 5;

// Text drawn by a control; the control does not own the font.
void SetControlFont(Window control, Font f);

// Drawn pushed in: a button held down by the mouse or Space.
bool ControlIsPressed(Window control);

// Check box.
bool GetCheck(Window checkBox);
void SetCheck(Window checkBox, bool checked);

// Drop-down list. The rectangle's height includes the opened list.
void ComboAddItem(Window combo, std::string_view text);
// Replaces every item, with `selection` selected (-1: none); no notification.
// A list open meanwhile stays open with the new items.
void ComboSetItems(Window combo, std::span<const std::string> items, int selection);
// The open list's width, when it is to be wider than the field (long entries);
// it then covers what lies beside the field too.
void ComboSetListWidth(Window combo, int width);
int ComboGetCount(Window combo);
std::string ComboGetItem(Window combo, int index);  // empty outside the list
int ComboGetSelection(Window combo);  // -1: none
void ComboSetSelection(Window combo, int index);  // no notification
bool ComboIsOpen(Window combo);

// Trackbar.
void TrackbarSetRange(Window trackbar, int minimum, int maximum);
// An arrow key and the wheel move to the next multiple of line (so steps of 10
// of a range of 700 land on whole tens); Page Up/Down and a click beside the
// thumb by page (0: a fifth of the range).
void TrackbarSetSteps(Window trackbar, int line, int page);
void TrackbarSetPos(Window trackbar, int position);  // clamped; no notification
// Moves it as the user would: clamped, with the parent told (HScroll) when the
// position changes.
void TrackbarMoveTo(Window trackbar, int position);
int TrackbarGetPos(Window trackbar);
int TrackbarGetRangeMin(Window trackbar);
int TrackbarGetRangeMax(Window trackbar);

// Edit box. Sets the text with all of it selected, as a box opened on a value
// shows it: typing replaces it, an arrow keeps it.
void EditSetText(Window edit, std::string_view text);
void EditSelectAll(Window edit);

}  // namespace plat
