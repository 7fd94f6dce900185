// The system's common file dialogs and a message box for the unsaved-changes
// question, owned by the main window. The layer's timers and paints go on
// while they are open, so the waves and the picture do not stop.
#include "platform/win32/windows_api.h"

#include <vector>

#include "platform/backend.h"
#include "platform/file_dialog.h"
#include "platform/text_encoding.h"
#include "platform/win32/top_level.h"

namespace plat {
namespace {

// "Ondrel scene (*.ondrel)\0*.ondrel\0All files\0*.*\0\0"
std::wstring FilterText(const FileFilter& filter) {
    const std::wstring pattern = L"*." + Utf8ToWide(filter.extension);
    std::wstring text = Utf8ToWide(filter.name) + L" (" + pattern + L")";
    text.push_back(L'\0');
    text += pattern;
    text.push_back(L'\0');
    text += L"All files";
    text.push_back(L'\0');
    text += L"*.*";
    text.push_back(L'\0');
    return text;
}

// Long paths too: the buffer is far beyond MAX_PATH.
constexpr DWORD kPathBuffer = 32768;

std::optional<std::string> RunFileDialog(bool save, std::string_view title,
                                         const FileFilter& filter, std::string_view defaultName) {
    std::vector<wchar_t> path(kPathBuffer, L'\0');
    const std::wstring proposed = Utf8ToWide(defaultName);
    for (std::size_t i = 0; i < proposed.size() && i + 1 < path.size(); ++i)
        path[i] = proposed[i] == L'/' ? L'\\' : proposed[i];
    const std::wstring filterText = FilterText(filter);
    const std::wstring wideTitle = Utf8ToWide(title);
    const std::wstring extension = Utf8ToWide(filter.extension);
    const std::wstring folder = Utf8ToWide(FileDialogFolder());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = win32::TopLevelWindow();
    ofn.lpstrFilter = filterText.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = kPathBuffer;
    ofn.lpstrTitle = wideTitle.c_str();
    ofn.lpstrDefExt = extension.c_str();
    if (!folder.empty()) ofn.lpstrInitialDir = folder.c_str();
    // No "read-only" box: the program has no read-only opening to offer.
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    BOOL chosen = FALSE;
    {
        const core::ModalDialog modal;
        win32::KeepLayerRunning(true);
        chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
        win32::KeepLayerRunning(false);
    }
    if (!chosen) return std::nullopt;
    return WideToUtf8(path.data());
}

}  // namespace

std::optional<std::string> AskOpenPath(std::string_view title, const FileFilter& filter) {
    return RunFileDialog(false, title, filter, {});
}

std::optional<std::string> AskSavePath(std::string_view title, const FileFilter& filter,
                                       std::string_view defaultName) {
    auto path = RunFileDialog(true, title, filter, defaultName);
    if (path) *path = WithDefaultExtension(*path, filter.extension);
    return path;
}

namespace {

// A message box over the program's window, its timers and paints kept going.
int AskInMessageBox(const std::wstring& text, UINT kind) {
    const core::ModalDialog modal;
    win32::KeepLayerRunning(true);
    const int answer = MessageBoxW(win32::TopLevelWindow(), text.c_str(), L"Ondrel", kind);
    win32::KeepLayerRunning(false);
    return answer;
}

}  // namespace

UnsavedAnswer AskSaveChanges(std::string_view documentName) {
    const int answer = AskInMessageBox(L"Save changes to " + Utf8ToWide(documentName) + L"?",
                                       MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDYES) return UnsavedAnswer::Save;
    if (answer == IDNO) return UnsavedAnswer::Discard;
    return UnsavedAnswer::Cancel;
}

std::optional<bool> AskRestoreScene(std::string_view when) {
    const int answer = AskInMessageBox(
        L"Restore the unsaved scene from " + Utf8ToWide(when) + L"?", MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) return true;
    if (answer == IDNO) return false;
    return std::nullopt;
}

bool AskReplaceReadOnly(std::string_view fileName) {
    return AskInMessageBox(Utf8ToWide(fileName) + L" is read-only.\nReplace it anyway?",
                           MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace plat
