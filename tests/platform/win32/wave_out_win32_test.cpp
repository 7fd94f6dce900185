// The Win32 wave device under Wine, where ALSA's file plugin (set up through
// HOME's .asoundrc by the test's CTest entry) stands in for a sound card: write
// order, done flags following the device, reset, underruns, and the result codes
// shared with the other backends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/wave_out.h"
#include "tests/wait_for.h"

namespace plat {
namespace {

using namespace std::chrono_literals;
constexpr int kFrames = 1024;

bool WaitUntil(const std::vector<WaveBuffer>& buffers, bool done) {
    return test_wait::WaitFor(
        [&] {
            bool all = true;
            for (const WaveBuffer& b : buffers) all = all && b.done.load() == done;
            return all;
        },
        5s);
}

// The captured levels in the order they were played, each run of equal
// samples once, silence left out.
std::vector<int> PlayedLevels(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int> levels;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int sample = std::int16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8));
        const int level = (sample + 500) / 1000 * 1000;
        if (level != 0 && (levels.empty() || levels.back() != level)) levels.push_back(level);
    }
    return levels;
}

// The device's callback wakes a caller waiting for a buffer; with none written
// the wait ends at its timeout.
TEST(Win32WaveOut, WaitForDoneWakesWhenTheDeviceHandsABufferBack) {
    WaveDevice device = nullptr;
    ASSERT_EQ(WaveOpen(&device, WaveFormat{48000, 2, 16}), WaveResult::Ok);
    std::vector<std::int16_t> data(2 * kFrames, 500);
    std::vector<WaveBuffer> buffers(2);
    for (WaveBuffer& b : buffers) {
        b.data = data.data();
        b.frames = kFrames;
        ASSERT_EQ(WavePrepare(device, &b), WaveResult::Ok);
    }
    EXPECT_FALSE(WaveWaitForDone(device, buffers.data(), 2, 30ms)) << "nothing written";
    ASSERT_EQ(WaveWrite(device, &buffers[1]), WaveResult::Ok);
    EXPECT_TRUE(WaveWaitForDone(device, buffers.data(), 2, 5s));
    EXPECT_TRUE(buffers[1].done.load());
    EXPECT_FALSE(buffers[0].done.load());
    EXPECT_EQ(WaveReset(device), WaveResult::Ok);
    for (WaveBuffer& b : buffers) EXPECT_EQ(WaveUnprepare(device, &b), WaveResult::Ok);
    EXPECT_EQ(WaveClose(device), WaveResult::Ok);
}

TEST(Win32WaveOut, BuffersPlayInWriteOrderComeBackDoneAndAResetHandsThemBack) {
    WaveDevice device = nullptr;
    ASSERT_EQ(WaveOpen(&device, WaveFormat{48000, 2, 16}), WaveResult::Ok);
    ASSERT_NE(device, nullptr);

    std::vector<std::vector<std::int16_t>> data(4);
    std::vector<WaveBuffer> buffers(4);
    for (int b = 0; b < 4; ++b) {
        data[b].assign(2 * kFrames, std::int16_t(1000 * (b + 1)));
        buffers[b].data = data[b].data();
        buffers[b].frames = kFrames;
        ASSERT_EQ(WavePrepare(device, &buffers[b]), WaveResult::Ok);
    }
    for (WaveBuffer& b : buffers) ASSERT_EQ(WaveWrite(device, &b), WaveResult::Ok);
    EXPECT_EQ(WaveWrite(device, &buffers[0]), WaveResult::Error) << "still queued";
    ASSERT_TRUE(WaitUntil(buffers, true));
    EXPECT_FALSE(WaveDeviceLost(device));
    // The queue ran dry once, after its last buffer.
    EXPECT_EQ(WaveUnderrunCount(device), 1u);
    std::this_thread::sleep_for(300ms);  // the device passes the data on to ALSA

    // Written again and reset at once: every buffer is handed back done.
    for (WaveBuffer& b : buffers) ASSERT_EQ(WaveWrite(device, &b), WaveResult::Ok);
    EXPECT_EQ(WaveReset(device), WaveResult::Ok);
    for (const WaveBuffer& b : buffers) EXPECT_TRUE(b.done.load());
    EXPECT_EQ(WaveUnderrunCount(device), 1u) << "a reset is no underrun";
    for (WaveBuffer& b : buffers) EXPECT_EQ(WaveUnprepare(device, &b), WaveResult::Ok);
    EXPECT_EQ(WaveWrite(device, &buffers[0]), WaveResult::Error) << "not prepared";
    EXPECT_EQ(WaveClose(device), WaveResult::Ok);

    const char* capture = std::getenv("ONDREL_CAPTURE");
    ASSERT_NE(capture, nullptr);
    const std::vector<int> levels = PlayedLevels(capture);
    ASSERT_GE(levels.size(), 4u);
    EXPECT_EQ(std::vector<int>(levels.begin(), levels.begin() + 4),
              (std::vector<int>{1000, 2000, 3000, 4000}));
}

TEST(Win32WaveOut, CallsThatDoNotFitGiveTheSharedResults) {
    WaveDevice device = nullptr;
    EXPECT_EQ(WaveOpen(&device, WaveFormat{48000, 2, 8}), WaveResult::BadFormat);
    EXPECT_EQ(WaveOpen(&device, WaveFormat{48000, 6, 16}), WaveResult::BadFormat);
    EXPECT_EQ(device, nullptr);
    WaveBuffer stray;
    EXPECT_EQ(WavePrepare(nullptr, &stray), WaveResult::Error);
    EXPECT_EQ(WaveClose(nullptr), WaveResult::Error);
    EXPECT_FALSE(WaveDeviceLost(nullptr));

    ASSERT_EQ(WaveOpen(&device, WaveFormat{48000, 2, 16}), WaveResult::Ok);
    EXPECT_EQ(WavePrepare(device, &stray), WaveResult::Error) << "no data";
    std::vector<std::int16_t> samples(2 * kFrames, 0);
    WaveBuffer unprepared;
    unprepared.data = samples.data();
    unprepared.frames = kFrames;
    EXPECT_EQ(WaveWrite(device, &unprepared), WaveResult::Error);
    EXPECT_EQ(WaveUnprepare(device, &unprepared), WaveResult::Error);
    EXPECT_EQ(WaveClose(device), WaveResult::Ok);
}

TEST(Win32NoWaveDevice, OpeningSaysThereIsNoDevice) {
    WaveDevice device = reinterpret_cast<WaveDevice>(&device);
    EXPECT_EQ(WaveOpen(&device, WaveFormat{48000, 2, 16}), WaveResult::NoDevice);
    EXPECT_EQ(device, nullptr);
}

}  // namespace
}  // namespace plat
