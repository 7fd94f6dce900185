#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/state.h"
#include "audio/stream.h"
#include "platform/wave_out.h"
#include "tests/wait_for.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path DiskFile() {
    return std::filesystem::temp_directory_path() /
           ("ondrel_disk_audio_" + std::to_string(getpid()) + ".raw");
}

TEST(SdlWaveOut, DiskDriverKeepsTakingWholeFramesWithoutUnderrun) {
    const std::filesystem::path file = DiskFile();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ResetAudioState();
    {
        std::lock_guard guard(audioLock);
        audioSnapshot.earLeft = 0.5;
        audioSnapshot.earRight = 0.5;
    }
    std::thread thread;
    StartAudio(thread);
    ASSERT_TRUE(test_wait::WaitFor([] { return audioReady.load(); }, std::chrono::seconds(5)));
    const auto ready = Clock::now();
    // The file's size at the start and after each of three seconds.
    std::vector<std::uintmax_t> sizes{std::filesystem::file_size(file)};
    for (int second = 1; second <= 3; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sizes.push_back(std::filesystem::file_size(file));
    }
    const std::uint64_t underruns = plat::WaveUnderrunCount(waveOutHandle);
    const auto stopping = Clock::now();
    StopAudio(thread);
    const auto stopped = Clock::now();

    const double seconds = std::chrono::duration<double>(stopping - ready).count();
    const auto bytes = std::filesystem::file_size(file);
    const double fileSeconds = static_cast<double>(bytes) / 192000.0;
    std::printf("streamed %.3f s, file holds %.3f s (%llu bytes), stop took %.1f ms\n", seconds,
                fileSeconds, static_cast<unsigned long long>(bytes),
                std::chrono::duration<double, std::milli>(stopped - stopping).count());
    std::filesystem::remove(file);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    // How much the driver takes per second of wall time depends on how the
    // machine is loaded (it sleeps in whole milliseconds between chunks), so
    // the length is only printed. What holds whatever the load: the stream
    // never leaves the device without a buffer, every write is of whole stereo
    // frames, and audio keeps arriving, at least a block in every second.
    EXPECT_EQ(underruns, 0u);
    EXPECT_EQ(bytes % 4, 0u) << "whole stereo frames";
    for (std::size_t i = 1; i < sizes.size(); ++i)
        EXPECT_GE(sizes[i], sizes[i - 1] + 4 * kAudioBlockFrames) << "second " << i;
}

// The device's callback wakes a caller waiting for a buffer; with none written
// the wait ends at its timeout.
TEST(SdlWaveOut, WaitForDoneWakesWhenTheDeviceHandsABufferBack) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::WaveDevice device = nullptr;
    ASSERT_EQ(plat::WaveOpen(&device, plat::WaveFormat{}), plat::WaveResult::Ok);
    std::vector<std::int16_t> data(2 * kAudioBlockFrames, 500);
    plat::WaveBuffer buffers[2];
    for (plat::WaveBuffer& b : buffers) {
        b.data = data.data();
        b.frames = kAudioBlockFrames;
        ASSERT_EQ(plat::WavePrepare(device, &b), plat::WaveResult::Ok);
    }
    EXPECT_FALSE(plat::WaveWaitForDone(device, buffers, 2, std::chrono::milliseconds(30)));
    ASSERT_EQ(plat::WaveWrite(device, &buffers[1]), plat::WaveResult::Ok);
    EXPECT_TRUE(plat::WaveWaitForDone(device, buffers, 2, std::chrono::seconds(5)));
    EXPECT_TRUE(buffers[1].done.load());
    EXPECT_FALSE(buffers[0].done.load());
    EXPECT_EQ(plat::WaveReset(device), plat::WaveResult::Ok);
    for (plat::WaveBuffer& b : buffers) EXPECT_EQ(plat::WaveUnprepare(device, &b), plat::WaveResult::Ok);
    EXPECT_EQ(plat::WaveClose(device), plat::WaveResult::Ok);
    unsetenv("SDL_AUDIODRIVER");
}

// A driver that cannot open (none by that name, or ALSA without a sound card)
// gives a failure status and no handle, and the stream reports not ready.
TEST(SdlWaveOut, OpenWithoutAUsableDriverFailsCleanly) {
    for (const char* driver : {"no-such-driver", "alsa"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        plat::WaveDevice device = nullptr;
        const plat::WaveResult r = plat::WaveOpen(&device, plat::WaveFormat{});
        if (r == plat::WaveResult::Ok) {  // a machine with a sound card
            EXPECT_NE(device, nullptr) << driver;
            EXPECT_EQ(plat::WaveClose(device), plat::WaveResult::Ok) << driver;
            continue;
        }
        EXPECT_EQ(r, plat::WaveResult::NoDevice) << driver;
        EXPECT_EQ(device, nullptr) << driver;
    }
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audioReady.store(true);
    std::thread thread;
    StartAudio(thread);
    StopAudio(thread);
    EXPECT_FALSE(audioReady.load());
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
