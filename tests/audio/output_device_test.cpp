// The stream following the user's device and latency, on the virtual device in
// virtual time: the thread moves only when a step lets it, so what it does
// falls between two steps of the test and costs no real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/output_device.h"
#include "audio/snapshot.h"
#include "audio/state.h"
#include "audio/stream.h"
#include "platform/headless/virtual_audio.h"
#include "tests/audio/signal_checks.h"
#include "tests/wait_for.h"

namespace {

namespace va = plat::virtual_audio;
using signal_checks::LargestSecondDifference;

// 10 ms of the output rate: one chunk a device takes, one step of the clock.
constexpr int kChunkFrames = kAudioSampleRate / 100;

int Count(va::Op op, std::size_t from = 0) {
    const std::vector<va::Event> events = va::Events();
    return int(std::count_if(events.begin() + std::ptrdiff_t(std::min(from, events.size())),
                             events.end(), [op](const va::Event& e) { return e.op == op; }));
}

class OutputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        va::Reset();
        ResetAudioState();
        volume.store(1.0);
        {
            // A tone at about half of full scale, so that a cut anywhere
            // would show far above its own curvature.
            std::lock_guard guard(audioLock);
            audioSnapshot.sources = {SoundSource{10, 10, 440, 1.0, 0, 0}};
            audioSnapshot.gains = {{0.5, 0.45}};
        }
        va::SetNamedDevices({"Desk speakers", "Headset"});
        va::SetVirtualTime(true);
    }
    void TearDown() override {
        va::SetVirtualTime(false);
        StopAudio(thread);
        va::Reset();
        ResetAudioState();
    }
    void Start() {
        StartAudio(thread);
        ASSERT_TRUE(Step());
        ASSERT_EQ(audioDeviceState.load(), AudioDeviceState::Playing);
    }
    static bool Step() {
        return va::StepStream(3, [] { return audioStreamEnded.load(); });
    }
    // Plays `ms` milliseconds the way a device pulls them, letting the thread
    // answer after every chunk.
    static void Play(int ms) {
        for (int t = 0; t < ms; t += 10) {
            va::TakeFrames(kChunkFrames);
            va::AdvanceClock(10);
            ASSERT_TRUE(Step());
        }
    }
    // Plays until the named device is open and playing, at most `ms`;
    // returns the milliseconds that took.
    static int PlayUntilOn(const std::string& name, int ms) {
        for (int t = 0; t <= ms; t += 10) {
            if (va::OpenDeviceName() == name && va::QueuedBuffers() > 0 &&
                audioDeviceState.load() == AudioDeviceState::Playing)
                return t;
            va::TakeFrames(kChunkFrames);
            va::AdvanceClock(10);
            if (!Step()) return -1;
        }
        return -1;
    }
    static void ExpectNoClick(const std::vector<std::int16_t>& capture, const char* what) {
        EXPECT_GT(signal_checks::Loudest(capture), 10000) << what << ": the tone is playing";
        // The tone's own curvature is below 0.003 of full scale.
        EXPECT_LE(LargestSecondDifference(capture, 0), 0.01) << what;
        EXPECT_LE(LargestSecondDifference(capture, 1), 0.01) << what;
    }
    std::thread thread;
};

