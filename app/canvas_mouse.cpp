#include "app/canvas_mouse.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/control_panel.h"
#include "app/measure_tools.h"
#include "app/scene_document.h"
#include "app/state.h"
#include "app/stroke.h"
#include "display/control_panel.h"
#include "display/frame.h"
#include "display/layout.h"
#include "display/lesson_card.h"
#include "display/slider_values.h"
#include "platform/menu.h"
#include "simulation/probes.h"
#include "simulation/scene.h"

namespace {

bool PaintsWhileDragging(Tool tool) { return tool == Tool::WallFreehand || tool == Tool::Eraser; }

void InvalidateCanvas() { plat::InvalidateRect(mainWindow, &canvasRect); }

// Repaints the tooltip and the drag outline where they were and where they are
// now, when they changed; the tooltip may reach beyond the canvas.
void InvalidateMarkChanges(const PointerMarks& before) {
    const PointerMarks after = CurrentPointerMarks();
    plat::InvalidateChange(mainWindow, before.tooltip, after.tooltip);
    plat::InvalidateChange(mainWindow, before.dragOutline, after.dragOutline);
}

// A press or movement inside the canvas paints, with the freehand and eraser
// tools, the cell under the pointer and the cells crossed since the last one.
void PaintDragCell() {
    Tool tool = SelectedTool();
    if (PaintsWhileDragging(tool)) StrokeTo(interaction.dragCurrent, tool, CurrentWallBrush());
}

}  // namespace

bool PointInCanvas(plat::Point p) { return canvasRect.Contains(p.x, p.y); }

PointerPoint PointerPointOf(const plat::Message& m) {
    return {m.point, m.devicePoint, plat::WindowScale(m.window)};
}

PointerPoint LogicalPointer(plat::Point p) { return {p, p, plat::kScaleOne}; }

CellCoord CellUnderPointer(const PointerPoint& p) {
    // The image is stretched over the canvas's device rectangle, column i of
    // it showing cell i * 192 / width, so the device pixel says which cell
    // the pointer is on, even where a logical pixel spans two cells' pixels.
    const plat::Rect r = plat::ToDevice(canvasRect, p.scale);
    const long long w = std::max(r.right - r.left, 1);
    const long long h = std::max(r.bottom - r.top, 1);
    // Truncation toward zero, so a point left of or above the canvas gives 0.
    const long long cx = (p.device.x - r.left) * kGridWidth / w;
    const long long cy = (p.device.y - r.top) * kGridHeight / h;
    return {int(std::clamp<long long>(cx, 0, kGridWidth - 1)),
            int(std::clamp<long long>(cy, 0, kGridHeight - 1))};
}

CellCoord PixelToCell(plat::Point p) { return CellUnderPointer(LogicalPointer(p)); }

namespace {

bool HoverCellIsWall() {
    const CellCoord c = interaction.hoverCell;
    return c.x >= 0 && c.y >= 0 && scene.grid[CellIndex(c.x, c.y)].isWall;
}

bool RestedLongEnough() {
    return plat::TickCount() - interaction.hoverSinceMs >= kTooltipRestMs;
}

}  // namespace

void UpdateHover(const PointerPoint& p) {
    if (!PointInCanvas(p.logical)) {
        interaction.hoverCell = {-1, -1};
        interaction.hoverCount = 0;
        interaction.tooltipVisible = false;
        return;
    }
    CellCoord cell = CellUnderPointer(p);
    if (cell.x == interaction.hoverCell.x && cell.y == interaction.hoverCell.y) {
        ++interaction.hoverCount;
    } else {
        interaction.hoverCell = cell;
        interaction.hoverCount = 0;
        interaction.hoverSinceMs = plat::TickCount();
    }
    interaction.lastMousePoint = p.logical;
    interaction.tooltipVisible =
        HoverCellIsWall() && (interaction.hoverCount > kTooltipHoverEvents || RestedLongEnough());
}

void PointerLeftCanvas() {
    const PointerMarks before = CurrentPointerMarks();
    // Any point outside the canvas will do: UpdateHover keeps lastMousePoint then.
    UpdateHover(LogicalPointer({canvasRect.left - 1, canvasRect.top - 1}));
    InvalidateMarkChanges(before);
}

