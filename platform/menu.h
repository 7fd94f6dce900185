// Popup menus, tracked modally with a nested message loop that goes on
// delivering timers and paints to every window.
#pragma once

#include <string_view>

#include "platform/geometry.h"
#include "platform/window.h"

namespace plat {

struct MenuRec;
using Menu = MenuRec*;

Menu CreatePopupMenu();  // nullptr on failure
struct MenuItemOptions {
    bool checked = false;   // drawn with a check mark: the state it names holds now
    bool disabled = false;  // shown dimmed; never highlighted or chosen
};
void AppendMenuItem(Menu m, int id, std::string_view text, MenuItemOptions options = {});
void AppendMenuSeparator(Menu m);
void DestroyMenu(Menu m);

// Opens the menu with its top-left corner at the screen point (moved inward if it
// would leave the owner's area) and returns the chosen id, or 0 when dismissed.
// The click that dismisses it is consumed. Entries are drawn in the font last
// set on a control (SetControlFont).
int TrackPopupMenu(Menu m, Point screenPoint, Window owner);

}  // namespace plat
