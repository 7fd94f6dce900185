// The scene as a document, driven through the real window with scripted
// dialogs: save and open through the keys, a drop and the start file; the
// unsaved-changes question before a scene is replaced or the window closed;
// bad files refused with a canvas notice and the scene untouched; the title;
// and undo and redo of every kind of edit as whole steps.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scene_document.h"
#include "display/colours.h"
#include "platform/keys.h"
#include "program_fixture.h"
#include "simulation/scene_file.h"
#include "tests/display/display_fixture.h"

namespace {

namespace fs = std::filesystem;
using plat::UnsavedAnswer;

const std::string kTitle = "Ondrel \u2014 Quessa Sandbox";

class Document : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        // Its own name in every run, as two suites (a release and a sanitizer
        // build, say) may run at once.
        folder = fs::temp_directory_path() /
                 ("ondrel-document-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        Program::TearDown();
        fs::remove_all(folder);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    static void Click(int id) {
        const plat::Point p = ControlCentre(id);
        headless::Click(p.x, p.y);
        headless::RunPending();
    }

    // A rectangle from one cell to another with the current brush.
    static void DrawRectangle(CellCoord a, CellCoord b) {
        SelectTool(Tool::WallRectangle);
        Press(CellPoint(a.x, a.y));
        Move(CellPoint(b.x, b.y));
        Release(CellPoint(b.x, b.y));
        headless::RunPending();
    }

    static std::string SceneState() { return FormatSceneFile(CaptureSceneContent()); }

    static std::size_t Asked(headless::DialogKind kind) {
        std::size_t n = 0;
        for (const auto& d : headless::DialogsAsked()) n += d.kind == kind;
        return n;
    }

    // The canvas's first lines, where notices go, as presented.
    static std::vector<std::uint32_t> NoticeArea() {
        plat::InvalidateRect(mainWindow, nullptr);
        headless::RunPending();
        std::vector<std::uint32_t> pixels;
        const plat::Surface& s = headless::PresentedFrame();
        for (int y = canvasRect.top; y < canvasRect.top + 100; ++y)
            for (int x = canvasRect.left; x < canvasRect.left + 600; ++x) pixels.push_back(s.At(x, y));
        return pixels;
    }

    fs::path folder;
};

TEST_F(Document, SavingAndOpeningKeepTheSceneAndTheTitleSaysWhichAndWhetherChanged) {
    EXPECT_EQ(headless::WindowTitle(), kTitle);
    DrawRectangle({20, 20}, {30, 25});
    EXPECT_EQ(headless::WindowTitle(), "Untitled \u2022 \u2014 " + kTitle);

    // The first Ctrl+S asks for a name; the extension is added.
    plat::TrackbarSetPos(controlPanel.humiditySlider, 33);
    headless::AnswerSaveDialog(Path("lab"));
    CtrlKey('S');
    ASSERT_EQ(Asked(headless::DialogKind::Save), 1u);
    EXPECT_EQ(headless::DialogsAsked().back().name, "Untitled.ondrel");
    ASSERT_TRUE(fs::exists(Path("lab.ondrel")));
    EXPECT_EQ(headless::WindowTitle(), "lab.ondrel \u2014 " + kTitle);
    const std::string saved = SceneState();

    // Later Ctrl+S saves in place without asking; Ctrl+Shift+S asks again.
    DrawRectangle({40, 40}, {41, 41});
    CtrlKey('S');
    EXPECT_EQ(Asked(headless::DialogKind::Save), 1u);
    EXPECT_EQ(headless::WindowTitle(), "lab.ondrel \u2014 " + kTitle);
    const std::string savedAgain = SceneState();
    headless::AnswerSaveDialog(Path("copy.ondrel"));
    CtrlKey('S', true);
    EXPECT_EQ(Asked(headless::DialogKind::Save), 2u);
    EXPECT_EQ(headless::DialogsAsked().back().name, Path("lab.ondrel"));
    EXPECT_EQ(headless::WindowTitle(), "copy.ondrel \u2014 " + kTitle);

    // Another scene, other sliders; opening the file brings both back.
    Click(IDC_SCENE_CORRIDOR);
    plat::TrackbarSetPos(controlPanel.humiditySlider, 90);
    EXPECT_EQ(headless::WindowTitle(), kTitle);  // a built-in scene is a new, untitled one
    headless::AnswerOpenDialog(Path("lab.ondrel"));
    CtrlKey('O');
    EXPECT_EQ(SceneState(), savedAgain);
    EXPECT_NE(SceneState(), saved);
    EXPECT_EQ(plat::TrackbarGetPos(controlPanel.humiditySlider), 33);
    EXPECT_EQ(headless::WindowTitle(), "lab.ondrel \u2014 " + kTitle);
    EXPECT_EQ(headless::DialogsAsked().back().extension, "ondrel");

    // Opening is a step of its own; the sliders stay where the file put them.
    CtrlKey('Z');
    EXPECT_EQ(scene.sources.size(), 1u);  // the corridor's one source
    EXPECT_EQ(plat::TrackbarGetPos(controlPanel.humiditySlider), 33);
    EXPECT_EQ(headless::WindowTitle(), "lab.ondrel \u2022 \u2014 " + kTitle);
}

TEST_F(Document, TheUnsavedQuestionComesBeforeEachReplacementAndItsAnswerHolds) {
    DrawRectangle({20, 20}, {30, 25});
    const std::string edited = SceneState();

    // Cancel: nothing happens, not even the open dialog.
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Cancel);
    CtrlKey('O');
    EXPECT_EQ(Asked(headless::DialogKind::Unsaved), 1u);
    EXPECT_EQ(headless::DialogsAsked().back().name, "Untitled");
    EXPECT_EQ(Asked(headless::DialogKind::Open), 0u);
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Cancel);
    Click(IDC_SCENE_ROOM);
    EXPECT_TRUE(SceneState() == edited);
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Cancel);
    headless::Close();
    headless::RunPending();
    EXPECT_TRUE(headless::WindowOpen());

    // Save: the scene is written under the name asked for, then replaced.
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Save);
    headless::AnswerSaveDialog(Path("kept.ondrel"));
    Click(IDC_SCENE_ROOM);
    ASSERT_TRUE(fs::exists(Path("kept.ondrel")));
    EXPECT_FALSE(SceneState() == edited);
    headless::AnswerOpenDialog(Path("kept.ondrel"));
    CtrlKey('O');  // unchanged since the load: no question
    EXPECT_TRUE(SceneState() == edited);
    EXPECT_EQ(Asked(headless::DialogKind::Unsaved), 4u);

    // Save, then cancel the name: nothing is replaced.
    Click(IDC_SCENE_OPEN);  // unchanged since the load: no question; a new, untitled scene
    DrawRectangle({60, 60}, {61, 61});
    const std::string untitled = SceneState();
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Save);
    headless::AnswerSaveDialog(std::nullopt);
    Click(IDC_SCENE_DEMO);
    EXPECT_TRUE(SceneState() == untitled);
    EXPECT_EQ(Asked(headless::DialogKind::Unsaved), 5u);

    // Discard closes.
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Discard);
    headless::Close();
    headless::RunPending();
    EXPECT_FALSE(headless::WindowOpen());
}