// A choice moves the sound within 300 ms, fading out on the old device and in
// on the new one, and the list says which devices there are.
TEST_F(OutputDeviceTest, AChosenDeviceTakesTheSoundWithinAFadeAndNoClick) {
    Start();
    EXPECT_EQ(va::OpenDeviceName(), "");
    EXPECT_EQ(ListedOutputDevices(), (std::vector<std::string>{"Desk speakers", "Headset"}));
    struct Case {
        AudioLatency latency;
        const char* device;
    };
    // From the default to a named device, between two named ones, and back,
    // at each queue length.
    const Case cases[] = {{AudioLatency::Normal, "Headset"},
                          {AudioLatency::Safe, "Desk speakers"},
                          {AudioLatency::Low, ""}};
    for (const Case& c : cases) {
        ChooseAudioLatency(c.latency);
        Play(200);
        va::ClearCapture();
        const std::size_t mark = va::Events().size();
        ChooseOutputDevice(c.device);
        const int took = PlayUntilOn(c.device, 1000);
        ASSERT_GE(took, 0) << c.device;
        EXPECT_LE(took, 300) << c.device;
        std::printf("to \"%s\" at %s latency: %d ms\n", c.device, LatencyName(c.latency).data(), took);
        EXPECT_EQ(Count(va::Op::Close, mark), 1) << c.device;
        EXPECT_EQ(Count(va::Op::Open, mark), 1) << c.device;
        Play(200);
        ExpectNoClick(va::Capture(), c.device);
    }
    // Choosing the device it plays on changes nothing.
    const std::size_t mark = va::Events().size();
    ChooseOutputDevice("");
    Play(100);
    EXPECT_EQ(Count(va::Op::Open, mark), 0);
    EXPECT_EQ(AudioUnderruns(), 0u) << "leaving a device lets it run dry without counting";
}

// Stopping (the window closing) plays out what is queued and ends on a faded
// block, so the sound stops as smoothly as it moves to another device.
TEST_F(OutputDeviceTest, StoppingEndsTheSoundInItsFade) {
    Start();
    Play(200);
    va::ClearCapture();
    RequestAudioStop();
    for (int t = 0; t < 300 && !audioStreamEnded.load(); t += 10) {
        va::TakeFrames(kChunkFrames);
        va::AdvanceClock(10);
        Step();
    }
    ASSERT_TRUE(audioStreamEnded.load());
    std::vector<std::int16_t> heard = va::Capture();
    ASSERT_FALSE(heard.empty());
    // What the listener hears after the last frame is silence.
    heard.resize(heard.size() + 2 * kChunkFrames, 0);
    ExpectNoClick(heard, "stopping");
}

// The chosen device goes away: the default one plays at once and the fall back
// is reported once; the stream goes back when the device is listed again. A
// chosen device missing at the start is the same fall back.
TEST_F(OutputDeviceTest, AChosenDeviceThatGoesAwayGivesWayToTheDefaultUntilItIsBack) {
    va::SetNamedDevicePresent("Headset", false);
    ChooseOutputDevice("Headset");
    Start();
    EXPECT_EQ(va::OpenDeviceName(), "");
    EXPECT_EQ(OutputDeviceFallbacks(), 1u);
    EXPECT_EQ(AwayOutputDevice(), "Headset");
    EXPECT_EQ(ListedOutputDevices(), std::vector<std::string>{"Desk speakers"});

    va::SetNamedDevicePresent("Headset", true);
    Play(100);
    EXPECT_EQ(va::OpenDeviceName(), "") << "the list is looked at about once a second";
    AskForOutputDeviceList();  // as opening the Device list does
    ASSERT_GE(PlayUntilOn("Headset", 300), 0);
    EXPECT_EQ(OutputDeviceFallbacks(), 1u);
    Play(300);

    // Unplugged while playing: no second without sound, no "No audio device".
    va::ClearCapture();
    va::SetNamedDevicePresent("Headset", false);
    ASSERT_TRUE(Step());
    EXPECT_EQ(va::OpenDeviceName(), "");
    EXPECT_EQ(audioDeviceState.load(), AudioDeviceState::Playing);
    EXPECT_EQ(OutputDeviceFallbacks(), 2u);
    va::SetNamedDevicePresent("Headset", true);
    ASSERT_GE(PlayUntilOn("Headset", 1100), 0);

    // Neither there: no device, tried again every second, the chosen one first.
    va::SetNamedDevicePresent("Headset", false);
    va::SetDevicePresent(false);
    ASSERT_TRUE(Step());
    EXPECT_EQ(audioDeviceState.load(), AudioDeviceState::NoDevice);
    va::SetNamedDevicePresent("Headset", true);
    va::AdvanceClock(kDeviceRetryInterval.count());
    ASSERT_TRUE(Step());
    EXPECT_EQ(va::OpenDeviceName(), "Headset");
    EXPECT_EQ(audioDeviceState.load(), AudioDeviceState::Playing);
}

