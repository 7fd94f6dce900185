// The program started with saved settings: the window on the screens there
// are now, the Device and Latency lists, and a change written back a moment
// later.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "app/main_window.h"
#include "app/output_device_controls.h"
#include "app/program.h"
#include "app/settings_store.h"
#include "audio/output_device.h"
#include "audio/snapshot.h"
#include "display/heatmap.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/output_status.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/virtual_audio.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "tests/wait_for.h"

namespace {

namespace headless = plat::headless;
namespace va = plat::virtual_audio;

class OutputSettings : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        va::Reset();
        va::SetNamedDevices({"Desk speakers", "Headset"});
        // Tests run side by side in processes of their own: a folder each.
        folder = std::filesystem::temp_directory_path() /
                 (std::string("ondrel-") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        path = (folder / "settings.json").string();
    }
    void TearDown() override {
        StopProgram();
        ResetSettingsStore();
        std::filesystem::remove_all(folder);
    }
    bool Start(const Settings& saved) {
        std::filesystem::create_directories(folder);
        std::string error;
        if (!plat::WriteFileAtomically(path, FormatSettings(saved), error)) return false;
        const Settings read = LoadSettingsFile(path, false);
        return StartProgram(&read);
    }
    static std::string ItemOf(int at) { return plat::ComboGetItem(controlPanel.deviceCombo, at); }
    std::filesystem::path folder;
    std::string path;
};

TEST_F(OutputSettings, StartsAsSavedOnASmallerScreenAndWritesAChangeAMomentLater) {
    headless::SetScreens({{0, 0, 1366, 728}});
    Settings saved;
    saved.device = "Headset";
    saved.latency = 2;
    saved.volume = 40;
    saved.muted = true;
    saved.hearing = Hearing::Paths;
    saved.view = static_cast<int>(HeatmapView::Classic);
    saved.window = WindowPlacement{{1500, 900, 1500 + 1600, 900 + 1000}};
    ASSERT_TRUE(Start(saved));
    headless::RunPending();
    // Wholly on the one screen there is, as large as it allows.
    EXPECT_EQ(plat::MainWindowPlacement(mainWindow), (plat::Rect{0, 0, 1366, 728}));
    EXPECT_EQ(plat::GetClientRect(mainWindow), (plat::Rect{0, 0, 1366, 728}));
    EXPECT_EQ(plat::TrackbarGetPos(controlPanel.volumeSlider), 40);
    EXPECT_TRUE(plat::GetCheck(controlPanel.muteCheckBox));
    EXPECT_TRUE(muted.load());
    EXPECT_EQ(plat::ComboGetSelection(controlPanel.latencyCombo), 2);
    EXPECT_EQ(ChosenAudioLatency(), AudioLatency::Safe);
    EXPECT_EQ(SelectedHearing(), Hearing::Paths);
    EXPECT_EQ(heatmapView, HeatmapView::Classic);
    EXPECT_EQ(plat::ComboGetSelection(controlPanel.viewCombo), 1);
    ASSERT_TRUE(test_wait::WaitFor([] { return va::OpenDeviceName() == "Headset"; }));

    // The list shows the system's devices once the audio thread has looked.
    ASSERT_TRUE(test_wait::WaitFor([] {
        headless::Advance(33);
        headless::RunPending();
        return plat::ComboGetCount(controlPanel.deviceCombo) == 3;
    }));
    EXPECT_EQ(ItemOf(0), "System default");
    EXPECT_EQ(ItemOf(1), "Desk speakers");
    EXPECT_EQ(ItemOf(2), "Headset");
    EXPECT_EQ(plat::ComboGetSelection(controlPanel.deviceCombo), 2);

    // Up one entry: the sound moves, and the file says so half a second on.
    plat::SetFocus(controlPanel.deviceCombo);
    headless::KeyTap(plat::key::Up);
    headless::RunPending();
    EXPECT_EQ(ChosenOutputDevice(), "Desk speakers");
    ASSERT_TRUE(test_wait::WaitFor([] { return va::OpenDeviceName() == "Desk speakers"; }));
    std::string text, error;
    ASSERT_TRUE(plat::ReadWholeFile(path, 1 << 16, text, error));
    EXPECT_EQ(ParseSettings(text).settings.device, "Headset") << "not at once";
    headless::Advance(600);
    headless::RunPending();
    ASSERT_TRUE(plat::ReadWholeFile(path, 1 << 16, text, error));
    const Settings written = ParseSettings(text).settings;
    EXPECT_EQ(written.device, "Desk speakers");
    EXPECT_EQ(written.latency, 2);
    EXPECT_EQ(written.volume, 40);
    EXPECT_EQ(written.hearing, Hearing::Paths);
    EXPECT_EQ(written.view, static_cast<int>(HeatmapView::Classic));
    ASSERT_TRUE(written.window);
    EXPECT_EQ(written.window->client, (plat::Rect{0, 0, 1366, 728}));
}

