// The whole core making sound: the Demo scene ticked at its 30 Hz rhythm while
// the stream plays into the virtual device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <numbers>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/stream.h"
#include "platform/headless/virtual_audio.h"
#include "simulation/editing.h"
#include "simulation/scene.h"
#include "simulation/scenes.h"
#include "simulation/solver.h"
#include "engine/program_state.h"
#include "engine/tick.h"
#include "tests/audio/signal_checks.h"
#include "tests/wait_for.h"

namespace {

namespace va = plat::virtual_audio;

constexpr int kFramesPerTick = kAudioSampleRate / 30;

bool WaitForFullQueue() {
    return test_wait::WaitFor([] { return va::QueuedBuffers() == kAudioBufferCount; });
}

// Power of one frequency in one channel of interleaved stereo, by Goertzel.
double Power(const std::vector<std::int16_t>& stereo, int channel, double frequency) {
    const double coeff = 2 * std::cos(2 * std::numbers::pi * frequency / kAudioSampleRate);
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
        ResetStateBelowApp();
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
    // Before each tick, change(tick, inputs) may edit the scene or the inputs
    // as the user would; it runs under sceneLock.
    void Play(int ticks, const std::function<void(int, TickInputs&)>& change = {}) {
        for (int i = 0; i < ticks; ++i) {
            {
                std::lock_guard guard(sceneLock);
                TickInputs inputs{17.8, 0.7, 3.6, 0.92, {}};
                inputs.hearing = hearing;
                if (change) change(i, inputs);
                SimulationTick(inputs);
            }
            va::TakeFrames(kFramesPerTick);
            ASSERT_TRUE(WaitForFullQueue());
        }
    }
    std::thread thread;
    Hearing hearing = Hearing::Waves;
};

TEST_F(DemoSoundTest, BothTonesAreHeardAndTheLeftSourceIsLouderLeftInPaths) {
    hearing = Hearing::Paths;
    Play(8);  // past the blocks mixed before the first publish
    va::ClearCapture();
    Play(60);
    const std::vector<std::int16_t> capture = va::Capture();
    ASSERT_EQ(capture.size(), 2u * 60 * kFramesPerTick);

    // Both sources lie left of the listener; the 330 Hz one is far off behind
    // walls and reaches the right ear only faintly, so its tone is looked for on
    // the left. The field at the ears only swells and dips these tones.
    double offTone = 0;
    for (double f : {200.0, 495.0, 800.0, 1000.0}) offTone = std::max(offTone, Power(capture, 0, f));
    EXPECT_GT(Power(capture, 0, 330), 30 * offTone);
    EXPECT_GT(Power(capture, 0, 660), 1000 * offTone);
    EXPECT_GT(Power(capture, 0, 660), 4 * Power(capture, 1, 660));
}

using signal_checks::LargestSecondDifference;

// Twenty seconds of the Demo scene for each thing a user does that changes the
// levels: nothing, walking the listener, moving Volume, muting and unmuting,
// adding and deleting a source, switching between Waves and Paths; each heard
// either way. No click anywhere: neither at block edges nor where the
// oscillators restart.
TEST_F(DemoSoundTest, NoClicksWhateverTheUserChanges) {
    struct Case {
        const char* what;
        std::function<void(int, TickInputs&)> change;
    };
    const Case cases[] = {
        {"steady", {}},
        {"listener walking",
         [](int t, TickInputs& in) { in.listenerStep = {(t / 20) % 2 == 0 ? 1 : -1, 0}; }},
        {"volume moving",
         [](int t, TickInputs& in) { in.volume = 0.5 + 0.5 * std::sin(t * 0.2); }},
        {"mute and unmute", [](int t, TickInputs&) { muted.store((t / 9) % 2 == 1); }},
        {"source added and deleted",
         [](int t, TickInputs&) {
             if (t % 20 == 0) AddSource({60, 60}, {880, 0.8});
             if (t % 20 == 10) DeleteSource(scene.sources.size() - 1);
         }},
        {"Hear switched",
         [](int t, TickInputs& in) {
             if ((t / 45) % 2) in.hearing = in.hearing == Hearing::Waves ? Hearing::Paths : Hearing::Waves;
         }},
    };
    for (Hearing way : {Hearing::Waves, Hearing::Paths}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (way == Hearing::Waves ? " (Waves)" : " (Paths)");
            hearing = way;
            Play(8);
            va::ClearCapture();
            Play(600, c.change);
            muted.store(false);
            const std::vector<std::int16_t> capture = va::Capture();
            ASSERT_EQ(capture.size(), 2u * 600 * kFramesPerTick) << what;
            EXPECT_GT(signal_checks::Loudest(capture), 3000) << what << ": the tones are playing";
            EXPECT_LE(LargestSecondDifference(capture, 0), 0.01) << what;
            EXPECT_LE(LargestSecondDifference(capture, 1), 0.01) << what;
            std::printf("%s: largest second difference %.4f left, %.4f right\n", what.c_str(),
                        LargestSecondDifference(capture, 0), LargestSecondDifference(capture, 1));
        }
    }
}

// Share of one channel's energy below 20 Hz: what a four-pole low-pass at 20 Hz
// lets through, against the whole. Tones of a few hundred hertz pass it at a
// hundred-thousandth of their energy.
double ShareBelow20Hz(const std::vector<std::int16_t>& stereo, int channel) {
    const double a = 1 - std::exp(-2 * std::numbers::pi * 20.0 / kAudioSampleRate);
    double y[4] = {};
    double low = 0, all = 0;
    for (std::size_t k = 0; k < stereo.size() / 2; ++k) {
        double x = stereo[2 * k + channel];
        for (double& stage : y) x = stage += a * (x - stage);
        low += x * x;
        all += static_cast<double>(stereo[2 * k + channel]) * stereo[2 * k + channel];
    }
    return all > 0 ? low / all : 0;
}