// Each latency keeps its number of blocks of its length queued; a change takes
// effect in place, on the same device, without a gap or a click.
TEST_F(OutputDeviceTest, LatencyChangesInPlaceWithoutAGapOrAClick) {
    Start();
    EXPECT_EQ(va::QueuedBuffers(), 4);
    Play(200);
    va::ClearCapture();
    const std::size_t mark = va::Events().size();
    for (AudioLatency latency : {AudioLatency::Low, AudioLatency::Safe, AudioLatency::Normal,
                                 AudioLatency::Low, AudioLatency::Normal}) {
        ChooseAudioLatency(latency);
        Play(300);
        const LatencyShape shape = LatencyShapeOf(latency);
        EXPECT_EQ(va::QueuedBuffers(), shape.blocks) << LatencyName(latency);
        for (int b = 0; b < shape.blocks; ++b)
            EXPECT_EQ(waveHeaders[b].frames, shape.frames) << LatencyName(latency) << b;
    }
    EXPECT_EQ(Count(va::Op::Open, mark), 0) << "no restart";
    EXPECT_EQ(va::Underruns(), 0u) << "no gap";
    const std::vector<std::int16_t> capture = va::Capture();
    EXPECT_EQ(capture.size(), std::size_t(2) * 1500 / 10 * kChunkFrames);
    ExpectNoClick(capture, "latency changes");
    EXPECT_EQ(LatencyMs(AudioLatency::Low), 21);
    EXPECT_EQ(LatencyMs(AudioLatency::Normal), 85);
    EXPECT_EQ(LatencyMs(AudioLatency::Safe), 128);
}

// A device that plays out its queue before the stream refills it underruns;
// each time is counted, over devices.
TEST_F(OutputDeviceTest, UnderrunsAreCountedAcrossDevices) {
    Start();
    Play(100);
    EXPECT_EQ(AudioUnderruns(), 0u);
    va::TakeFrames(5 * kAudioBlockFrames);  // the thread is not let to refill meanwhile
    ASSERT_TRUE(Step());
    EXPECT_EQ(AudioUnderruns(), 1u);
    ChooseOutputDevice("Headset");
    ASSERT_GE(PlayUntilOn("Headset", 300), 0);
    va::TakeFrames(5 * kAudioBlockFrames);
    ASSERT_TRUE(Step());
    EXPECT_EQ(AudioUnderruns(), 2u);
}

// An open that never returns is told after a second as a device that does not
// respond, not as a start that takes long; it clears once the open returns.
TEST_F(OutputDeviceTest, AnOpenThatNeverReturnsIsSaidNotToRespondAfterASecond) {
    va::SetStalled(true);
    StartAudio(thread);
    ASSERT_TRUE(Step());
    ASSERT_EQ(va::BlockedCalls(), 1);
    EXPECT_EQ(audioDeviceState.load(), AudioDeviceState::Opening);
    va::AdvanceClock(kDeviceStallNoticeMs - 1);
    EXPECT_FALSE(AudioDeviceNotResponding());
    va::AdvanceClock(1);
    EXPECT_TRUE(AudioDeviceNotResponding());
    va::SetStalled(false);
    ASSERT_TRUE(test_wait::WaitFor([] { return va::BlockedCalls() == 0; }));
    ASSERT_TRUE(Step());
    EXPECT_EQ(audioDeviceState.load(), AudioDeviceState::Playing);
    EXPECT_FALSE(AudioDeviceNotResponding());

}

}  // namespace
