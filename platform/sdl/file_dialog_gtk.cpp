// File dialogs through GTK 3's native chooser (the desktop portal where one
// runs, GTK's own dialog otherwise) and a GTK message dialog for the
// unsaved-changes question. GTK is started at the first dialog, not before:
// a run that asks for no file never touches it. While a dialog is open the
// layer's timers and paints go on from GTK's loop, so the waves keep moving,
// and an end signal cancels the dialog (and any question GTK stacks on it) so
// that the window can close.
#include <gtk/gtk.h>

#include <glib/gstdio.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/backend.h"
#include "platform/file_dialog.h"
#include "platform/font_source.h"
#include "platform/sdl/x11_connection.h"
#include "platform/window.h"

namespace plat {
namespace {

constexpr guint kLayerIntervalMs = 15;

bool GtkReady() {
    static const bool ready = [] {
        // The program's number formatting stays in the C locale.
        gtk_disable_setlocale();
        // GTK's text goes through fontconfig as ours does.
        font_source::ShareFontconfig();
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return ready;
}

// What the timer beside an open dialog needs: how to end the dialog when an
// end signal comes, which the window's own loop then turns into a close.
struct DialogBesideLayer {
    void (*cancel)(gpointer dialog);
    gpointer dialog;
    bool cancelled = false;
};

// Answers Cancel to every dialog GTK has open, then to the one the program
// asked for: GTK's own dialogs can stack questions of their own on it (the
// chooser's "replace the existing file?"), each running a loop of its own
// inside the chooser's, and all of them must end for the program to close.
void CancelEveryDialog(const DialogBesideLayer& beside) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next) g_object_ref(w->data);
    for (GList* w = windows; w != nullptr; w = w->next) {
        if (w->data != beside.dialog && GTK_IS_DIALOG(w->data) &&
            gtk_widget_get_visible(GTK_WIDGET(w->data)))
            gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
    }
    g_list_free_full(windows, g_object_unref);
    beside.cancel(beside.dialog);
}

// Keeps each dialog the program shows above its window (at the end of the
// file, after the X headers, whose macros would clash with the layer's names).
void KeepDialogsAboveWindow();

gboolean DeliverLayerMessages(gpointer data) {
    auto* beside = static_cast<DialogBesideLayer*>(data);
    KeepDialogsAboveWindow();
    if (!beside->cancelled && EndSignalReceived()) {
        beside->cancelled = true;
        CancelEveryDialog(*beside);
    }
    core::DeliverReadyMessages();
    return G_SOURCE_CONTINUE;
}

// Lets GTK take the closed dialog off the screen before the program goes on.
void SettleGtk() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// Runs a dialog's own loop with the layer kept going beside it; an end signal
// cancels the dialog (cancel answers it as its Cancel button would).
template <typename Run>
auto RunBesideLayer(Run run, void (*cancel)(gpointer dialog), gpointer dialog) {
    const core::ModalDialog modal;
    DialogBesideLayer beside{cancel, dialog};
    const guint source = g_timeout_add(kLayerIntervalMs, DeliverLayerMessages, &beside);
    auto result = run();
    g_source_remove(source);
    SettleGtk();
    return result;
}

void CancelChooser(gpointer chooser) {
    g_signal_emit_by_name(chooser, "response", GTK_RESPONSE_CANCEL);
}

void CancelMessageDialog(gpointer dialog) {
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
}

std::optional<std::string> RunChooser(bool save, std::string_view title, const FileFilter& filter,
                                      std::string_view defaultName) {
    if (!GtkReady()) {
        std::fputs("ondrel: no file dialog can be shown\n", stderr);
        return std::nullopt;
    }
    const std::string titleText(title);
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        titleText.c_str(), nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        save ? "_Save" : "_Open", "_Cancel");
    GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
    GtkFileFilter* scenes = gtk_file_filter_new();
    gtk_file_filter_set_name(scenes, filter.name.c_str());
    gtk_file_filter_add_pattern(scenes, ("*." + filter.extension).c_str());
    gtk_file_chooser_add_filter(fc, scenes);
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "All files");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(fc, all);
    gtk_file_chooser_set_filter(fc, scenes);
    if (!FileDialogFolder().empty())
        gtk_file_chooser_set_current_folder(fc, FileDialogFolder().c_str());
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
        const std::string proposed(defaultName);
        const std::size_t slash = proposed.find_last_of('/');
        if (slash != std::string::npos) {
            gtk_file_chooser_set_current_folder(fc, proposed.substr(0, slash + 1).c_str());
            gtk_file_chooser_set_current_name(fc, proposed.c_str() + slash + 1);
        } else {
            gtk_file_chooser_set_current_name(fc, proposed.c_str());
        }
    }
    const gint response = RunBesideLayer(
        [&] { return gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)); }, CancelChooser, chooser);
    std::optional<std::string> path;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(fc)) {
            path = name;
            g_free(name);
        }
    }
    g_object_unref(chooser);
    SettleGtk();
    return path;
}

struct Button {
    const char* label;
    gint response;
};

// A question in a message dialog titled with the program's name, run beside
// the layer; closing it answers GTK_RESPONSE_CANCEL.
gint AskQuestion(const std::string& question, const std::string& detail,
                 std::initializer_list<Button> buttons, gint defaultResponse) {
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                               GTK_BUTTONS_NONE, "%s", question.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Ondrel");
    for (const Button& b : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), b.label, b.response);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), defaultResponse);
    const gint response = RunBesideLayer([&] { return gtk_dialog_run(GTK_DIALOG(dialog)); },
                                         CancelMessageDialog, dialog);
    gtk_widget_destroy(dialog);
    SettleGtk();
    return response;
}

