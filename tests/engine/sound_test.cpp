// The whole core making sound: the Demo scene ticked at its 30 Hz rhythm while
// the stream plays into the virtual device.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/stream.h"
#include "platform/headless/virtual_audio.h"
#include "simulation/scene.h"
#include "simulation/scenes.h"
#include "simulation/solver.h"
#include "engine/program_state.h"
#include "engine/tick.h"

namespace {

namespace va = plat::virtual_audio;

constexpr int kFramesPerTick = kAudioSampleRate / 30;

bool WaitForFullQueue() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (va::QueuedBuffers() != kAudioBufferCount) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Power of one frequency in one channel of interleaved stereo, by Goertzel.
double Power(const std::vector<std::int16_t>& stereo, int channel, double frequency) {
    const double coeff = 2 * std::cos(2 * M_PI * frequency / kAudioSampleRate);
    double s1 = 0, s2 = 0;
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t k = 0; k < frames; ++k) {
        const double s0 = stereo[2 * k + channel] / 32768.0 + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - coeff * s1 * s2) / (static_cast<double>(frames) * frames);
}

class DemoSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        va::Reset();
        ResetProgramState();
        {
            std::lock_guard guard(sceneLock);
            LoadDemoScene();
        }
        StartAudio(thread);
        ASSERT_TRUE(WaitForFullQueue());
    }
    void TearDown() override {
        StopAudio(thread);
        va::Reset();
    }
    // One tick per thirtieth of a second of played audio, with the sliders at
    // their start positions. Every block comes back and is mixed again before
    // the next tick, so which publish a block hears does not depend on timing.
    void Play(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            {
                std::lock_guard guard(sceneLock);
                SimulationTick(TickInputs{17.8, 0.7, 3.6, 0.92, {}});
            }
            va::TakeFrames(kFramesPerTick);
            ASSERT_TRUE(WaitForFullQueue());
        }
    }
    std::thread thread;
};

TEST_F(DemoSoundTest, BothTonesAreHeardAndTheLeftSourceIsLouderLeft) {
    Play(8);  // past the blocks mixed before the first publish
    va::ClearCapture();
    Play(60);
    const std::vector<std::int16_t> capture = va::Capture();
    ASSERT_EQ(capture.size(), 2u * 60 * kFramesPerTick);

    // Both sources lie left of the listener; the 330 Hz one is far off behind
    // walls and reaches the right ear only faintly, so its tone is looked for on
    // the left. Beside the tones there is only the ears' block-wise field level.
    double offTone = 0;
    for (double f : {200.0, 495.0, 800.0, 1000.0}) offTone = std::max(offTone, Power(capture, 0, f));
    EXPECT_GT(Power(capture, 0, 330), 30 * offTone);
    EXPECT_GT(Power(capture, 0, 660), 1000 * offTone);
    EXPECT_GT(Power(capture, 0, 660), 4 * Power(capture, 1, 660));
}

TEST_F(DemoSoundTest, MutedPlaysSilenceOnceTheQueuedBlocksHavePlayed) {
    Play(8);
    muted.store(true);
    va::TakeFrames(kAudioBufferCount * kAudioBlockFrames);  // mixed before the mute
    va::ClearCapture();
    Play(30);
    const std::vector<std::int16_t> capture = va::Capture();
    ASSERT_FALSE(capture.empty());
    EXPECT_EQ(capture, std::vector<std::int16_t>(capture.size(), 0));
    EXPECT_EQ(peakLevel.load(), 0.0);
}

}  // namespace
