#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/control_panel.h"
#include "platform/keys.h"
#include "audio/stream.h"
#include "display/colours.h"
#include "platform/text.h"
#include "program_fixture.h"
#include "tests/display/display_fixture.h"
#include "tests/wait_for.h"

namespace {

using MainWindow = Program;

plat::Message Command(int id, int code) {
    plat::Message m;
    m.kind = plat::MsgKind::Command;
    m.id = id;
    m.code = code;
    m.source = plat::GetDlgItem(mainWindow, id);
    return m;
}

TEST_F(MainWindow, OpensWithTheDemoSceneAndLaysOutTheCanvas) {
    EXPECT_EQ(headless::WindowTitle(), "Ondrel \u2014 Quessa Sandbox");
    EXPECT_EQ(plat::GetClientRect(window), (plat::Rect{0, 0, 1280, 860}));
    EXPECT_EQ(mainWindow, window);
    EXPECT_EQ(canvasRect, (plat::Rect{264, 16, 1264, 620}));
    EXPECT_EQ(statusRect, (plat::Rect{0, 824, 1280, 860}));
    EXPECT_EQ(scene.sources.size(), 2u);  // Demo: the Room with a second source
    EXPECT_EQ(plat::GetFocus(), window);
    EXPECT_GE(headless::PresentCount(), 1);

    headless::Resize(900, 790);  // above the minimum size
    headless::RunPending();
    EXPECT_EQ(canvasRect, (plat::Rect{264, 16, 884, 391}));
    EXPECT_EQ(statusRect, (plat::Rect{0, 754, 900, 790}));
}

TEST_F(MainWindow, TicksRunTheSimulationFromTheSliders) {
    const double samplePos = scene.sources[0].samplePos;
    headless::RunUntil(headless::Now() + 10 * kTimerIntervalMs);
    EXPECT_GT(scene.sources[0].samplePos, samplePos);
    EXPECT_NEAR(scene.temperature, 17.8, 1e-9);
    EXPECT_NEAR(scene.humidity, 0.7, 1e-9);
    EXPECT_NEAR(scene.speedBoost, 3.6, 1e-9);
    EXPECT_NEAR(volume.load(), 0.92, 1e-9);

    plat::TrackbarSetPos(controlPanel.temperatureSlider, plat::TrackbarGetRangeMax(controlPanel.temperatureSlider));
    headless::RunUntil(headless::Now() + kTimerIntervalMs);
    EXPECT_NEAR(scene.temperature, 50, 1e-9);
}

TEST_F(MainWindow, AnUnknownTimerIdIsSwallowed) {
    const double samplePos = scene.sources[0].samplePos;
    plat::TrackbarSetPos(controlPanel.temperatureSlider, 0);  // a tick would read -20
    plat::Message m;
    m.kind = plat::MsgKind::Timer;
    m.id = kTimerId + 6;
    EXPECT_EQ(plat::SendMessage(window, m), 0);
    EXPECT_EQ(scene.sources[0].samplePos, samplePos);
    EXPECT_NE(scene.temperature, -20.0);
}

TEST_F(MainWindow, HeldWMovesTheListenerAtOnceThenPerTickPastTheRepeatDelay) {
    ClearScene();
    PlaceListener({50, 50});
    const std::uint64_t start = headless::Now();
    headless::KeyDown('W');
    headless::RunPending();
    EXPECT_EQ(scene.listener.y, 49);  // the key handler's step
    headless::RunUntil(start + kListenerRepeatDelayMs - 20);
    EXPECT_EQ(scene.listener.y, 49);  // a key held briefly is one step
    headless::RunUntil(start + kListenerRepeatDelayMs + 3 * kTimerIntervalMs + 5);
    EXPECT_LE(scene.listener.y, 46);  // then one per tick
    EXPECT_GE(scene.listener.y, 45);
    headless::KeyUp('W');
    const int stopped = scene.listener.y;
    headless::RunUntil(headless::Now() + 3 * kTimerIntervalMs);
    EXPECT_EQ(scene.listener.y, stopped);

    // Whichever control has the focus, the held key still steers.
    plat::SetFocus(controlPanel.volumeSlider);
    headless::KeyDown('D');
    headless::RunUntil(headless::Now() + kListenerRepeatDelayMs + 2 * kTimerIntervalMs);
    EXPECT_GE(scene.listener.x, 52);
    EXPECT_EQ(scene.listener.y, stopped);
    headless::KeyUp('D');
}

TEST_F(MainWindow, ListenerKeysTypedIntoADropDownGoBackToTheMainWindow) {
    for (plat::Window combo : {controlPanel.toolCombo, controlPanel.materialCombo}) {
        const int selection = plat::ComboGetSelection(combo);
        plat::SetFocus(combo);
        headless::KeyTap('W');
        headless::RunPending();
        EXPECT_EQ(plat::GetFocus(), window);
        EXPECT_EQ(plat::ComboGetSelection(combo), selection);

        plat::SetFocus(combo);
        headless::Char('s');  // a lower-case character counts too
        headless::RunPending();
        EXPECT_EQ(plat::GetFocus(), window);
        EXPECT_EQ(plat::ComboGetSelection(combo), selection);

        // Other keys reach the list.
        plat::SetFocus(combo);
        headless::KeyTap('K');
        headless::RunPending();
        EXPECT_EQ(plat::GetFocus(), combo);
    }
}

TEST_F(MainWindow, MuteSetsTheFlagWithoutTheSceneLock) {
    headless::Click(ControlCentre(IDC_MUTE).x, ControlCentre(IDC_MUTE).y);
    headless::RunPending();
    EXPECT_TRUE(muted.load());

    // With another thread holding the scene lock, the command still completes.
    std::atomic<bool> locked{false}, done{false}, timedOut{false};
    std::thread holder([&] {
        std::lock_guard lock(sceneLock);
        locked = true;
        timedOut = !test_wait::WaitFor([&] { return done.load(); }, std::chrono::seconds(2));
    });
    while (!locked) std::this_thread::yield();
    plat::SetCheck(controlPanel.muteCheckBox, false);
    EXPECT_EQ(plat::SendMessage(window, Command(IDC_MUTE, 0)), 0);
    done = true;
    holder.join();
    EXPECT_FALSE(timedOut.load());
    EXPECT_FALSE(muted.load());
}

TEST_F(MainWindow, SceneButtonsLoadTheirScenes) {
    struct Case {
        int id;
        std::size_t sources;
        double firstFrequency;
        bool listener;
        double listenerX;
    };
    for (const Case& k : {Case{IDC_SCENE_OPEN, 1, 440, true, 96}, Case{IDC_SCENE_ROOM, 1, 330, true, 144},
                          Case{IDC_SCENE_CORRIDOR, 1, 220, true, 153},
                          Case{IDC_SCENE_DEMO, 2, 330, true, 144}, Case{IDC_CLEAR, 0, 0, false, 0}}) {
        const plat::Point p = ControlCentre(k.id);
        headless::Click(p.x, p.y);
        headless::RunPending();
        ASSERT_EQ(scene.sources.size(), k.sources) << k.id;
        if (k.sources > 0) {
            EXPECT_EQ(scene.sources[0].frequency, k.firstFrequency) << k.id;
        }
        EXPECT_EQ(scene.listener.present, k.listener) << k.id;
        if (k.listener) {
            EXPECT_EQ(scene.listener.x, k.listenerX) << k.id;
        }
    }
    // Notifications other than a click change nothing.
    EXPECT_EQ(plat::SendMessage(window, Command(IDC_SCENE_OPEN, 5)), 0);
    EXPECT_TRUE(scene.sources.empty());
}

TEST_F(MainWindow, ClosingStopsTheAudioThreadAndEndsTheLoop) {
    // The audio thread runs on real time; give it a moment to open the device.
    test_wait::WaitFor([] { return audioReady.load(); }, std::chrono::seconds(5));
    ASSERT_TRUE(plat::virtual_audio::IsOpen());
    headless::Close();
    headless::RunPending();
    EXPECT_FALSE(plat::IsWindow(window));
    EXPECT_FALSE(audioRunning.load());
    EXPECT_EQ(controlPanel.mediumFont, nullptr);
    plat::Message m;
    EXPECT_FALSE(plat::GetMessage(m));
    EXPECT_EQ(plat::QuitExitCode(), 0);
    EXPECT_TRUE(StopProgram());
    EXPECT_FALSE(plat::virtual_audio::IsOpen());  // joined: the thread closed the device
}

// A hung device (every call blocks) neither keeps the window nor the program:
// the window is hidden, then closed once the stop has given up on the thread,
// well within a second.
TEST_F(MainWindow, ClosingWithAHungDeviceEndsWithinASecond) {
    test_wait::WaitFor([] { return audioReady.load(); }, std::chrono::seconds(5));
    plat::virtual_audio::SetStalled(true);
    const auto closing = std::chrono::steady_clock::now();
    headless::Close();
    headless::RunPending();
    EXPECT_FALSE(headless::WindowOpen());
    EXPECT_FALSE(StopProgram()) << "the audio thread was left to its device";
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(1000));
    plat::virtual_audio::SetStalled(false);
    EXPECT_TRUE(WaitForAudioThreadEnd(std::chrono::seconds(10)));
}