void ShowHintAfterRest() {
    if (interaction.menuOpen) return;
    if (interaction.tooltipVisible || !HoverCellIsWall() || !RestedLongEnough()) return;
    const PointerMarks before = CurrentPointerMarks();
    interaction.tooltipVisible = true;
    InvalidateMarkChanges(before);
}

namespace {

// What the release of a drag that began in the canvas builds.
void ApplyDragRelease(const PointerPoint& p) {
    if (!PointInCanvas(p.logical)) return;
    interaction.dragCurrent = CellUnderPointer(p);
    // The tool is read again here: the release applies whichever tool is selected now.
    ApplyToolRelease(SelectedTool(), interaction.dragStart, interaction.dragCurrent);
}

}  // namespace

void ApplyToolRelease(Tool tool, CellCoord start, CellCoord end) {
    switch (tool) {
        case Tool::WallRectangle:
            FillWallRectangle(start, end, CurrentWallBrush());
            break;
        case Tool::SoundSource: {
            const bool hadListener = scene.listener.present;
            // A click on a source retunes it: two sources on one cell would
            // show as one marker.
            if (const std::optional<std::size_t> here = FindSourceAt(end)) {
                ApplySourceSettings(*here, CurrentSourceSettings());
            } else if (!AddSource(end, CurrentSourceSettings())) {
                interaction.sourceLimitRefused = true;
                interaction.sourceLimitRefusedMs = plat::TickCount();
                InvalidateCanvas();
            } else if (!hadListener) {
                interaction.listenerPlacedForSource = true;
                interaction.listenerPlacedForSourceMs = plat::TickCount();
                InvalidateCanvas();
            }
            break;
        }
        case Tool::Listener:
            PlaceListener(end);
            break;
        case Tool::Probe:
        case Tool::Ruler:
            ReleaseMeasureTool(tool, start, end);
            InvalidateCanvas();
            break;
        case Tool::WallFreehand:
        case Tool::Eraser:
            break;
    }
}

void FinishDrag(const PointerPoint& p) {
    if (!interaction.buttonDown) return;
    bool startedInCanvas = interaction.dragInCanvas;
    interaction.buttonDown = false;
    if (!startedInCanvas) return;
    interaction.dragInCanvas = false;
    // The whole drag, a stroke with its every cell included, is one step.
    ApplyDragRelease(p);
    EndEdit(appState.document, EditHolder::Drag);
}

namespace {

// "Insulation: low (0.10)": the word and the figure the Insulation slider shows.
std::string InsulationEntry(std::string_view word, double thickness) {
    std::string text = "Insulation: ";
    text += word;
    text += " (";
    text += ThicknessValueText(thickness).View();
    text += ")";
    return text;
}

struct MaterialChoice {
    int cellId, wholeId;
    MaterialId material;
    std::string_view name;
};
constexpr MaterialChoice kMaterialChoices[] = {
    {IDM_MATERIAL_CONCRETE, IDM_WHOLE_CONCRETE, Concrete, "Concrete"},
    {IDM_MATERIAL_GLASS, IDM_WHOLE_GLASS, Glass, "Glass"},
    {IDM_MATERIAL_WOOD, IDM_WHOLE_WOOD, Wood, "Wood"},
};

struct InsulationPreset {
    int cellId, wholeId;
    std::string_view word;
    double thickness;
};
constexpr InsulationPreset kInsulationPresets[] = {
    {IDM_THICKNESS_THIN, IDM_WHOLE_THIN, "low", kThicknessThin},
    {IDM_THICKNESS_MEDIUM, IDM_WHOLE_MEDIUM, "medium", kThicknessMedium},
    {IDM_THICKNESS_THICK, IDM_WHOLE_THICK, "high", kThicknessThick},
};

void AddWallEntries(std::vector<MenuEntry>& entries, const Cell& wall, std::size_t wallCells) {
    const bool whole = wallCells > 1;
    entries.push_back({IDM_DELETE_WALL, "Delete wall"});
    if (whole) entries.push_back({IDM_DELETE_WHOLE_WALL, "Delete whole wall (" + std::to_string(wallCells) + " cells)"});
    entries.push_back({0, {}});
    const std::int32_t material = wall.material;  // out of range: no mark
    for (const MaterialChoice& m : kMaterialChoices)
        entries.push_back({m.cellId, "Material: " + std::string(m.name), material == m.material});
    // The whole wall is of the cell's material already.
    if (whole) {
        for (const MaterialChoice& m : kMaterialChoices)
            if (material != m.material) entries.push_back({m.wholeId, "Whole wall: " + std::string(m.name)});
    }
    entries.push_back({0, {}});
    // An insulation from the slider matches no preset: the menu says what it is.
    bool matched = false;
    for (const InsulationPreset& p : kInsulationPresets) matched = matched || wall.thickness == p.thickness;
    if (!matched) {
        entries.push_back({0, "Insulation: now " + std::string(ThicknessValueText(wall.thickness).View()),
                           false, true});
    }
    for (const InsulationPreset& p : kInsulationPresets)
        entries.push_back({p.cellId, InsulationEntry(p.word, p.thickness), wall.thickness == p.thickness});
    if (whole) {
        for (const InsulationPreset& p : kInsulationPresets)
            entries.push_back({p.wholeId, "Whole wall: " + std::string(p.word) + " insulation"});
    }
}

}  // namespace

