// The four control classes, as child windows that paint themselves in the
// panel's dark style and show hover, focus and pressed states.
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

// Registers the four classes; idempotent.
void RegisterControlClasses();

// Notification codes sent with MsgKind::Command.
inline constexpr int kNotifyClicked = 0;      // buttons and check boxes
inline constexpr int kNotifySelChange = 1;    // drop-down list selection changed
inline constexpr int kNotifyDropDown = 7;     // drop-down list about to open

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
void TrackbarSetPos(Window trackbar, int position);  // clamped; no notification
int TrackbarGetPos(Window trackbar);
int TrackbarGetRangeMin(Window trackbar);
int TrackbarGetRangeMax(Window trackbar);

}  // namespace plat