// Whether something (a file, a folder, a link, even a dangling one) has the name.
bool NameTaken(const std::string& path) {
    GStatBuf info;
    return g_lstat(path.c_str(), &info) == 0;
}

std::string ReplaceQuestion(const std::string& path) {
    gchar* name = g_path_get_basename(path.c_str());
    std::string text = std::string("A file named \u201c") + name +
                       "\u201d already exists. Do you want to replace it?";
    g_free(name);
    return text;
}

std::string ReplaceDetail(const std::string& path) {
    gchar* folder = g_path_get_dirname(path.c_str());
    gchar* folderName = g_path_get_basename(folder);
    std::string text = std::string("The file already exists in \u201c") + folderName +
                       "\u201d. Replacing it will overwrite its contents.";
    g_free(folderName);
    g_free(folder);
    return text;
}

}  // namespace

std::optional<std::string> AskOpenPath(std::string_view title, const FileFilter& filter) {
    return RunChooser(false, title, filter, {});
}

std::optional<std::string> AskSavePath(std::string_view title, const FileFilter& filter,
                                       std::string_view defaultName) {
    std::string proposed(defaultName);
    for (;;) {
        const auto typed = RunChooser(true, title, filter, proposed);
        if (!typed) return typed;
        // The chooser asked about the name as typed; the extension added here
        // can name another file, which is asked about in the same words.
        std::string path = WithDefaultExtension(*typed, filter.extension);
        if (path == *typed || !NameTaken(path)) return path;
        if (AskQuestion(ReplaceQuestion(path), ReplaceDetail(path),
                        {{"_Cancel", GTK_RESPONSE_CANCEL}, {"_Replace", GTK_RESPONSE_ACCEPT}},
                        GTK_RESPONSE_CANCEL) == GTK_RESPONSE_ACCEPT)
            return path;
        // Back to the chooser with the name typed, as its own question's
        // Cancel does; an end signal ends the asking instead.
        if (EndSignalReceived()) return std::nullopt;
        proposed = *typed;
    }
}

UnsavedAnswer AskSaveChanges(std::string_view documentName) {
    if (!GtkReady()) {
        // Without a desktop to ask on, a close must still close.
        std::fputs("ondrel: no dialog can be shown; unsaved changes discarded\n", stderr);
        return UnsavedAnswer::Discard;
    }
    const gint response =
        AskQuestion("Save changes to " + std::string(documentName) + "?",
                    "Unsaved changes are lost when discarded.",
                    {{"_Discard", GTK_RESPONSE_REJECT},
                     {"_Cancel", GTK_RESPONSE_CANCEL},
                     {"_Save", GTK_RESPONSE_ACCEPT}},
                    GTK_RESPONSE_ACCEPT);
    if (response == GTK_RESPONSE_ACCEPT) return UnsavedAnswer::Save;
    if (response == GTK_RESPONSE_REJECT) return UnsavedAnswer::Discard;
    return UnsavedAnswer::Cancel;
}

std::optional<bool> AskRestoreScene(std::string_view when) {
    if (!GtkReady()) return std::nullopt;
    const gint response =
        AskQuestion("Restore the unsaved scene from " + std::string(when) + "?",
                    "It was kept when the program last ended without asking.",
                    {{"_Discard", GTK_RESPONSE_REJECT}, {"_Restore", GTK_RESPONSE_ACCEPT}},
                    GTK_RESPONSE_ACCEPT);
    if (response == GTK_RESPONSE_ACCEPT) return true;
    if (response == GTK_RESPONSE_REJECT) return false;
    return std::nullopt;
}

bool AskReplaceReadOnly(std::string_view fileName) {
    if (!GtkReady()) return false;
    return AskQuestion("\u201c" + std::string(fileName) + "\u201d is read-only. Replace it anyway?",
                       "Its contents are replaced, and it stays read-only.",
                       {{"_Cancel", GTK_RESPONSE_CANCEL}, {"_Replace", GTK_RESPONSE_ACCEPT}},
                       GTK_RESPONSE_CANCEL) == GTK_RESPONSE_ACCEPT;
}

}  // namespace plat

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace plat {
namespace {

// Tells the window system that each dialog belongs to the program's window (a
// window of another toolkit, so GTK cannot be told), so that the dialog stays
// above it. The questions GTK stacks on a dialog belong to that one already.
void KeepDialogsAboveWindow() {
#ifdef GDK_WINDOWING_X11
    const unsigned long program = sdl::WatchedX11Window();
    GdkDisplay* display = gdk_display_get_default();
    if (program == 0 || display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next) {
        GtkWindow* dialog = GTK_WINDOW(w->data);
        GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(dialog));
        if (shown == nullptr || !gtk_widget_get_visible(GTK_WIDGET(dialog)) ||
            gtk_window_get_transient_for(dialog) != nullptr ||
            g_object_get_data(G_OBJECT(dialog), "ondrel-above") != nullptr)
            continue;
        if (GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, program)) {
            gdk_window_set_transient_for(shown, parent);
            g_object_set_data_full(G_OBJECT(dialog), "ondrel-above", parent, g_object_unref);
        }
    }
    g_list_free(windows);
#endif
}

}  // namespace
}  // namespace plat