// The Hear list, chosen by its keys, is what the next tick plays and what the
// file keeps.
TEST_F(OutputSettings, TheHearListIsHeardAtTheNextTickAndKept) {
    ASSERT_TRUE(Start(Settings{}));
    EXPECT_EQ(SelectedHearing(), Hearing::Waves);
    plat::SetFocus(controlPanel.hearCombo);
    headless::KeyTap(plat::key::Down);
    headless::RunPending();
    headless::Advance(600);
    headless::RunPending();
    EXPECT_EQ(CopyAudioSnapshot().hearing, Hearing::Paths);
    std::string text, error;
    ASSERT_TRUE(plat::ReadWholeFile(path, 1 << 16, text, error));
    EXPECT_EQ(ParseSettings(text).settings.hearing, Hearing::Paths);
}

// A saved device that is not there: the default plays, the canvas says why,
// and the list still shows the choice.
TEST_F(OutputSettings, ASavedDeviceThatIsNotThereIsToldAndStaysChosen) {
    va::SetNamedDevicePresent("Headset", false);
    Settings saved;
    saved.device = "Headset";
    ASSERT_TRUE(Start(saved));
    ASSERT_TRUE(test_wait::WaitFor([] {
        headless::Advance(33);
        headless::RunPending();
        return !outputStatus.failure.empty();
    }));
    EXPECT_EQ(outputStatus.failure, "Playing on the default device: Headset went away");
    EXPECT_EQ(va::OpenDeviceName(), "");
    const int at = plat::ComboGetSelection(controlPanel.deviceCombo);
    EXPECT_EQ(ItemOf(at), "Headset");
}

// A scene saved and opened goes first in the recent files, and the next
// dialog starts in its folder; both last.
TEST_F(OutputSettings, ScenesUsedGoFirstInTheRecentFilesAndTheirFolderIsKept) {
    ASSERT_TRUE(Start(Settings{}));
    const std::string a = (folder / "a.ondrel").string();
    const std::string b = (folder / "b.ondrel").string();
    for (const std::string& file : {a, b}) {
        headless::AnswerSaveDialog(file);
        headless::KeyDown(plat::key::Control);
        headless::KeyDown(plat::key::Shift);
        headless::KeyTap('S');
        headless::KeyUp(plat::key::Shift);
        headless::KeyUp(plat::key::Control);
        headless::RunPending();
    }
    headless::AnswerOpenDialog(a);
    headless::KeyDown(plat::key::Control);
    headless::KeyTap('O');
    headless::KeyUp(plat::key::Control);
    headless::RunPending();
    EXPECT_EQ(CurrentSettings().recentFiles, (std::vector<std::string>{a, b}));
    EXPECT_EQ(CurrentSettings().lastFolder, folder.string());
    EXPECT_EQ(headless::DialogsAsked().back().folder, folder.string()) << "the Open dialog";
    WriteSettingsNow();
    EXPECT_EQ(LoadSettingsFile(path, false).recentFiles, (std::vector<std::string>{a, b}));
}

}  // namespace
