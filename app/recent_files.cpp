#include "app/recent_files.h"

#include <filesystem>
#include <string>

#include "app/scene_document.h"
#include "app/settings_store.h"
#include "display/layout.h"
#include "platform/file_dialog.h"
#include "platform/menu.h"

namespace {

constexpr int kFirstRecentId = 1;

std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

void NoteSceneFileUsed(std::string_view path) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(PathOf(path), error);
    if (error) return;
    Settings& settings = CurrentSettings();
    NoteRecentFile(settings, Utf8Of(whole.lexically_normal()));
    settings.lastFolder = Utf8Of(whole.lexically_normal().parent_path());
    plat::SetFileDialogFolder(settings.lastFolder);
    NoteSettingsChanged();
}

void UseSettingsFolder() { plat::SetFileDialogFolder(CurrentSettings().lastFolder); }

void OfferRecentFiles(plat::Window window) {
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
        OpenDroppedItems(files[std::size_t(index)], 1, plat::DropKind::File);
}
