// The controls and the popup menu on the real backend, for looking at them:
// a panel with a button, a check box, a drop-down list and a trackbar, and a
// right click anywhere right of the panel opens a menu. Not a test.
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

using namespace plat;

// Shared by main, which creates and deletes it, and DemoProc, which draws the labels with it. It
// stays null until main sets it, before the window exists.
Font font = nullptr;

// Handles painting, the right click and the window's end; every other kind of message, whatever
// the controls send included, goes to DefWindowProc.
std::intptr_t DemoProc(Window w, const Message& m) {
    switch (m.kind) {
        case MsgKind::Paint: {
            Surface& s = BeginPaint(w);
            Rect r = GetClientRect(w);
            FillRect(s, r, Rgb(12, 16, 28));
            // The panel covers x 0 to 247, with the dividing line on its last column. The 248 here
            // must match the limit in the right click's case.
            FillRect(s, {0, 0, 248, r.bottom}, Rgb(16, 22, 36));
            DrawLine(s, {247, 0}, {247, r.bottom}, Rgb(52, 68, 96));
            DrawText(s, font, {14, 12}, Rgb(190, 206, 228), std::string_view("Tool"));
            // The labels are painted, not controls: each starts 20 pixels above the control it
            // names, 132 against the first trackbar's top at 152.
            DrawText(s, font, {14, 132}, Rgb(190, 206, 228), std::string_view("Freq / Amp / Thick"));
            EndPaint(w);
            return 0;
        }
        case MsgKind::RightDown: {
            // A click at x = 247 is still on the panel and does nothing; one at 248 opens the
            // menu.
            if (m.point.x < 248) return 0;
            Menu menu = CreatePopupMenu();
            AppendMenuItem(menu, 2001, "Delete wall");
            AppendMenuSeparator(menu);
            AppendMenuItem(menu, 2002, "Material: Concrete");
            AppendMenuItem(menu, 2003, "Material: Glass");
            AppendMenuItem(menu, 2004, "Material: Wood");
            AppendMenuSeparator(menu);
            AppendMenuItem(menu, 2008, "Delete source");
            // The click arrives in client coordinates, so it is converted to screen ones to place
            // the menu.
            TrackPopupMenu(menu, ClientToScreen(w, m.point), w);
            DestroyMenu(menu);
            return 0;
        }
        case MsgKind::Destroy:
            // Ends the message loop in main; the 0 is what QuitExitCode returns there.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(w, m);
    }
}

}  // namespace

int main() {
    RegisterControlClasses();
    RegisterClass("DEMO", DemoProc);
    font = CreateFont(kUiFontFamilies, 16, 500);
    Window main = CreateMainWindow("DEMO", "Controls demo", 560, 400);
    if (!main) return 1;
    Window combo = CreateChildWindow(kComboBoxClass, "", main, 101, {14, 32, 234, 212});
    for (const char* item : {"Wall rectangle", "Wall freehand", "Eraser", "Sound source", "Listener"})
        ComboAddItem(combo, item);
    ComboSetSelection(combo, 0);
    Window slider = CreateChildWindow(kTrackbarClass, "", main, 103, {14, 152, 234, 176});
    TrackbarSetRange(slider, 0, 100);
    TrackbarSetPos(slider, 24);
    Window other = CreateChildWindow(kTrackbarClass, "", main, 104, {14, 182, 234, 206});
    TrackbarSetRange(other, 0, 100);
    TrackbarSetPos(other, 52);
    Window mute = CreateChildWindow(kCheckBoxClass, "Mute", main, 111, {14, 230, 102, 256});
    SetCheck(mute, true);
    CreateChildWindow(kCheckBoxClass, "Loop", main, 116, {14, 260, 102, 286});
    CreateChildWindow(kButtonClass, "Clear", main, 109, {110, 228, 198, 256});
    CreateChildWindow(kButtonClass, "Open", main, 112, {14, 296, 70, 322});
    CreateChildWindow(kButtonClass, "Room", main, 113, {74, 296, 130, 322});
    // Looks the controls up by the ids given above, so a new control needs its id in this list to
    // get the font.
    for (int id : {101, 103, 104, 111, 116, 109, 112, 113}) SetControlFont(GetDlgItem(main, id), font);

    Message m;
    while (GetMessage(m)) {
        TranslateMessage(m);
        DispatchMessage(m);
    }
    // Only after the loop, since painting and the controls use the font until then.
    DeleteFont(font);
    return QuitExitCode();
}
