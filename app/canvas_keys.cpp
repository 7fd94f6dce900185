/*
 * Turns keys that reach the focused main window into actions on one cell of the grid, the cursor.
 * OnCanvasKey filters the message, then opens the cell's menu, moves the cursor, applies the
 * selected tool or reads out the scene, and its result says whether the key was used. The cursor
 * and a marked first corner live in the shared interaction state, which the mouse handlers change
 * too: a click in the canvas moves the cursor and forgets the corner.
 */
#include "app/canvas_keys.h"

#include <algorithm>
#include <mutex>

#include "app/canvas_mouse.h"
#include "app/scene_document.h"
#include "app/state.h"
#include "display/canvas.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/scene_description.h"
#include "platform/accessibility.h"
#include "platform/keys.h"
#include "simulation/scene.h"

namespace {

void InvalidateCursor() {
    const plat::Rect area = CanvasFrameArea();
    plat::InvalidateRect(mainWindow, &area);
}

bool MoveCursor(int key, bool big) {
    const int step = big ? kCursorBigStep : 1;
    int dx = 0, dy = 0;
    switch (key) {
        case plat::key::Left: dx = -step; break;
        case plat::key::Right: dx = step; break;
        case plat::key::Up: dy = -step; break;
        case plat::key::Down: dy = step; break;
        default: return false;
    }
    CellCoord& c = interaction.cursor;
    // A step past an edge stops there: from x = 4, Shift+Left gives -6, clamped to 0. The arrow
    // still counts as used.
    c.x = std::clamp(c.x + dx, 0, kGridWidth - 1);
    c.y = std::clamp(c.y + dy, 0, kGridHeight - 1);
    return true;
}

// Enter or Space: the selected tool at the cursor, as a click there.
void ActAtCursor() {
    const Tool tool = SelectedTool();
    const CellCoord at = interaction.cursor;
    // The rectangle's and the ruler's first Enter marks where they start.
    const bool fromCorner = tool == Tool::WallRectangle || tool == Tool::Ruler;
    if (fromCorner && !interaction.cornerMarked) {
        interaction.cornerMarked = true;
        interaction.corner = at;
        return;
    }
    // Marking a corner returned above, so only a press that applies the tool reaches the document
    // as an edit.
    RecordEdit(appState.document, [&] {
        if (tool == Tool::WallFreehand || tool == Tool::Eraser) {
            // ApplyToolRelease does nothing for these two tools, so the cell is painted here.
            PaintCell(at.x, at.y, tool, CurrentWallBrush());
            if (tool == Tool::Eraser) EraseMarkersAt(at);  // as a stroke over it would
        } else {
            ApplyToolRelease(tool, fromCorner ? interaction.corner : at, at);
        }
    });
    interaction.cornerMarked = false;
}

void OpenMenuAtCursor(plat::Window window) {
    // ShowContextMenu needs a lock it can release while the menu is open, which a lock_guard would
    // not allow.
    std::unique_lock lock(sceneLock);
    const plat::Rect cell = CanvasCellRect(interaction.cursor);
    const plat::Point centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ShowContextMenu(window, plat::ClientToScreen(window, centre), interaction.cursor, lock);
}

}  // namespace

bool OnCanvasKey(plat::Window window, const plat::Message& m) {
    if (plat::GetFocus() != window || m.kind != plat::MsgKind::KeyDown || m.ctrl || m.alt) return false;
    // Handled before the lock below is taken: OpenMenuAtCursor locks sceneLock itself, and a
    // std::mutex must not be locked twice by one thread.
    if (m.key == plat::key::ContextMenu || (m.key == plat::key::F10 && m.shift)) {
        interaction.cursorShown = true;
        InvalidateCursor();
        if (!m.repeat) OpenMenuAtCursor(window);
        return true;
    }
    std::lock_guard lock(sceneLock);
    if (MoveCursor(m.key, m.shift)) {
        interaction.cursorShown = true;
    } else if (m.key == plat::key::Enter || m.key == plat::key::Space) {
        interaction.cursorShown = true;
        // Holding the key acts once, though its repeats still count as used; arrows do repeat.
        if (!m.repeat) ActAtCursor();
    } else if (m.key == plat::key::Escape && interaction.cornerMarked) {
        interaction.cornerMarked = false;
    } else if (m.key == 'I' && !m.repeat) {
        plat::access::Announce(DescribeScene());
        // Nothing drawn has changed, so the repaint below is skipped.
        return true;
    } else {
        return false;
    }
    InvalidateCursor();
    return true;
}

void OnCanvasFocus(plat::Window window, const plat::Message& m) {
    if (m.kind == plat::MsgKind::SetFocus && m.source != nullptr && m.source != window)
        interaction.cursorShown = true;
    InvalidateCursor();
}