TEST_F(Document, ASystemCloseDoesNotAsk) {
    DrawRectangle({20, 20}, {30, 25});
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Cancel);
    headless::CloseBySystem();
    headless::RunPending();
    EXPECT_FALSE(headless::WindowOpen());
    EXPECT_EQ(Asked(headless::DialogKind::Unsaved), 0u);
}

// Saving over a read-only file asks first; No leaves it, with a notice that
// says why, Replace saves, and the file stays read-only.
TEST_F(Document, AReadOnlyFileIsSavedOverOnlyWhenTheUserSaysSo) {
    const std::string path = Path("kept.ondrel");
    std::ofstream(path) << "kept";
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    headless::AnswerSaveDialog(path);
    headless::AnswerReadOnlyQuestion(false);
    CtrlKey('S', true);
    EXPECT_EQ(interaction.fileNotice, "Cannot save kept.ondrel: is read-only");
    EXPECT_EQ(Asked(headless::DialogKind::ReadOnly), 1u);
    EXPECT_EQ(headless::WindowTitle(), kTitle);
    headless::AnswerSaveDialog(path);
    headless::AnswerReadOnlyQuestion(true);
    CtrlKey('S', true);
    EXPECT_EQ(headless::WindowTitle(), "kept.ondrel \u2014 " + kTitle);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str().find("\"format\": \"Ondrel scene\"") != std::string::npos);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

