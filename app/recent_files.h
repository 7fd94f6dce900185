// The scene files used last: each file opened or saved goes first in the
// settings' recent files, and its folder is where the file dialogs start next.
// Ctrl+Shift+O offers the recent files in a menu; choosing one opens it as a
// dropped file would. UI thread only, with no lock held.
#pragma once

#include <string_view>

#include "platform/window.h"

// After a scene file was opened or saved under path.
void NoteSceneFileUsed(std::string_view path);

// The dialogs' folder from the settings read at start.
void UseSettingsFolder();

// The "Recent" menu at the canvas's top left corner; nothing when empty.
void OfferRecentFiles(plat::Window window);
