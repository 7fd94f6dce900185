/*
 * Keeps the recent files and the dialogs' start folder in step with the scene files used. A use is
 * recorded in the current settings and announced through NoteSettingsChanged; the menu reads the
 * same list and opens a choice through OpenDroppedItems.
 */
#include "app/recent_files.h"

#include <filesystem>
#include <string>

#include "app/scene_document.h"
#include "app/state.h"
#include "app/settings_store.h"
#include "display/layout.h"
#include "platform/file_dialog.h"
#include "platform/menu.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"

namespace {

// Ids start at 1, so a result of 0 from the menu gives index -1, which the range test refuses.
constexpr int kFirstRecentId = 1;

}  // namespace

void NoteSceneFileUsed(std::string_view path) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(plat::PathFromUtf8(path), error);
    // A path that cannot be made absolute is not recorded.
    if (error) return;
    Settings& settings = CurrentSettings();
    NoteRecentFile(settings, plat::Utf8FromPath(whole.lexically_normal()));
    settings.lastFolder = plat::Utf8FromPath(whole.lexically_normal().parent_path());
    plat::SetFileDialogFolder(settings.lastFolder);
    NoteSettingsChanged();
}

void UseSettingsFolder() {
    // Until a file is used, the dialogs start among the example scenes.
    const std::string& last = CurrentSettings().lastFolder;
    plat::SetFileDialogFolder(last.empty() ? plat::ExamplesFolder() : last);
}

void OfferRecentFiles(plat::Window window) {
    // A copy, because opening the chosen file calls NoteSceneFileUsed, which reorders the list in
    // the settings while the path is still in use.
    const std::vector<std::string> files = CurrentSettings().recentFiles;
    if (files.empty()) return;
    plat::Menu menu = plat::CreatePopupMenu();
    if (menu == nullptr) return;
    for (std::size_t i = 0; i < files.size(); ++i)
        plat::AppendMenuItem(menu, kFirstRecentId + int(i), files[i]);
    const plat::Point at = plat::ClientToScreen(window, {canvasRect.left + 8, canvasRect.top + 8});
    const int chosen = plat::TrackPopupMenu(menu, at, window);
    plat::DestroyMenu(menu);
    const int index = chosen - kFirstRecentId;
    if (index >= 0 && index < int(files.size()))
        OpenDroppedItems(appState.document, files[std::size_t(index)], 1, plat::DropKind::File);
}
