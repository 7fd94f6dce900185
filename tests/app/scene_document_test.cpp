// The scene as a document, driven through the real window with scripted
// dialogs: save and open through the keys, a drop and the start file; the
// unsaved-changes question before a scene is replaced or the window closed;
// bad files refused with a canvas notice and the scene untouched; the title;
// and undo and redo of every kind of edit as whole steps.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "app/scene_document.h"
#include "app/state.h"
#include "app/unsaved_scene.h"
#include "display/canvas_notice.h"
#include "display/colours.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "program_fixture.h"
#include "simulation/scene_file.h"
#include "tests/display/display_fixture.h"

namespace {

namespace fs = std::filesystem;
using plat::UnsavedAnswer;

const std::string kTitle = "Ondrel \u2014 Quessa Sandbox";

class SceneDocument : public Program {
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

TEST_F(SceneDocument, SavingAndOpeningKeepTheSceneAndTheTitleSaysWhichAndWhetherChanged) {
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

    // Opening is a step of its own, and undoing it brings back the untitled
    // corridor; the sliders stay where the file put them.
    CtrlKey('Z');
    EXPECT_EQ(scene.sources.size(), 1u);  // the corridor's one source
    EXPECT_EQ(plat::TrackbarGetPos(controlPanel.humiditySlider), 33);
    EXPECT_EQ(headless::WindowTitle(), kTitle);
    CtrlKey('Y');
    EXPECT_EQ(headless::WindowTitle(), "lab.ondrel \u2014 " + kTitle);
}

TEST_F(SceneDocument, TheUnsavedQuestionComesBeforeEachReplacementAndItsAnswerHolds) {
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

TEST_F(SceneDocument, ASystemCloseDoesNotAsk) {
    DrawRectangle({20, 20}, {30, 25});
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Cancel);
    headless::CloseBySystem();
    headless::RunPending();
    EXPECT_FALSE(headless::WindowOpen());
    EXPECT_EQ(Asked(headless::DialogKind::Unsaved), 0u);
}

// Saving over a read-only file asks first; No leaves it, with a notice that
// says why, Replace saves, and the file stays read-only.
TEST_F(SceneDocument, AReadOnlyFileIsSavedOverOnlyWhenTheUserSaysSo) {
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
TEST_F(SceneDocument, AnEndSignalStopsTheReadingOfALargeFileAndTheWindowCloses) {
    LoadCorridorScene();
    const std::string corridor = SceneState();
    std::string text = FormatSceneFile(CaptureSceneContent());
    std::string extra = ",\n\"extra\": [0";
    for (int i = 0; i < 150000; ++i) extra += ",0";
    text.insert(text.rfind('}'), extra + "]\n");
    std::ofstream(Path("large.ondrel")) << text;
    OpenStartFile(appState.document, Path("large.ondrel"));
    EXPECT_EQ(SceneState(), corridor);

    LoadDemoScene();
    const std::string demo = SceneState();
    headless::EndSignal();
    OpenStartFile(appState.document, Path("large.ondrel"));
    EXPECT_EQ(SceneState(), demo);
    EXPECT_EQ(interaction.fileNotice, "");
    headless::RunPending();
    EXPECT_FALSE(headless::WindowOpen());
}

TEST_F(SceneDocument, BadFilesAreRefusedWithANoticeAndTheSceneAndTitleStay) {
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

TEST_F(SceneDocument, ADroppedOrStartFileOpensAndTheStartFileIsTheFirstState) {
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
    OpenStartFile(appState.document, Path("corridor.ondrel"));
    EXPECT_EQ(SceneState(), corridor);
    CtrlKey('Z');  // nothing before it
    EXPECT_EQ(SceneState(), corridor);
    EXPECT_TRUE(headless::DialogsAsked().empty());
}

TEST_F(SceneDocument, ADropOpensItsFirstFileAndSaysWhatItDidNotOpen) {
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

TEST_F(SceneDocument, EveryKindOfEditIsOneStepForUndoAndRedo) {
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
    // A probe placed, and carried elsewhere.
    SelectTool(Tool::Probe);
    headless::Click(CellPoint(90, 30).x, CellPoint(90, 30).y);
    headless::RunPending();
    stepDone();
    Press(CellPoint(90, 30));
    Move(CellPoint(95, 35));
    Release(CellPoint(100, 40));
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

TEST_F(SceneDocument, ControlLettersAreShortcutsAndNeverWalkTheListener) {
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

// Undoing an Open gives back the scene before it under its own name: a save
// then asks for a name, and never writes the file that was opened.
TEST_F(SceneDocument, UndoPastAnOpenNeverSavesTheSceneBeforeItOverTheFile) {
    LoadRoomScene();
    std::ofstream(Path("room.ondrel")) << FormatSceneFile(CaptureSceneContent());
    const std::string room = [&] {
        std::ifstream in(Path("room.ondrel"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    StopProgram();
    headless::Reset();
    ASSERT_TRUE(StartProgram());  // the Demo, untitled
    const std::string demo = SceneState();
    headless::AnswerOpenDialog(Path("room.ondrel"));
    CtrlKey('O');
    EXPECT_EQ(headless::WindowTitle(), "room.ondrel \u2014 " + kTitle);
    CtrlKey('Z');
    EXPECT_EQ(SceneState(), demo);
    EXPECT_EQ(headless::WindowTitle(), kTitle);
    headless::AnswerSaveDialog(std::nullopt);
    CtrlKey('S');
    EXPECT_EQ(Asked(headless::DialogKind::Save), 1u);  // a name is asked for
    std::ifstream in(Path("room.ondrel"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), room);
    CtrlKey('Y');
    EXPECT_EQ(headless::WindowTitle(), "room.ondrel \u2014 " + kTitle);
}

// Random sequences of edits, undo, redo, opens, saves and built-in scenes,
// checked against a model of which document each state belongs to: the title
// always names that document's file (or none) and says whether it changed,
// and a save writes only to the file that document was opened or saved as.
TEST_F(SceneDocument, NoSequenceEverSavesAStateUnderANameItWasNotOpenedOrSavedAs) {
    const int seed = int(std::random_device{}() % 100000);
    std::printf("operations from seed %d\n", seed);
    std::mt19937 rng{unsigned(seed)};
    const std::string files[] = {Path("a.ondrel"), Path("b.ondrel")};
    for (const std::string& f : files) {
        LoadOpenScene();
        AddSource({int(f.size() % 50), 40}, {300, 0.5});
        std::ofstream(f) << FormatSceneFile(CaptureSceneContent());
    }
    // The model: the states undo and redo can reach, in order, each with its
    // document; a document is a file name (empty: untitled) and the state
    // last saved there.
    struct State {
        std::string content;
        int doc;
    };
    struct Doc {
        std::string path;
        int saved;  // a state's number
    };
    std::vector<State> line{{SceneState(), 0}};
    std::vector<int> numbers{0};  // each state's number, never given twice
    std::vector<Doc> docs{{"", 0}};
    std::size_t pos = 0;
    int nextNumber = 1;
    auto push = [&](int doc) {
        line.resize(pos + 1);
        numbers.resize(pos + 1);
        line.push_back({SceneState(), doc});
        numbers.push_back(nextNumber++);
        ++pos;
    };
    for (int op = 0; op < 150; ++op) {
        SCOPED_TRACE("operation " + std::to_string(op) + ", seed " + std::to_string(seed));
        const int what = int(rng() % 7);
        const std::string file = files[rng() % 2];
        headless::AnswerUnsavedQuestion(UnsavedAnswer::Discard);
        if (what == 0) {
            DrawRectangle({int(rng() % 150), int(rng() % 100)}, {160, 105});
            if (SceneState() != line[pos].content) push(line[pos].doc);  // else no step
        } else if (what == 1 && pos > 0) {
            CtrlKey('Z');
            --pos;
        } else if (what == 2 && pos + 1 < line.size()) {
            CtrlKey('Y');
            ++pos;
        } else if (what == 3) {
            headless::AnswerOpenDialog(file);
            CtrlKey('O');
            docs.push_back({file, nextNumber});
            push(int(docs.size()) - 1);
        } else if (what == 4) {
            Click(IDC_SCENE_CORRIDOR);
            docs.push_back({"", nextNumber});
            push(int(docs.size()) - 1);
        } else if (what == 5 || what == 6) {
            Doc& doc = docs[std::size_t(line[pos].doc)];
            const bool asks = what == 6 || doc.path.empty();
            const std::size_t savesAsked = Asked(headless::DialogKind::Save);
            if (asks) headless::AnswerSaveDialog(file);
            CtrlKey('S', what == 6);
            ASSERT_EQ(Asked(headless::DialogKind::Save), savesAsked + (asks ? 1 : 0));
            const std::string written = asks ? file : doc.path;
            std::ifstream in(written);
            std::stringstream text;
            text << in.rdbuf();
            SceneContent content;
            std::string error;
            ASSERT_TRUE(ParseSceneFile(text.str(), kFileValueRanges, content, error));
            content.controls.reset();
            ASSERT_EQ(FormatSceneFile(content), line[pos].content) << "written to " << written;
            doc = {written, numbers[pos]};
        }
        const Doc& doc = docs[std::size_t(line[pos].doc)];
        ASSERT_EQ(SceneState(), line[pos].content);
        const bool changed = doc.saved != numbers[pos];
        const std::string name = doc.path.empty() ? "Untitled" : plat::FileNameOf(doc.path);
        ASSERT_EQ(headless::WindowTitle(),
                  doc.path.empty() && !changed
                      ? kTitle
                      : name + (changed ? " \u2022" : "") + " \u2014 " + kTitle);
    }
}

// The sliders a file keeps are part of what is saved: moving one marks the
// scene changed (and the close asks), moving it back clears the mark.
TEST_F(SceneDocument, ASliderTheFileKeepsCountsAsAChange) {
    headless::AnswerSaveDialog(Path("warm.ondrel"));
    CtrlKey('S');
    EXPECT_EQ(headless::WindowTitle(), "warm.ondrel \u2014 " + kTitle);
    plat::SetFocus(controlPanel.temperatureSlider);
    headless::KeyTap(plat::key::PageUp);
    headless::RunPending();
    EXPECT_EQ(headless::WindowTitle(), "warm.ondrel \u2022 \u2014 " + kTitle);
    headless::KeyTap(plat::key::PageDown);
    headless::RunPending();
    EXPECT_EQ(headless::WindowTitle(), "warm.ondrel \u2014 " + kTitle);
    // The Frequency slider sets new sources only: no change of the scene.
    plat::SetFocus(controlPanel.frequencySlider);
    headless::KeyTap(plat::key::Right);
    headless::RunPending();
    EXPECT_EQ(headless::WindowTitle(), "warm.ondrel \u2014 " + kTitle);

    plat::SetFocus(controlPanel.volumeSlider);
    headless::KeyTap(plat::key::Left);
    headless::RunPending();
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Cancel);
    headless::Close();
    headless::RunPending();
    EXPECT_EQ(Asked(headless::DialogKind::Unsaved), 1u);
    EXPECT_TRUE(headless::WindowOpen());
}

// A file keeps the sliders' settings themselves, not their share of the
// range: a typed 20.0 degrees comes back as 20.0, not the 19.9 of the
// nearest hundredth.
TEST_F(SceneDocument, ATypedTemperatureComesBackFromTheFileAsTyped) {
    const plat::Window slider = controlPanel.temperatureSlider;
    plat::SetFocus(slider);
    headless::KeyTap(plat::key::Enter);  // opens the box over it
    headless::RunPending();
    for (const char c : std::string("20.0")) headless::Char(std::uint32_t(c));
    headless::KeyTap(plat::key::Enter);
    headless::RunPending();
    ASSERT_EQ(SliderValue(slider, kTemperatureRange), 20.0);
    headless::AnswerSaveDialog(Path("typed.ondrel"));
    CtrlKey('S');
    plat::TrackbarSetPos(slider, 0);
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Discard);
    headless::AnswerOpenDialog(Path("typed.ondrel"));
    CtrlKey('O');
    EXPECT_EQ(SliderValue(slider, kTemperatureRange), 20.0);
    EXPECT_EQ(headless::WindowTitle(), "typed.ondrel \u2014 " + kTitle);  // as saved
}

// The file keeps how the listener hears the scene: choosing another way marks
// the scene changed, opening the file brings its way back, and a file that
// does not say leaves the list as it is.
TEST_F(SceneDocument, TheHearListIsKeptInTheFile) {
    const auto choose = [](int key) {
        plat::SetFocus(controlPanel.hearCombo);
        headless::KeyTap(key);
        headless::RunPending();
    };
    choose(plat::key::Down);
    ASSERT_EQ(SelectedHearing(), Hearing::Paths);
    headless::AnswerSaveDialog(Path("paths.ondrel"));
    CtrlKey('S');
    EXPECT_EQ(headless::WindowTitle(), "paths.ondrel \u2014 " + kTitle);
    choose(plat::key::Up);
    EXPECT_EQ(SelectedHearing(), Hearing::Waves);
    EXPECT_EQ(headless::WindowTitle(), "paths.ondrel \u2022 \u2014 " + kTitle);

    headless::AnswerUnsavedQuestion(UnsavedAnswer::Discard);
    headless::AnswerOpenDialog(Path("paths.ondrel"));
    CtrlKey('O');
    EXPECT_EQ(SelectedHearing(), Hearing::Paths);
    EXPECT_EQ(headless::WindowTitle(), "paths.ondrel \u2014 " + kTitle);

    std::string text, error;
    ASSERT_TRUE(plat::ReadWholeFile(Path("paths.ondrel"), 1 << 20, text, error)) << error;
    const std::string said = ",\"hear\":\"paths\"";
    const std::size_t hear = text.find(said);
    ASSERT_NE(hear, std::string::npos) << text;
    text.erase(hear, said.size());
    ASSERT_TRUE(plat::WriteFileAtomically(Path("silent.ondrel"), text, error)) << error;
    headless::AnswerOpenDialog(Path("silent.ondrel"));
    CtrlKey('O');
    EXPECT_EQ(SelectedHearing(), Hearing::Paths);
    EXPECT_EQ(headless::WindowTitle(), "silent.ondrel \u2014 " + kTitle);
}

// Clear is a scene like the others: it asks about unsaved changes first, and
// after it the scene is untitled, so a save asks for a name.
TEST_F(SceneDocument, ClearAsksAndLeavesAnUntitledScene) {
    headless::AnswerSaveDialog(Path("kept.ondrel"));
    CtrlKey('S');
    DrawRectangle({20, 20}, {30, 25});
    const std::string edited = SceneState();
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Cancel);
    Click(IDC_CLEAR);
    EXPECT_EQ(Asked(headless::DialogKind::Unsaved), 1u);
    EXPECT_EQ(SceneState(), edited);
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Discard);
    Click(IDC_CLEAR);
    EXPECT_EQ(WallCount(), 0);
    EXPECT_EQ(headless::WindowTitle(), kTitle);
    headless::AnswerSaveDialog(std::nullopt);
    CtrlKey('S');
    EXPECT_EQ(Asked(headless::DialogKind::Save), 2u);

    // A source with no listener brings one to the centre, and the canvas says so.
    SelectTool(Tool::SoundSource);
    headless::Click(CellPoint(30, 30).x, CellPoint(30, 30).y);
    headless::RunPending();
    ASSERT_TRUE(scene.listener.present);
    auto says = [] {
        const CanvasNotices n = CurrentCanvasNotices();
        for (int i = 0; i < n.count; ++i)
            if (n.items[std::size_t(i)].text == "Listener placed at the centre") return true;
        return false;
    };
    EXPECT_TRUE(says());
    headless::Click(CellPoint(40, 30).x, CellPoint(40, 30).y);  // one is there now
    headless::RunUntil(headless::Now() + kListenerPlacedNoticeMs + 100);
    EXPECT_FALSE(says());
}

}  // namespace

namespace {

// Clicks, keys and drops given to the window while a dialog is over it act on
// nothing, then or after the dialog, whichever dialog it is.
TEST_F(SceneDocument, InputGivenBesideAnOpenDialogIsDropped) {
    headless::AnswerSaveDialog(Path("kept.ondrel"));
    CtrlKey('S');
    const std::string saved = SceneState();
    const std::string title = headless::WindowTitle();
    SelectTool(Tool::WallRectangle);
    const auto userBesideTheDialog = [this] {
        headless::DropFile(Path("kept.ondrel"));
        const plat::Point a = CellPoint(20, 20), b = CellPoint(30, 25);
        headless::MouseDown(headless::Button::Left, a.x, a.y);
        headless::MouseMove(b.x, b.y);
        headless::MouseUp(headless::Button::Left, b.x, b.y);
        headless::KeyTap('D');  // would walk the listener
        headless::Char(U'w');
    };
    headless::WhileNextDialogOpen(userBesideTheDialog);
    headless::AnswerOpenDialog(std::nullopt);
    CtrlKey('O');
    headless::WhileNextDialogOpen(userBesideTheDialog);
    headless::AnswerSaveDialog(std::nullopt);
    CtrlKey('S', true);
    headless::RunUntil(headless::Now() + 500);
    EXPECT_EQ(SceneState(), saved);
    EXPECT_EQ(headless::WindowTitle(), title);
    EXPECT_EQ(headless::DialogsAsked().size(), 3u);  // the drop opened nothing

    // Input after the dialog is the window's again.
    DrawRectangle({20, 20}, {30, 25});
    EXPECT_NE(SceneState(), saved);
}

}  // namespace

namespace {

// The program as the entry starts it again, keeping unsaved scenes in folder.
class UnsavedScene : public SceneDocument {
protected:
    void SetUp() override {
        SceneDocument::SetUp();
        UseUnsavedSceneFolder(Path("state"));
    }
    void Restart() {
        StopPlayer();
        StopProgram();
        headless::Reset();
        plat::virtual_audio::Reset();
        ASSERT_TRUE(StartProgram());
        window = mainWindow;
        StartPlayer();
        UseUnsavedSceneFolder(Path("state"));
    }
    static bool Kept() { return fs::exists(UnsavedScenePath()); }
};

// A signal, a logoff the user cannot hold back and the display going (exit()
// with the window open) each keep an unsaved scene, and only an unsaved one;
// the next start offers it, restores it as an untitled, unsaved scene, and
// removes it once answered (a question closed unanswered asks again).
TEST_F(UnsavedScene, AnEndTheUserDidNotChooseKeepsTheSceneForTheNextStart) {
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"signal", [] { headless::CloseBySystem(); headless::RunPending(); }},
        {"forced logoff", [] { EXPECT_TRUE(headless::EndSession(false)); headless::RunPending(); }},
        {"display lost", [] { KeepUnsavedSceneAtExit(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        end();  // the Demo as it started: nothing to keep
        EXPECT_FALSE(Kept());
        Restart();

        DrawRectangle({20, 20}, {30, 25});
        plat::TrackbarSetPos(controlPanel.humiditySlider, 12);
        const std::string unsaved = SceneState();
        end();
        ASSERT_TRUE(Kept());
        Restart();
        const std::string demo = SceneState();
        headless::AnswerRestoreQuestion(std::nullopt);
        OfferUnsavedScene(appState.document);
        ASSERT_EQ(Asked(headless::DialogKind::Restore), 1u);
        EXPECT_NE(headless::DialogsAsked().back().name.find(", "), std::string::npos);
        EXPECT_TRUE(Kept());
        EXPECT_EQ(headless::WindowTitle(), kTitle);

        headless::AnswerRestoreQuestion(true);
        OfferUnsavedScene(appState.document);
        EXPECT_FALSE(Kept());
        EXPECT_EQ(SceneState(), unsaved);
        EXPECT_EQ(plat::TrackbarGetPos(controlPanel.humiditySlider), 12);
        EXPECT_EQ(headless::WindowTitle(), "Untitled \u2022 \u2014 " + kTitle);
        headless::AnswerSaveDialog(std::nullopt);
        CtrlKey('S');
        EXPECT_EQ(Asked(headless::DialogKind::Save), 1u);  // it has no file of its own
        CtrlKey('Z');  // back to the Demo it replaced
        EXPECT_EQ(SceneState(), demo);

        // Discarding it removes it too.
        DrawRectangle({20, 20}, {30, 25});
        end();
        Restart();
        headless::AnswerRestoreQuestion(false);
        OfferUnsavedScene(appState.document);
        EXPECT_FALSE(Kept());
        EXPECT_EQ(headless::WindowTitle(), kTitle);
        Restart();
    }
}

// A logoff the system lets the program ask about asks as a close does, the
// scene kept while the question is open (the system may end the process
// then): Cancel keeps the session, Discard and Save let it end, and once
// answered nothing stays kept.
TEST_F(UnsavedScene, ALogoffAsksAboutUnsavedChangesAsACloseDoes) {
    DrawRectangle({20, 20}, {30, 25});
    bool keptWhileAsked = false;
    headless::WhileNextDialogOpen([&] { keptWhileAsked = Kept(); });
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Cancel);
    EXPECT_FALSE(headless::EndSession());
    EXPECT_TRUE(headless::WindowOpen());
    EXPECT_EQ(Asked(headless::DialogKind::Unsaved), 1u);
    EXPECT_TRUE(keptWhileAsked);
    EXPECT_FALSE(Kept());
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Discard);
    EXPECT_TRUE(headless::EndSession());
    headless::RunPending();
    EXPECT_FALSE(headless::WindowOpen());
    EXPECT_FALSE(Kept());

    Restart();
    DrawRectangle({20, 20}, {30, 25});
    const std::string edited = SceneState();
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Save);
    headless::AnswerSaveDialog(Path("logoff.ondrel"));
    EXPECT_TRUE(headless::EndSession());
    headless::RunPending();
    EXPECT_FALSE(Kept());
    Restart();
    headless::AnswerOpenDialog(Path("logoff.ondrel"));
    CtrlKey('O');
    EXPECT_EQ(SceneState(), edited);
}

}  // namespace
