#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/stream.h"
#include "platform/wave_out.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path DiskFile() {
    return std::filesystem::temp_directory_path() /
           ("ondrel_disk_audio_" + std::to_string(getpid()) + ".raw");
}

TEST(SdlWaveOut, DiskDriverStreamsAboutThreeSecondsOfAudioWithoutUnderrun) {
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
    const auto started = Clock::now();
    StartAudio(thread);
    while (!audioReady.load() && Clock::now() - started < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(audioReady.load());
    const auto ready = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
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

    // The disk driver paces itself by sleeping each chunk's duration in whole
    // milliseconds (5 ms for 5.33 ms of audio), so it runs a few per cent ahead
    // of the clock; what it does guarantee is that it keeps taking audio at
    // about that rate, and the stream keeps up without a gap.
    EXPECT_EQ(underruns, 0u);
    EXPECT_EQ(bytes % 4, 0u) << "whole stereo frames";
    EXPECT_GE(fileSeconds, seconds * 0.98);
    EXPECT_LE(fileSeconds, seconds * 1.08 + 0.05);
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
