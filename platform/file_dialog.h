// The system's file dialogs and the unsaved-changes question: modal, owned by
// the main window, answered by the user (or, headless, by a test's script).
// Paths cross this interface as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// What the dialogs list: files whose name ends in the extension ("ondrel", no
// dot), under a name the user reads ("Ondrel scene").
struct FileFilter {
    std::string name;
    std::string extension;
};

// Asks for an existing file to open. nullopt when the user cancels (or no
// dialog can be shown).
std::optional<std::string> AskOpenPath(std::string_view title, const FileFilter& filter);

// Asks for a file to save to, proposing defaultName ("room.ondrel", possibly
// a whole path, whose folder the dialog starts in). The dialog asks before a
// file is replaced; a name typed without the extension gets it, and is asked
// about when that names a file. nullopt when the user cancels.
std::optional<std::string> AskSavePath(std::string_view title, const FileFilter& filter,
                                       std::string_view defaultName);

// The folder the file dialogs start in when they are given none (the one the
// user last took a file from); empty: the system's choice.
void SetFileDialogFolder(std::string_view utf8Folder);
const std::string& FileDialogFolder();

enum class UnsavedAnswer { Save, Discard, Cancel };

// Asks whether the changes to what is named (a file name, or "Untitled") are
// to be saved first. Closing the question answers Cancel.
UnsavedAnswer AskSaveChanges(std::string_view documentName);

// Asks whether the scene kept from an earlier run (when: "2 January 2027,
// 14:32") is to be restored: "Restore the unsaved scene from <when>?". nullopt
// when the question was closed unanswered (or an end signal ended it).
std::optional<bool> AskRestoreScene(std::string_view when);

// Asks whether the read-only file named (a file name) is to be replaced all the
// same. False when the user says no or closes the question.
bool AskReplaceReadOnly(std::string_view fileName);

// A path with an extension added when its last part has none (what a save
// dialog does for a typed name).
std::string WithDefaultExtension(std::string_view path, std::string_view extension);

}  // namespace plat