// The file named at start is read on the window's thread before its loop
// runs: an end signal then stops the reading, and the window closes without a
// word about the file.
TEST_F(Document, AnEndSignalStopsTheReadingOfALargeFileAndTheWindowCloses) {
    LoadCorridorScene();
    const std::string corridor = SceneState();
    std::string text = FormatSceneFile(CaptureSceneContent());
    std::string extra = ",\n\"extra\": [0";
    for (int i = 0; i < 150000; ++i) extra += ",0";
    text.insert(text.rfind('}'), extra + "]\n");
    std::ofstream(Path("large.ondrel")) << text;
    OpenStartFile(Path("large.ondrel"));
    EXPECT_EQ(SceneState(), corridor);

    LoadDemoScene();
    const std::string demo = SceneState();
    headless::EndSignal();
    OpenStartFile(Path("large.ondrel"));
    EXPECT_EQ(SceneState(), demo);
    EXPECT_EQ(interaction.fileNotice, "");
    headless::RunPending();
    EXPECT_FALSE(headless::WindowOpen());
}

TEST_F(Document, BadFilesAreRefusedWithANoticeAndTheSceneAndTitleStay) {
    DrawRectangle({20, 20}, {30, 25});
    const std::string before = SceneState();
    const std::string title = headless::WindowTitle();
    {
        std::ofstream(Path("cut.ondrel")) << FormatSceneFile(CaptureSceneContent()).substr(0, 300);
        std::ofstream(Path("future.ondrel")) << R"({"format": "Ondrel scene", "version": 9})";
    }
    fs::create_directories(Path("folder.ondrel"));
    struct Case {
        std::string path;
        std::string notice;  // its start
    };
    const Case cases[] = {
        {Path("cut.ondrel"), "Cannot open cut.ondrel: line "},
        {Path("future.ondrel"), "Cannot open future.ondrel: version: version 9 is newer"},
        {Path("missing.ondrel"), "Cannot open missing.ondrel: "},
        {Path("folder.ondrel"), "Cannot open folder.ondrel: is a folder"},
    };
    for (const Case& c : cases) {
        headless::AnswerUnsavedQuestion(UnsavedAnswer::Discard);
        headless::AnswerOpenDialog(c.path);
        CtrlKey('O');
        EXPECT_EQ(interaction.fileNotice.rfind(c.notice, 0), 0u) << interaction.fileNotice;
        EXPECT_TRUE(SceneState() == before) << c.path;
        EXPECT_EQ(headless::WindowTitle(), title);
    }
    // A drop goes the same way.
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Discard);
    headless::DropFile(Path("cut.ondrel"));
    headless::RunPending();
    EXPECT_TRUE(SceneState() == before);

    // The notice is drawn on the canvas, and goes after a while: with the
    // field held, nothing else there changes.
    headless::KeyTap(plat::key::F5);
    headless::RunPending();
    const std::vector<std::uint32_t> shown = NoticeArea();
    headless::RunUntil(headless::Now() + kFileNoticeMs + 100);
    EXPECT_TRUE(NoticeArea() != shown);

    // A failed save says why; the old file stays whole and the mark stays.
    headless::AnswerSaveDialog(Path("good.ondrel"));
    CtrlKey('S');
    const std::string good = [&] {
        std::ifstream in(Path("good.ondrel"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    DrawRectangle({50, 50}, {52, 52});
    headless::AnswerSaveDialog(Path("folder.ondrel"));
    CtrlKey('S', true);
    EXPECT_EQ(interaction.fileNotice, "Cannot save folder.ondrel: is a folder");
    EXPECT_EQ(headless::WindowTitle(), "good.ondrel \u2022 \u2014 " + kTitle);
    std::ifstream in(Path("good.ondrel"));
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), good);
}

TEST_F(Document, ADroppedOrStartFileOpensAndTheStartFileIsTheFirstState) {
    LoadCorridorScene();
    const std::string corridor = SceneState();
    std::ofstream(Path("corridor.ondrel")) << FormatSceneFile(CaptureSceneContent());
    LoadDemoScene();
    headless::DropFile(Path("corridor.ondrel"));
    headless::RunPending();
    EXPECT_EQ(SceneState(), corridor);
    EXPECT_EQ(headless::WindowTitle(), "corridor.ondrel \u2014 " + kTitle);

    StopProgram();
    headless::Reset();
    ASSERT_TRUE(StartProgram());
    OpenStartFile(Path("corridor.ondrel"));
    EXPECT_EQ(SceneState(), corridor);
    CtrlKey('Z');  // nothing before it
    EXPECT_EQ(SceneState(), corridor);
    EXPECT_TRUE(headless::DialogsAsked().empty());
}