// The RMS of each 100 ms of one channel, as the share of the mean it strays
// from it: how much the level of the tones moves.
double LevelVariation(const std::vector<std::int16_t>& stereo, int channel) {
    const std::size_t window = kAudioSampleRate / 10;
    std::vector<double> rms;
    for (std::size_t at = 0; (at + window) * 2 <= stereo.size(); at += window) {
        double sum = 0;
        for (std::size_t k = at; k < at + window; ++k) sum += std::pow(stereo[2 * k + channel], 2);
        rms.push_back(std::sqrt(sum / window));
    }
    double mean = 0;
    for (double r : rms) mean += r / rms.size();
    double spread = 0;
    for (double r : rms) spread += (r - mean) * (r - mean) / rms.size();
    return std::sqrt(spread) / mean;
}

// The field is heard through the tones, not as an offset of its own: walking
// through the Demo, next to nothing lies below 20 Hz and nothing comes near
// the ceiling. Standing still, in Paths the tones' level moves with the waves
// passing the ears while the field runs; in Waves it holds, as the field at
// each frequency stands; paused, it holds still either way.
TEST_F(DemoSoundTest, TheFieldIsHeardThroughTheTonesWithoutSubsonicSwingOrClipping) {
    for (Hearing way : {Hearing::Waves, Hearing::Paths}) {
        const char* name = way == Hearing::Waves ? "Waves" : "Paths";
        hearing = way;
        Play(8);
        va::ClearCapture();
        Play(600, [](int t, TickInputs& in) {
            in.listenerStep = {(t / 40) % 2 == 0 ? 1 : -1, (t / 90) % 2 == 0 ? 0 : ((t / 45) % 2 ? 1 : -1)};
        });
        std::vector<std::int16_t> capture = va::Capture();
        const int loudest = signal_checks::Loudest(capture);
        std::printf("%s, walking: %.4f %.4f of the energy below 20 Hz, loudest sample %d\n", name,
                    ShareBelow20Hz(capture, 0), ShareBelow20Hz(capture, 1), loudest);
        EXPECT_LE(ShareBelow20Hz(capture, 0), 0.02) << name;
        EXPECT_LE(ShareBelow20Hz(capture, 1), 0.02) << name;
        EXPECT_LT(loudest, 29000) << name;
        EXPECT_GT(loudest, 3000) << name;

        for (bool running : {true, false}) {
            Play(8, [&](int, TickInputs& in) { in.advanceField = running; });
            va::ClearCapture();
            Play(300, [&](int, TickInputs& in) { in.advanceField = running; });
            capture = va::Capture();
            std::printf("%s, %s: level varies by %.4f left, %.4f right\n", name,
                        running ? "running" : "paused", LevelVariation(capture, 0),
                        LevelVariation(capture, 1));
            if (running && way == Hearing::Paths) {
                EXPECT_GT(LevelVariation(capture, 0), 0.1) << name;
            } else {
                const double steady = running ? 0.03 : 0.01;
                EXPECT_LT(LevelVariation(capture, 0), steady) << name;
                EXPECT_LT(LevelVariation(capture, 1), steady) << name;
            }
        }
    }
}

TEST_F(DemoSoundTest, MutedPlaysSilenceOnceTheQueuedBlocksAndTheFadeHavePlayed) {
    Play(8);
    muted.store(true);
    va::TakeFrames(kAudioBufferCount * kAudioBlockFrames);  // mixed before the mute
    ASSERT_TRUE(WaitForFullQueue());
    va::TakeFrames(kAudioBlockFrames);  // the block that fades out
    ASSERT_TRUE(WaitForFullQueue());
    va::ClearCapture();
    Play(30);
    const std::vector<std::int16_t> capture = va::Capture();
    ASSERT_FALSE(capture.empty());
    EXPECT_EQ(capture, std::vector<std::int16_t>(capture.size(), 0));
    EXPECT_EQ(peakLevel.load(), 0.0);
}

// Deleting the listener silences the tones (there is nobody to hear them),
// without a click; placing one again brings them back.
TEST_F(DemoSoundTest, WithoutAListenerNothingIsHeardUntilOneIsPlacedAgain) {
    Play(8);
    va::ClearCapture();
    Play(30, [](int t, TickInputs&) {
        if (t == 0) DeleteListener();
    });
    std::vector<std::int16_t> capture = va::Capture();
    // The blocks queued before the tick that deleted it, and the one that fades.
    const std::size_t heardUntil = 2 * std::size_t(kAudioBufferCount + 2) * kAudioBlockFrames;
    ASSERT_GT(capture.size(), heardUntil);
    const std::vector<std::int16_t> after(capture.begin() + std::ptrdiff_t(heardUntil), capture.end());
    EXPECT_EQ(after, std::vector<std::int16_t>(after.size(), 0));
    EXPECT_EQ(peakLevel.load(), 0.0);
    EXPECT_LE(LargestSecondDifference(capture, 0), 0.01);
    EXPECT_LE(LargestSecondDifference(capture, 1), 0.01);

    Play(8, [](int t, TickInputs&) {
        if (t == 0) PlaceListener({140, 58});
    });
    va::ClearCapture();
    Play(30);
    capture = va::Capture();
    int loudest = 0;
    for (std::int16_t x : capture) loudest = std::max(loudest, std::abs(static_cast<int>(x)));
    EXPECT_GT(loudest, 1000);
}

}  // namespace
