// Headless dialogs: each takes the next answer a test has scripted for its
// kind and records what it was asked. With no answer left a file dialog is
// cancelled and the unsaved-changes question answers Discard, so that a test
// (or the fuzzer) that scripts nothing closes and loads scenes as it always did.
#include <deque>
#include <functional>

#include "platform/backend.h"
#include "platform/file_dialog.h"
#include "platform/headless/headless.h"

namespace plat {
namespace headless_dialogs {

// Stands in for the user at the program's dialogs, from a script. The functions in the headless
// namespace fill one queue per kind of answer, and the Ask functions further down empty them from
// the front. Each Ask function goes through the same steps: it records the question, marks a modal
// dialog as open, runs at most one scripted action, and only then takes its answer. Both sides
// share one state object, which lives until Reset replaces it.
struct State {
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<UnsavedAnswer> unsavedAnswers;
    std::deque<bool> readOnlyAnswers;
    std::deque<std::optional<bool>> restoreAnswers;
    std::vector<headless::DialogAsked> asked;
    std::deque<std::function<void()>> whileOpen;
};

State s;

// An empty queue and a scripted nullopt look the same to the caller. With "a" and nullopt queued,
// three calls return "a", nullopt and nullopt.
std::optional<std::string> Take(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// Also drops answers and actions that were never used, so they cannot reach a later test's
// dialogs.
void Reset() { s = State{}; }

// What the user does beside the dialog now showing, if a test scripted it.
void UserActsWhileOpen() {
    if (s.whileOpen.empty()) return;
    auto action = std::move(s.whileOpen.front());
    // Removed before it runs, so an action that itself opens a dialog does not start again from
    // there.
    s.whileOpen.pop_front();
    action();
}

}  // namespace headless_dialogs

namespace headless {

void AnswerOpenDialog(std::optional<std::string> path) {
    headless_dialogs::s.openAnswers.push_back(std::move(path));
}
void AnswerSaveDialog(std::optional<std::string> path) {
    headless_dialogs::s.saveAnswers.push_back(std::move(path));
}
void AnswerUnsavedQuestion(UnsavedAnswer answer) {
    headless_dialogs::s.unsavedAnswers.push_back(answer);
}
void AnswerReadOnlyQuestion(bool replace) { headless_dialogs::s.readOnlyAnswers.push_back(replace); }
void AnswerRestoreQuestion(std::optional<bool> restore) {
    headless_dialogs::s.restoreAnswers.push_back(restore);
}
// The queue is shared by all kinds: each dialog shown uses up one action, whichever kind it is.
void WhileNextDialogOpen(std::function<void()> action) {
    headless_dialogs::s.whileOpen.push_back(std::move(action));
}
// This is the live record, not a copy: later dialogs add to it, which may move its elements, and
// Reset empties it.
const std::vector<DialogAsked>& DialogsAsked() { return headless_dialogs::s.asked; }

}  // namespace headless

using headless_dialogs::s;

std::optional<std::string> AskOpenPath(std::string_view title, const FileFilter& filter) {
    // Recorded before the action runs, so the action already finds this dialog last in
    // DialogsAsked.
    s.asked.push_back(
        {headless::DialogKind::Open, std::string(title), {}, filter.extension, FileDialogFolder()});
    const core::ModalDialog modal;
    headless_dialogs::UserActsWhileOpen();
    // Taken after the action, which may therefore still script the answer to this very dialog.
    return headless_dialogs::Take(s.openAnswers);
}

std::optional<std::string> AskSavePath(std::string_view title, const FileFilter& filter,
                                       std::string_view defaultName) {
    s.asked.push_back({headless::DialogKind::Save, std::string(title), std::string(defaultName),
                       filter.extension, FileDialogFolder()});
    const core::ModalDialog modal;
    headless_dialogs::UserActsWhileOpen();
    auto path = headless_dialogs::Take(s.saveAnswers);
    // A cancelled dialog stays nullopt and gets no extension.
    if (path) *path = WithDefaultExtension(*path, filter.extension);
    return path;
}

UnsavedAnswer AskSaveChanges(std::string_view documentName) {
    s.asked.push_back({headless::DialogKind::Unsaved, {}, std::string(documentName), {}, {}});
    const core::ModalDialog modal;
    headless_dialogs::UserActsWhileOpen();
    if (s.unsavedAnswers.empty()) return UnsavedAnswer::Discard;
    const UnsavedAnswer answer = s.unsavedAnswers.front();
    s.unsavedAnswers.pop_front();
    return answer;
}

std::optional<bool> AskRestoreScene(std::string_view when) {
    s.asked.push_back({headless::DialogKind::Restore, {}, std::string(when), {}, {}});
    const core::ModalDialog modal;
    headless_dialogs::UserActsWhileOpen();
    // Returns the same nullopt as a scripted unanswered close, distinct from an explicit false.
    if (s.restoreAnswers.empty()) return std::nullopt;
    const std::optional<bool> answer = s.restoreAnswers.front();
    s.restoreAnswers.pop_front();
    return answer;
}

bool AskReplaceReadOnly(std::string_view fileName) {
    // The file's name goes in the record's name field; title, extension and folder stay empty.
    s.asked.push_back({headless::DialogKind::ReadOnly, {}, std::string(fileName), {}, {}});
    const core::ModalDialog modal;
    headless_dialogs::UserActsWhileOpen();
    if (s.readOnlyAnswers.empty()) return false;
    const bool answer = s.readOnlyAnswers.front();
    s.readOnlyAnswers.pop_front();
    return answer;
}

}  // namespace plat
