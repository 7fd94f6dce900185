// Record and Save image on the real main window: keys, dialogs, the status
// bar's word and the notices, on the headless backend and the virtual device.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "app/output_commands.h"
#include "audio/recording.h"
#include "display/image_export.h"
#include "display/output_status.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "tests/app/program_fixture.h"
#include "tests/audio/wav_reader.h"
#include "tests/wait_for.h"

namespace {

namespace va = plat::virtual_audio;

class OutputCommands : public Program {
protected:
    // These tests play the device themselves, block by block, so that what is
    // recorded is counted in blocks and not in the wall time a slow build takes.
    void SetUp() override {
        Program::SetUp();
        StopPlayer();
    }
    static void Ticks(int n) { headless::RunUntil(headless::Now() + std::uint64_t(n) * kTimerIntervalMs); }
    // Plays `blocks` blocks on the virtual device, each once the thread has
    // queued the next, with a tick between.
    static void Play(int blocks) {
        ASSERT_TRUE(va::WaitForQueued(4, 10000));
        for (int i = 0; i < blocks; ++i) {
            va::TakeFrames(kAudioBlockFrames);
            ASSERT_TRUE(va::WaitForQueued(4, 10000));
            if (i % 2 == 0) Ticks(1);
        }
    }
    static std::string RecordText() { return plat::GetWindowText(plat::GetDlgItem(mainWindow, IDC_RECORD)); }
    // What the system says, in its own words, of a file in a folder that is
    // not there: each system words it its own way.
    std::string MissingFolderWords() {
        std::string text, error;
        EXPECT_FALSE(plat::ReadWholeFile(folder.File("gone/anything"), 16, text, error));
        return error;
    }
    ScratchFolder folder;
};

TEST_F(OutputCommands, CtrlRRecordsUntilPressedAgain) {
    Ticks(90);  // the Demo's waves reach the listener, so there is something to hear
    headless::AnswerSaveDialog(folder.File("take.wav"));
    plat::SetFocus(controlPanel.volumeSlider);  // whichever control has the focus
    CtrlKey('R');
    ASSERT_EQ(headless::DialogsAsked().size(), 1u);
    EXPECT_EQ(headless::DialogsAsked()[0].kind, headless::DialogKind::Save);
    EXPECT_EQ(headless::DialogsAsked()[0].extension, "wav");
    ASSERT_TRUE(RecordingActive());
    Play(80);  // about 1.7 s: the clock shows the whole seconds gone by, the
               // saved file's length is rounded
    EXPECT_EQ(StatusOutputText(), "Recording 0:01");
    CtrlKey('R');
    EXPECT_FALSE(RecordingActive());
    EXPECT_EQ(StatusOutputText().rfind("Saved take.wav (0:02)", 0), 0u) << StatusOutputText();

    const WavContents wav = ReadWav(folder.File("take.wav"));
    ASSERT_TRUE(wav.valid);
    EXPECT_GE(wav.samples.size(), 2u * 79 * kAudioBlockFrames);  // the last may be handed after the stop
    // The Demo scene plays: the file is not silent.
    EXPECT_NE(std::count(wav.samples.begin(), wav.samples.end(), 0), long(wav.samples.size()));
}

TEST_F(OutputCommands, ClosingTheWindowFinishesTheFile) {
    headless::AnswerSaveDialog(folder.File("closed.wav"));
    CtrlKey('R');
    ASSERT_TRUE(RecordingActive());
    Play(10);
    EXPECT_TRUE(StopProgram());
    EXPECT_FALSE(RecordingActive());
    const WavContents wav = ReadWav(folder.File("closed.wav"));
    ASSERT_TRUE(wav.valid);
    EXPECT_GE(wav.samples.size(), 2u * 10 * kAudioBlockFrames);
}

TEST_F(OutputCommands, CancelOrAFileThatCannotBeMadeStartsNothing) {
    headless::AnswerSaveDialog(std::nullopt);
    CtrlKey('R');
    EXPECT_FALSE(RecordingActive());
    EXPECT_TRUE(outputStatus.failure.empty());

    headless::AnswerSaveDialog(folder.File("gone/take.wav"));
    CtrlKey('R');
    EXPECT_FALSE(RecordingActive());
    EXPECT_EQ(outputStatus.failure, "Cannot record to take.wav: " + MissingFolderWords());
    Ticks(3);  // and the program goes on
    EXPECT_TRUE(plat::IsWindow(mainWindow));
}

// Recording over a read-only file asks first; No records nothing, Replace
// records, and the file stays read-only.
TEST_F(OutputCommands, AReadOnlyFileIsRecordedOverOnlyWhenTheUserSaysSo) {
    namespace fs = std::filesystem;
    const std::string path = folder.File("take.wav");
    std::ofstream(path) << "an old take";
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    headless::AnswerSaveDialog(path);
    headless::AnswerReadOnlyQuestion(false);
    CtrlKey('R');
    EXPECT_FALSE(RecordingActive());
    EXPECT_EQ(outputStatus.failure, "Cannot record to take.wav: is read-only");
    ASSERT_EQ(headless::DialogsAsked().size(), 2u);
    EXPECT_EQ(headless::DialogsAsked()[1].kind, headless::DialogKind::ReadOnly);
    EXPECT_EQ(headless::DialogsAsked()[1].name, "take.wav");

    headless::AnswerSaveDialog(path);
    headless::AnswerReadOnlyQuestion(true);
    CtrlKey('R');
    ASSERT_TRUE(RecordingActive());
    Play(5);
    CtrlKey('R');
    EXPECT_TRUE(ReadWav(path).valid);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

#ifndef _WIN32
// A pipe with no reader (or any file that is not a regular one) is refused at
// once, and the window goes on: nothing waits for a reader.
TEST_F(OutputCommands, RecordingToAPipeIsRefusedAtOnce) {
    const std::string pipe = folder.File("pipe.wav");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    headless::AnswerSaveDialog(pipe);
    CtrlKey('R');
    EXPECT_FALSE(RecordingActive());
    EXPECT_EQ(outputStatus.failure, "Cannot record to pipe.wav: not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}
#endif

#ifndef _WIN32
// The file-size limit stands in for a disk that fills up mid-recording: the
// next tick stops the recording and says so; the file keeps what was written.
TEST_F(OutputCommands, ADiskThatFillsUpStopsTheRecordingWithANotice) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 44 + 4096 * 8 + 2;
    headless::AnswerSaveDialog(folder.File("full.wav"));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CtrlKey('R');
    const bool started = RecordingActive();
    for (int i = 0; i < 200 && RecordingActive(); ++i) {
        Play(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool stoppedByItself = !RecordingActive();
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(started);
    ASSERT_TRUE(stoppedByItself);
    EXPECT_EQ(outputStatus.failure, "Recording to full.wav stopped: File too large (0:00 kept)");
    const WavContents wav = ReadWav(folder.File("full.wav"));
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.samples.size(), 2u * 8 * kAudioBlockFrames);
    Play(4);  // the sound plays on
}
#endif

TEST_F(OutputCommands, CtrlEAndCtrlShiftESaveTheCanvasAndTheWindow) {
    headless::AnswerSaveDialog(folder.File("canvas.png"));
    headless::AnswerSaveDialog(folder.File("window.png"));
    plat::SetFocus(controlPanel.toolCombo);
    CtrlKey('E');
    CtrlKey('E', true);
    ASSERT_EQ(headless::DialogsAsked().size(), 2u);
    EXPECT_EQ(headless::DialogsAsked()[0].title, "Save image");
    EXPECT_EQ(headless::DialogsAsked()[1].title, "Save image with the panel");
    EXPECT_EQ(headless::DialogsAsked()[1].extension, "png");
    EXPECT_EQ(StatusOutputText(), "Saved window.png");
    const auto canvas = ReadFileBytes(folder.File("canvas.png"));
    const auto whole = ReadFileBytes(folder.File("window.png"));
    ASSERT_GT(canvas.size(), 24u);
    ASSERT_GT(whole.size(), 24u);
    // The PNG header's width and height.
    EXPECT_EQ(ReadU32({canvas[19], canvas[18], canvas[17], canvas[16]}, 0), std::uint32_t(CanvasImageArea().Width()));
    const plat::Rect client = plat::GetClientRect(mainWindow);
    EXPECT_EQ(ReadU32({whole[19], whole[18], whole[17], whole[16]}, 0), std::uint32_t(client.Width()));
    EXPECT_EQ(ReadU32({whole[23], whole[22], whole[21], whole[20]}, 0), std::uint32_t(client.Height()));
}

TEST_F(OutputCommands, TheRecordButtonReadsStopWhileItRecords) {
    headless::AnswerSaveDialog(folder.File("button.wav"));
    EXPECT_EQ(RecordText(), "Record");
    headless::Click(ControlCentre(IDC_RECORD).x, ControlCentre(IDC_RECORD).y);
    headless::RunPending();
    ASSERT_TRUE(RecordingActive());
    EXPECT_EQ(RecordText(), "Stop");
    Play(4);
    headless::Click(ControlCentre(IDC_RECORD).x, ControlCentre(IDC_RECORD).y);
    headless::RunPending();
    EXPECT_FALSE(RecordingActive());
    EXPECT_EQ(RecordText(), "Record");
    // On a loaded machine the writer may still be finishing the file once the
    // stop has stopped waiting for it.
    ASSERT_TRUE(test_wait::WaitFor([] { return !RecordingWriterRunning(); }));
    EXPECT_TRUE(ReadWav(folder.File("button.wav")).valid);
}

// The Save image button saves the canvas; a right-click on it offers both
// pictures, the second entry being the whole window's.
TEST_F(OutputCommands, SaveImageButtonAndItsMenu) {
    headless::AnswerSaveDialog(folder.File("button.png"));
    headless::AnswerSaveDialog(folder.File("menu.png"));
    const plat::Point at = ControlCentre(IDC_SAVE_IMAGE);
    headless::Click(at.x, at.y);
    headless::RunPending();
    headless::At(headless::Now() + 100, [] {
        headless::KeyTap(plat::key::Down);
        headless::KeyTap(plat::key::Down);
        headless::KeyTap(plat::key::Enter);
    });
    headless::MouseDown(headless::Button::Right, at.x, at.y);
    headless::RunPending();
    ASSERT_EQ(headless::DialogsAsked().size(), 2u);
    EXPECT_EQ(headless::DialogsAsked()[0].title, "Save image");
    EXPECT_EQ(headless::DialogsAsked()[1].title, "Save image with the panel");
    const auto whole = ReadFileBytes(folder.File("menu.png"));
    ASSERT_GT(whole.size(), 24u);
    EXPECT_EQ(ReadU32({whole[19], whole[18], whole[17], whole[16]}, 0),
              std::uint32_t(plat::GetClientRect(mainWindow).Width()));
    EXPECT_TRUE(std::filesystem::exists(folder.File("button.png")));
}

TEST_F(OutputCommands, AFailedPictureSaysWhyOnTheCanvas) {
    headless::AnswerSaveDialog(folder.File("gone/canvas.png"));
    CtrlKey('E');
    EXPECT_EQ(outputStatus.failure, "Cannot save canvas.png: " + MissingFolderWords());
    EXPECT_TRUE(StatusOutputText().empty());
}

}  // namespace