std::vector<MenuEntry> ContextMenuEntries(const Cell* wall, std::size_t wallCells,
                                          const SoundSource* source, bool listenerHit,
                                          int probeNumber) {
    std::vector<MenuEntry> entries;
    if (wall != nullptr) AddWallEntries(entries, *wall, wallCells);
    if (source != nullptr) {
        if (wall != nullptr) entries.push_back({0, {}});
        entries.push_back({0,
                           "Source: " + std::string(FrequencyValueText(source->frequency).View()) +
                               ", amplitude " + std::string(AmplitudeValueText(source->amplitude).View()),
                           false, true});
        entries.push_back({IDM_APPLY_SOURCE, "Source: apply slider values"});
        entries.push_back({IDM_DELETE_SOURCE, "Delete source"});
    }
    if (listenerHit) {
        if (wall != nullptr || source != nullptr) entries.push_back({0, {}});
        entries.push_back({IDM_DELETE_LISTENER, "Delete listener"});
    }
    if (probeNumber > 0) {
        if (!entries.empty()) entries.push_back({0, {}});
        entries.push_back({IDM_DELETE_PROBE, "Delete probe " + std::to_string(probeNumber)});
    }
    return entries;
}

namespace {

void ApplyMenuCommand(int command, CellCoord cell, std::optional<std::size_t> sourceIndex,
                      bool listenerHit, std::optional<int> probeSlot) {
    for (const MaterialChoice& m : kMaterialChoices) {
        if (command == m.cellId) return SetWallMaterial(cell, m.material);
        if (command == m.wholeId) return SetWholeWallMaterial(cell, m.material);
    }
    for (const InsulationPreset& p : kInsulationPresets) {
        if (command == p.cellId) return SetWallThickness(cell, p.thickness);
        if (command == p.wholeId) return SetWholeWallThickness(cell, p.thickness);
    }
    switch (command) {
        case IDM_DELETE_WALL: DeleteWall(cell); break;
        case IDM_DELETE_WHOLE_WALL: DeleteWholeWall(cell); break;
        case IDM_DELETE_SOURCE:
            if (sourceIndex) DeleteSource(*sourceIndex);
            break;
        case IDM_APPLY_SOURCE:
            if (sourceIndex) ApplySourceSettings(*sourceIndex, CurrentSourceSettings());
            break;
        case IDM_DELETE_LISTENER:
            if (listenerHit) DeleteListener();
            break;
        case IDM_DELETE_PROBE:
            if (probeSlot) DeleteProbe(*probeSlot);
            break;
        default: break;
    }
}

}  // namespace