// A library may end the process with exit() while the audio thread streams (the
// X library does when the connection to the display is lost): the process must
// end with that code rather than abort on a still-running thread.
TEST_F(MainWindow, ExitWhileStreamingEndsWithItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts its own audio thread
    // The child leaves with its window open; under AddressSanitizer what that
    // window holds is not a leak to report.
#ifndef _WIN32  // AddressSanitizer runs on the Linux builds only
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
#endif
    EXPECT_EXIT(
        {
            StopPlayer();  // exit() destroys the device the player would still be using
            std::exit(test_wait::WaitFor([] { return audioReady.load(); }, std::chrono::seconds(5)) ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

// No output device at start: the canvas says "No audio device" (not
// "Initializing audio..." for ever) until the retry finds one, then nothing.
class NoDeviceAtStart : public Program {
protected:
    void SetUp() override {
        headless::Reset();
        plat::virtual_audio::Reset();
        plat::virtual_audio::SetOpenFails(true);
        ASSERT_TRUE(StartProgram());
        window = mainWindow;
        StartPlayer();
    }
    // Width of the notice text's ink on the canvas's top left, 0 when none shows.
    static int NoticeWidth() {
        headless::RunUntil(headless::Now() + kTimerIntervalMs);
        const plat::Rect area{canvasRect.left + 12, canvasRect.top + 12, canvasRect.left + 420,
                              canvasRect.top + 40};
        const auto bounds = TextBounds(headless::PresentedFrame(), colours::kNoticeText,
                                       Px(colours::kNoticeBox), area);
        return bounds ? bounds->Width() : 0;
    }
};

TEST_F(NoDeviceAtStart, CanvasSaysNoAudioDeviceUntilOneOpens) {
    auto waitFor = [](AudioDeviceState state) {
        return test_wait::WaitFor([state] { return audioDeviceState.load() == state; });
    };
    ASSERT_TRUE(waitFor(AudioDeviceState::NoDevice));
    const int width = NoticeWidth();
    const int expected = plat::MeasureText(controlPanel.mediumFont, "No audio device").x;
    EXPECT_LE(width, expected);
    EXPECT_GT(width, expected - 6);
    EXPECT_LT(expected, plat::MeasureText(controlPanel.mediumFont, "Initializing audio...").x);

    plat::virtual_audio::SetOpenFails(false);
    ASSERT_TRUE(waitFor(AudioDeviceState::Playing));
    EXPECT_EQ(NoticeWidth(), 0);
}

}  // namespace
