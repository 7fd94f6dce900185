// The Examples list and the lesson card, through the real window: a choice
// opens the lesson (asking about unsaved changes first, the same choice again
// included) with its card shown; moving through the closed list opens
// nothing; F1, Escape and a click put the card away and bring it back; a save
// keeps the lesson; screen readers are told the card as it appears.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scene_document.h"
#include "app/state.h"
#include "display/canvas_notice.h"
#include "display/lesson_card.h"
#include "display/state.h"
#include "platform/accessibility.h"
#include "program_fixture.h"
#include "simulation/example_scenes.h"
#include "simulation/scene_file.h"

namespace {

namespace acc = plat::access;
namespace fs = std::filesystem;
using plat::UnsavedAnswer;

constexpr const SceneValueRanges& kRanges = kFileValueRanges;

SceneContent Example(std::size_t index) {
    SceneContent content;
    std::string error;
    EXPECT_TRUE(ParseSceneFile(ExampleSceneFiles()[index].text, kRanges, content, error)) << error;
    return content;
}

class ExamplesList : public Program {
protected:
    // Opens the list with a click and clicks its entry.
    void Choose(int index) {
        const plat::Rect field = ControlRect(IDC_EXAMPLES);
        Press(ControlCentre(IDC_EXAMPLES));
        Release(ControlCentre(IDC_EXAMPLES));
        headless::RunPending();
        ASSERT_TRUE(plat::ComboIsOpen(controlPanel.examplesCombo));
        const plat::Point item{field.left + 40, field.bottom + 1 + 20 * index + 10};
        Press(item);
        Release(item);
        headless::RunPending();
    }

    static bool CardNoticed() {
        const CanvasNotices n = CurrentCanvasNotices();
        return std::any_of(n.items.begin(), n.items.begin() + n.count,
                           [](const CanvasNotice& c) { return c.lessonCard; });
    }
};

TEST_F(ExamplesList, AChoiceOpensItsLessonAskingFirstAndTheSameChoiceAgainOpensItAgain) {
    ASSERT_GE(ExampleSceneFiles().size(), 2u);
    EXPECT_EQ(plat::ComboGetCount(controlPanel.examplesCombo), int(ExampleSceneFiles().size()));
    EXPECT_EQ(plat::ComboGetItem(controlPanel.examplesCombo, 0), Example(0).lesson.title);
    EXPECT_EQ(plat::ComboGetSelection(controlPanel.examplesCombo), -1);

    Choose(1);
    const SceneContent second = Example(1);
    ASSERT_EQ(scene.sources.size(), second.sources.size());
    EXPECT_EQ(scene.sources[0].x, second.sources[0].x);
    EXPECT_EQ(scene.listener.x, second.listener.x);
    EXPECT_TRUE(LessonCardShown());
    EXPECT_TRUE(CardNoticed());
    // Back to "Examples", untitled and unchanged: opening another asks nothing.
    EXPECT_EQ(plat::ComboGetSelection(controlPanel.examplesCombo), -1);
    EXPECT_FALSE(DocumentChanged(appState.document));
    EXPECT_EQ(plat::GetWindowText(window), std::string(kMainWindowTitle));

    // Changed, then the same lesson again: asked first, and Cancel keeps the edit.
    SelectTool(Tool::SoundSource);
    Press(CellPoint(150, 20));
    Release(CellPoint(150, 20));
    headless::RunPending();
    ASSERT_EQ(scene.sources.size(), second.sources.size() + 1);
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Cancel);
    Choose(1);
    ASSERT_FALSE(headless::DialogsAsked().empty());
    EXPECT_EQ(headless::DialogsAsked().back().kind, headless::DialogKind::Unsaved);
    EXPECT_EQ(scene.sources.size(), second.sources.size() + 1);
    headless::AnswerUnsavedQuestion(UnsavedAnswer::Discard);
    Choose(1);
    EXPECT_EQ(scene.sources.size(), second.sources.size());

    // A lesson heard along the paths opens with the Hear list set so.
    for (const ExampleSceneFile& file : ExampleSceneFiles()) {
        if (file.name != "15-glass-wood-concrete.ondrel") continue;
        OpenExampleCommand(appState.document, file.text);
        headless::RunPending();
        EXPECT_EQ(plat::ComboGetSelection(controlPanel.hearCombo), 1);
    }

    // A built-in scene is no lesson: the card goes.
    Press(ControlCentre(IDC_SCENE_DEMO));
    Release(ControlCentre(IDC_SCENE_DEMO));
    headless::RunPending();
    EXPECT_FALSE(LessonCardShown());
    EXPECT_FALSE(CardNoticed());
}

