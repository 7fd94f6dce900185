// How long the main window waits when it stops the audio: from clearing
// audioRunning to the audio thread's join returning, on the SDL device.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/snapshot.h"
#include "audio/stream.h"

namespace {

using Clock = std::chrono::steady_clock;

void StopWhileStreaming(benchmark::State& state, const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    for (auto _ : state) {
        audioReady.store(false);
        std::thread thread;
        StartAudio(thread);
        while (!audioReady.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (waveOutHandle == nullptr) {
            StopAudio(thread);
            state.SkipWithError("the audio device did not open");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));  // well into streaming
        const auto start = Clock::now();
        StopAudio(thread);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void BM_AudioStop_Dummy(benchmark::State& state) { StopWhileStreaming(state, "dummy"); }
void BM_AudioStop_Disk(benchmark::State& state) { StopWhileStreaming(state, "disk"); }

BENCHMARK(BM_AudioStop_Dummy)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioStop_Disk)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