void ShowContextMenu(plat::Window window, plat::Point screenPoint, CellCoord cell,
                     std::unique_lock<std::mutex>& lock) {
    // Ticks while the menu is open never change walls or the source list, so
    // these hit tests still hold when the command is applied.
    const Cell& here = scene.grid[CellIndex(cell.x, cell.y)];
    const bool wall = here.isWall;
    const std::optional<std::size_t> sourceIndex = FindSourceNear(cell);
    const bool listenerHit = ListenerNear(cell);
    const std::optional<int> probeSlot = FindProbeNear(cell);

    // A cell that offers nothing opens nothing, rather than an empty box.
    const std::size_t wallCells = wall ? WholeWallAt(cell).size() : 0;
    const std::vector<MenuEntry> entries =
        ContextMenuEntries(wall ? &here : nullptr, wallCells,
                           sourceIndex ? &scene.sources[*sourceIndex] : nullptr, listenerHit,
                           probeSlot ? *probeSlot + 1 : 0);
    if (entries.empty()) return;
    plat::Menu menu = plat::CreatePopupMenu();
    if (menu == nullptr) return;
    for (const MenuEntry& entry : entries) {
        if (entry.id == 0 && !entry.disabled) {
            plat::AppendMenuSeparator(menu);
        } else {
            plat::AppendMenuItem(menu, entry.id, entry.text, {entry.checked, entry.disabled});
        }
    }

    // The wall reminder gives way to the menu, and comes back only after a
    // fresh rest once the menu has gone.
    const PointerMarks before = CurrentPointerMarks();
    interaction.tooltipVisible = false;
    interaction.menuOpen = true;
    InvalidateMarkChanges(before);
    lock.unlock();
    const int command = plat::TrackPopupMenu(menu, screenPoint, window);
    plat::DestroyMenu(menu);
    lock.lock();
    interaction.menuOpen = false;
    interaction.hoverCount = 0;
    interaction.hoverSinceMs = plat::TickCount();

    if (command == 0) return;
    RecordEdit(appState.document,
               [&] { ApplyMenuCommand(command, cell, sourceIndex, listenerHit, probeSlot); });
    plat::InvalidateRect(window, nullptr);
}

void OnLeftButtonDown(const PointerPoint& p) {
    // A click on the lesson card puts it away (F1 brings it back), and edits
    // nothing under it.
    if (const plat::Rect card = LessonCardArea(); card.Contains(p.logical.x, p.logical.y)) {
        HideLessonCard();
        plat::InvalidateRect(mainWindow, &card);
        return;
    }
    const PointerMarks before = CurrentPointerMarks();
    if (PointInCanvas(p.logical)) {
        // The canvas takes the keyboard focus, as a click into a document
        // does, so that Escape reaches the drag it would cancel.
        plat::SetFocus(mainWindow);
        interaction.buttonDown = true;
        interaction.dragInCanvas = true;
        interaction.dragStart = interaction.dragCurrent = CellUnderPointer(p);
        // The keyboard goes on from the cell clicked; the mouse needs no cursor.
        interaction.cursor = interaction.dragStart;
        interaction.cursorShown = false;
        interaction.cornerMarked = false;
        BeginEdit(appState.document, EditHolder::Drag);
        StartStroke();
        PressMeasureTool(SelectedTool(), interaction.dragStart);
        PaintDragCell();
    }
    UpdateHover(p);
    InvalidateCanvas();
    InvalidateMarkChanges(before);
}

void OnMouseMove(const PointerPoint& p) {
    const PointerMarks before = CurrentPointerMarks();
    // The button state of the movement is not consulted: a drag lasts until a
    // release reaches the main window.
    if (interaction.buttonDown && interaction.dragInCanvas) {
        if (PointInCanvas(p.logical)) {
            interaction.dragCurrent = CellUnderPointer(p);
            PaintDragCell();
            if (DragMeasureTool(SelectedTool(), interaction.dragCurrent)) InvalidateCanvas();
        } else {
            BreakStroke();
        }
    }
    UpdateHover(p);
    UpdateHoveredControl(p.logical);
    // A painted cell shows from the next tick on, which repaints the canvas;
    // a movement itself changes only the tooltip and the drag outline.
    InvalidateMarkChanges(before);
}

void OnLeftButtonUp(const PointerPoint& p) {
    const PointerMarks before = CurrentPointerMarks();
    FinishDrag(p);
    UpdateHover(p);
    InvalidateCanvas();
    InvalidateMarkChanges(before);
}

bool CancelDrag() {
    if (!(interaction.buttonDown && interaction.dragInCanvas)) return false;
    const PointerMarks before = CurrentPointerMarks();
    // Cells taken back show from the next tick on, as painted ones do.
    UndoStroke();
    CancelMeasureDrag();
    interaction.buttonDown = false;
    interaction.dragInCanvas = false;
    EndEdit(appState.document, EditHolder::Drag);  // taken back, so it leaves no step
    InvalidateMarkChanges(before);
    return true;
}

void OnRightButtonDown(plat::Window window, const PointerPoint& p) {
    if (!PointInCanvas(p.logical)) return;
    std::unique_lock lock(sceneLock);
    CellCoord cell = CellUnderPointer(p);
    ShowContextMenu(window, plat::ClientToScreen(window, p.logical), cell, lock);
}