TEST_F(Document, ADropOpensItsFirstFileAndSaysWhatItDidNotOpen) {
    LoadCorridorScene();
    std::ofstream(Path("corridor.ondrel")) << FormatSceneFile(CaptureSceneContent());
    LoadDemoScene();
    const std::string demo = SceneState();
    const std::string title = headless::WindowTitle();
    struct Case {
        plat::DropKind kind;
        const char* notice;
    };
    const Case refused[] = {
        {plat::DropKind::Text, "Cannot open dropped text: drop a file instead"},
        {plat::DropKind::NotLocal, "Cannot open what was dropped: only files on this computer open"},
        {plat::DropKind::BadAddress, "Cannot open what was dropped: its address names no file"},
    };
    for (const Case& c : refused) {
        headless::Drop({{}, c.kind}, 2);
        headless::RunPending();
        EXPECT_EQ(interaction.fileNotice, c.notice);
        EXPECT_EQ(SceneState(), demo);
        EXPECT_EQ(headless::WindowTitle(), title);
    }

    headless::Drop({Path("corridor.ondrel")}, 2);
    headless::RunPending();
    EXPECT_EQ(headless::WindowTitle(), "corridor.ondrel \u2014 " + kTitle);
    EXPECT_EQ(interaction.fileNotice, "Opened corridor.ondrel; 1 other dropped file was not opened");
    headless::Drop({Path("corridor.ondrel")}, 3);
    headless::RunPending();
    EXPECT_EQ(interaction.fileNotice, "Opened corridor.ondrel; 2 other dropped files were not opened");
    headless::DropFile(Path("corridor.ondrel"));
    headless::RunPending();
    EXPECT_EQ(interaction.fileNotice, "");
}

TEST_F(Document, EveryKindOfEditIsOneStepForUndoAndRedo) {
    const std::string start = SceneState();
    std::vector<std::string> states{start};
    auto stepDone = [&] {
        EXPECT_NE(SceneState(), states.back());
        states.push_back(SceneState());
    };
    // A freehand stroke across many cells.
    SelectTool(Tool::WallFreehand);
    Press(CellPoint(20, 90));
    for (int x = 21; x < 60; x += 3) Move(CellPoint(x, 90));
    Release(CellPoint(60, 90));
    headless::RunPending();
    stepDone();
    // A source, and the listener placed.
    SelectTool(Tool::SoundSource);
    headless::Click(CellPoint(70, 70).x, CellPoint(70, 70).y);
    headless::RunPending();
    stepDone();
    SelectTool(Tool::Listener);
    headless::Click(CellPoint(100, 80).x, CellPoint(100, 80).y);
    headless::RunPending();
    stepDone();
    // A walk of several ticks.
    headless::KeyDown('D');
    headless::RunUntil(headless::Now() + 40 * kTimerIntervalMs);  // past the repeat delay
    headless::KeyUp('D');
    headless::RunUntil(headless::Now() + 2 * kTimerIntervalMs);
    EXPECT_GT(scene.listener.x, 105);
    stepDone();
    // A context-menu edit: the wall of the stroke deleted.
    headless::At(headless::Now() + 100, [] {
        headless::KeyTap(plat::key::Down);
        headless::KeyTap(plat::key::Enter);
    });
    headless::MouseDown(headless::Button::Right, CellPoint(30, 90).x, CellPoint(30, 90).y);
    headless::RunPending();
    stepDone();
    // Clear and a built-in scene.
    Click(IDC_CLEAR);
    stepDone();
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Discard);
    Click(IDC_SCENE_ROOM);
    stepDone();

    // Sliders are no part of it; undo from a focused control works too.
    plat::TrackbarSetPos(controlPanel.volumeSlider, 10);
    plat::SetFocus(controlPanel.toolCombo);
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        CtrlKey('Z');
        ASSERT_EQ(SceneState(), states[i - 1]) << "undo " << i;
    }
    EXPECT_EQ(plat::TrackbarGetPos(controlPanel.volumeSlider), 10);
    for (std::size_t i = 1; i < states.size(); ++i) {
        if (i % 2) CtrlKey('Y');
        else CtrlKey('Z', true);
        ASSERT_EQ(SceneState(), states[i]) << "redo " << i;
    }
}

TEST_F(Document, ControlLettersAreShortcutsAndNeverWalkTheListener) {
    const Listener before = scene.listener;
    headless::AnswerSaveDialog(std::nullopt);
    headless::KeyDown(plat::key::Control);
    headless::KeyDown('S');
    headless::RunUntil(headless::Now() + 5 * kTimerIntervalMs);
    headless::KeyUp('S');
    headless::KeyTap('D');
    headless::KeyUp(plat::key::Control);
    headless::RunPending();
    EXPECT_EQ(scene.listener.x, before.x);
    EXPECT_EQ(scene.listener.y, before.y);
    EXPECT_EQ(Asked(headless::DialogKind::Save), 1u);  // one dialog for a held key
}

}  // namespace
