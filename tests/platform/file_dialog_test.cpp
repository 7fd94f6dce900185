// The dialog layer's shared rule for typed names, the headless dialogs'
// scripted answers, and drops reaching the main window.
#include <gtest/gtest.h>

#include "layer_fixture.h"
#include "platform/file_dialog.h"
#include "platform/headless/headless.h"

namespace {

using layer_test::LayerTest;
using plat::UnsavedAnswer;
namespace headless = plat::headless;

TEST(FileDialog, TypedNamesGetTheExtensionOnlyWhenTheyHaveNone) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    // Either slash ends a folder's name, and an extension other than the default is kept. A path
    // ending in a slash, or an empty one, has no file name to extend and comes back as it was.
    const Case cases[] = {
        {"room", "room.ondrel"},
        {"room.ondrel", "room.ondrel"},
        {"room.json", "room.json"},
        {"/home/u/lab", "/home/u/lab.ondrel"},
        {"/home/u.v/lab", "/home/u.v/lab.ondrel"},  // a dot in a folder is not an extension
        {"C:\\Users\\u.v\\lab", "C:\\Users\\u.v\\lab.ondrel"},
        {"/home/u/", "/home/u/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::WithDefaultExtension(c.typed, "ondrel"), c.expected) << c.typed;
}

TEST(FileDialog, HeadlessDialogsTakeTheirScriptInOrderAndGiveWayWithoutOne) {
    // The script and the record of dialogs are shared by the whole process, so what an earlier
    // test asked would upset the count of seven below.
    headless::Reset();
    const plat::FileFilter filter{"Ondrel scene", "ondrel"};
    headless::AnswerOpenDialog("/tmp/a.ondrel");
    headless::AnswerOpenDialog(std::nullopt);
    headless::AnswerSaveDialog("/tmp/b");
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Save);

    // The questions come in another order than the script: the unsaved question is asked before
    // the second Open answer is used. Each kind must therefore take its own answers in turn, not
    // the next of one common list.
    EXPECT_EQ(plat::AskOpenPath("Open", filter), "/tmp/a.ondrel");
    EXPECT_EQ(plat::AskSaveChanges("room.ondrel"), UnsavedAnswer::Save);
    // The scripted /tmp/b comes back as /tmp/b.ondrel, so the headless save dialog applies the
    // default extension as well.
    EXPECT_EQ(plat::AskSavePath("Save", filter, "Untitled.ondrel"), "/tmp/b.ondrel");
    EXPECT_EQ(plat::AskOpenPath("Open", filter), std::nullopt);  // scripted Cancel
    EXPECT_EQ(plat::AskOpenPath("Open", filter), std::nullopt);  // nothing left
    EXPECT_EQ(plat::AskSavePath("Save", filter, "x.ondrel"), std::nullopt);
    // With no answer left, the path dialogs act as if cancelled, but this question gives Discard.
    EXPECT_EQ(plat::AskSaveChanges("x.ondrel"), UnsavedAnswer::Discard);

    const auto& asked = headless::DialogsAsked();
    // Questions that found no answer are recorded too.
    ASSERT_EQ(asked.size(), 7u);
    EXPECT_EQ(asked[0].kind, headless::DialogKind::Open);
    EXPECT_EQ(asked[0].extension, "ondrel");
    EXPECT_EQ(asked[1].kind, headless::DialogKind::Unsaved);
    EXPECT_EQ(asked[1].name, "room.ondrel");
    EXPECT_EQ(asked[2].kind, headless::DialogKind::Save);
    EXPECT_EQ(asked[2].name, "Untitled.ondrel");

    headless::Reset();
    EXPECT_TRUE(headless::DialogsAsked().empty());
}

TEST_F(LayerTest, ADropGoesToTheMainWindowWithItsFirstItemAndCount) {
    // Focus is put on another window, so a drop that followed the focus would fail the window
    // check below.
    plat::SetFocus(left);
    headless::DropFile("/tmp/dropped scene.ondrel");
    // The path comes with a Text kind on purpose, to show that it is held back.
    headless::Drop({"/tmp/ignored.ondrel", plat::DropKind::Text}, 3);
    headless::RunPending();
    std::vector<plat::Message> drops;
    for (const auto& s : layer_test::seen) {
        // Messages of other kinds may be in the list, so only drops are counted.
        if (s.kind != plat::MsgKind::DropFile) continue;
        EXPECT_EQ(s.window, main);
        drops.push_back(s.message);
    }
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].path, "/tmp/dropped scene.ondrel");
    EXPECT_EQ(drops[0].dropCount, 1);
    EXPECT_EQ(drops[0].dropKind, plat::DropKind::File);
    EXPECT_EQ(drops[1].path, "");  // only a file's path is handed on
    // The count is passed on as given, 3, though the drop carries just its first item.
    EXPECT_EQ(drops[1].dropCount, 3);
    EXPECT_EQ(drops[1].dropKind, plat::DropKind::Text);
}

}  // namespace
