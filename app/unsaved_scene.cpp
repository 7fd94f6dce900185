#include "app/unsaved_scene.h"

#include <cstdio>
#include <mutex>
#include <optional>

#include "app/scene_document.h"
#include "app/state.h"
#include "display/layout.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "platform/window.h"
#include "simulation/scene.h"

namespace {

constexpr const char* kKeptSceneName = "unsaved.ondrel";

void Say(const std::string& text) { std::fprintf(stderr, "ondrel: %s\n", text.c_str()); }

}  // namespace

void UseUnsavedSceneFolder(std::string folder) { appState.unsavedSceneFolder = std::move(folder); }

std::string UnsavedScenePath() {
    const std::string& folder = appState.unsavedSceneFolder;
    if (folder.empty()) return {};
    return folder + (folder.back() == '/' || folder.back() == '\\' ? "" : "/") + kKeptSceneName;
}

bool KeepUnsavedScene(const Document& document) {
    const std::string path = UnsavedScenePath();
    if (path.empty() || document.changesLetGo || !DocumentChanged(document)) return false;
    std::string text;
    {
        // At exit the window's own thread may be inside a handler that holds
        // the lock; no other thread changes the scene, so it is read as it is.
        std::unique_lock lock(sceneLock, std::try_to_lock);
        text = SceneFileTextNow(document);
    }
    std::string error;
    if (!plat::MakeFolders(appState.unsavedSceneFolder, error) ||
        !plat::WriteFileAtomically(path, text, error)) {
        Say("cannot keep the unsaved scene in " + path + ": " + error);
        return false;
    }
    return true;
}

void KeepUnsavedSceneAtExit() {
    // A close of the window has answered for its scene already.
    if (mainWindow == nullptr || !plat::IsWindow(mainWindow)) return;
    KeepUnsavedScene(appState.document);
}

bool MayEndSession(Document& document, bool mayAsk) {
    // Kept before the question: the system may end the process while it is
    // open (the user forcing the logoff past a program that asks).
    const bool kept = KeepUnsavedScene(document);
    if (!mayAsk) return true;
    const bool mayEnd = MayCloseDocument(document);
    // Answered: saved, let go, or the session goes on with the scene here.
    std::string error;
    if (kept && !plat::RemoveFile(UnsavedScenePath(), error))
        Say("cannot remove " + UnsavedScenePath() + ": " + error);
    if (mayEnd) document.changesLetGo = true;
    return mayEnd;
}

void OfferUnsavedScene(Document& document) {
    const std::string path = UnsavedScenePath();
    if (path.empty() || !plat::PathExists(path)) return;
    const std::optional<bool> restore = plat::AskRestoreScene(plat::ModifiedTimeText(path));
    // Closed unanswered, or ended by a signal: it is offered again next time.
    if (!restore || plat::EndSignalReceived()) return;
    if (*restore) RestoreUnsavedScene(document, path);
    std::string error;
    if (!plat::RemoveFile(path, error)) Say("cannot remove " + path + ": " + error);
}