TEST_F(ExamplesList, MovingThroughTheClosedListOpensNothing) {
    const std::size_t sources = scene.sources.size();
    plat::SetFocus(controlPanel.examplesCombo);
    for (int key : {plat::key::Down, plat::key::Up, plat::key::End, int('b')}) {
        if (key == 'b') headless::Char(std::uint32_t(key));
        else headless::KeyTap(key);
        headless::RunPending();
        EXPECT_EQ(scene.sources.size(), sources) << key;
        headless::KeyTap(plat::key::Escape);
        headless::RunPending();
        EXPECT_FALSE(plat::ComboIsOpen(controlPanel.examplesCombo)) << key;
    }
    headless::Wheel(ControlCentre(IDC_EXAMPLES).x, ControlCentre(IDC_EXAMPLES).y, -1);
    headless::RunPending();
    EXPECT_EQ(scene.sources.size(), sources);
    EXPECT_EQ(plat::ComboGetSelection(controlPanel.examplesCombo), -1);
    // Down opens it; Enter there takes the highlighted lesson.
    headless::KeyTap(plat::key::Down);
    headless::RunPending();
    EXPECT_TRUE(plat::ComboIsOpen(controlPanel.examplesCombo));
    headless::KeyTap(plat::key::Down);
    headless::KeyTap(plat::key::Enter);
    headless::RunPending();
    EXPECT_TRUE(LessonCardShown());
    EXPECT_EQ(scene.sources.size(), Example(0).sources.size());
}

TEST_F(ExamplesList, F1EscapeAndAClickPutTheCardAwayAndBringItBack) {
    // With no lesson open, F1 says where the lessons are.
    headless::KeyTap(plat::key::F1);
    headless::RunPending();
    ASSERT_TRUE(LessonCardShown());
    EXPECT_EQ(displayState.lessonCard.title, "Lessons");
    headless::KeyTap(plat::key::F1);
    headless::RunPending();
    EXPECT_FALSE(LessonCardShown());

    OpenExampleCommand(appState.document, ExampleSceneFiles()[0].text);
    headless::RunPending();
    ASSERT_TRUE(LessonCardShown());
    EXPECT_EQ(displayState.lessonCard.title, Example(0).lesson.title);
    headless::KeyTap(plat::key::Escape);
    headless::RunPending();
    EXPECT_FALSE(LessonCardShown());
    // F1 from a control too, as the field's keys.
    plat::SetFocus(controlPanel.frequencySlider);
    headless::KeyTap(plat::key::F1);
    headless::RunPending();
    ASSERT_TRUE(LessonCardShown());

    // A click on the card puts it away and draws nothing under it.
    SelectTool(Tool::WallRectangle);
    const plat::Rect card = LessonCardArea();
    ASSERT_FALSE(card.Empty());
    const int walls = WallCount();
    const plat::Point in{card.left + 30, card.bottom - 10};
    Press(in);
    Release(in);
    headless::RunPending();
    EXPECT_FALSE(LessonCardShown());
    EXPECT_EQ(WallCount(), walls);
}

TEST_F(ExamplesList, ASavedLessonKeepsItsWordsAndTheCardFitsEveryWindow) {
    OpenExampleCommand(appState.document, ExampleSceneFiles()[0].text);
    const fs::path file = fs::temp_directory_path() /
                          ("ondrel-lesson-" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                           ".ondrel");
    headless::AnswerSaveDialog(file.string());
    ASSERT_TRUE(SaveSceneCommand(appState.document, false));
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    fs::remove(file);
    SceneContent saved;
    std::string error;
    ASSERT_TRUE(ParseSceneFile(text.str(), kRanges, saved, error)) << error;
    EXPECT_EQ(saved.lesson, Example(0).lesson);

    // The card stays on the canvas at the smallest window and holds every line.
    for (const plat::Point size : {plat::Point{1280, 860}, plat::Point{800, 600}}) {
        headless::Resize(size.x, size.y);  // the second held at the least size
        headless::RunPending();
        const plat::Rect card = LessonCardArea();
        ASSERT_FALSE(card.Empty()) << size.x;
        EXPECT_GE(card.top, canvasRect.top) << size.x;
        EXPECT_LE(card.right, canvasRect.right + 2) << size.x;
        const int lines = int(displayState.lessonCard.lines.size());
        EXPECT_GE(card.Height(), (lines + 1) * plat::FontLineHeight(controlPanel.mediumFont)) << size.x;
    }
}

class ExamplesListSpoken : public ExamplesList {
protected:
    void SetUp() override {
        accessibility = true;
        ExamplesList::SetUp();
        headless::AccessClientAsks();
        headless::RunPending();
        headless::TakeAccessEvents();
    }
};

TEST_F(ExamplesListSpoken, TheCardIsSaidAsItAppears) {
    Choose(0);
    const std::vector<acc::Event> events = headless::TakeAccessEvents();
    const SceneContent first = Example(0);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const acc::Event& e) {
        return e.kind == acc::EventKind::Announcement && e.text.rfind(first.lesson.title + ". ", 0) == 0;
    }));
}

}  // namespace
