// The window as assistive programs see it: the tree of plain nodes built from
// the panel's table and layout (so a control added to the table is announced
// with nothing more), the listener plot, the canvas with its cursor, the
// scene's summary and notices, and the status line; and a client's requests
// carried out as the controls' own clicks, moves and selections would be.
#pragma once

#include "platform/accessibility.h"

// Node ids beyond the controls' own (a control's node id is its control id).
namespace access_ids {
inline constexpr int kWindow = 1;
inline constexpr int kFirstGroup = 10;  // + the group's number
inline constexpr int kListenerPlot = 30;
inline constexpr int kCanvas = 31;
inline constexpr int kStatusLine = 32;
inline constexpr int kSceneSummary = 33;
inline constexpr int kProbePlot = 34;
inline constexpr int kFirstNotice = 40;  // + the notice's place in the list
// A list's items: kFirstItem + the list's control id * 100 + the item's index.
inline constexpr int kFirstItem = 100000;
}  // namespace access_ids

// Builds the tree; takes sceneLock. Empty without a main window.
void BuildAccessTree(plat::access::Tree& out);
// The requests, for the node ids the tree gives; each posts the message the
// control would have sent, so it is handled by the loop like a click.
bool PressAccessNode(int id);
bool SetAccessNodeValue(int id, double value);
bool SelectAccessNode(int id);
// The four above, for plat::access::Start.
plat::access::Source AccessTreeSource();
