// Cost of mixing one block against the time the block lasts, with gains that
// hold from block to block (nothing moved) and with gains that move in every
// block (the listener walking); and in Waves, with every tone's amplitudes
// moving in every block, as the field's fit moves them at each tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/state.h"

namespace {

// Seconds of audio produced per second of mixing.
void CountRealtime(benchmark::State& state) {
    const double blockSeconds = static_cast<double>(kAudioBlockFrames) / kAudioSampleRate;
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * blockSeconds, benchmark::Counter::kIsRate);
}

void MixLoop(benchmark::State& state, bool gainsMove) {
    const int count = static_cast<int>(state.range(0));
    ResetAudioState();
    {
        std::lock_guard guard(audioLock);
        audioSnapshot.earLeft = 0.01;
        audioSnapshot.earRight = -0.01;
        for (int j = 0; j < count; ++j) {
            const double frequency = 80.0 + 1500.0 * j / count;
            audioSnapshot.sources.push_back({10.0 + j % 150, 20.0 + j % 80, frequency, 0.6, 0, 0});
            audioSnapshot.gains.push_back({0.5 / count, 0.4 / count});
        }
    }
    std::vector<std::int16_t> block(2 * kAudioBlockFrames);
    bool nearer = false;
    for (auto _ : state) {
        if (gainsMove) {
            state.PauseTiming();
            nearer = !nearer;
            std::lock_guard guard(audioLock);
            for (SourceGain& g : audioSnapshot.gains) g.left = (nearer ? 0.6 : 0.5) / count;
            state.ResumeTiming();
        }
        MixBlock(block.data(), kAudioBlockFrames, kAudioSampleRate);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    CountRealtime(state);
}

void BM_MixBlock(benchmark::State& state) { MixLoop(state, false); }
void BM_MixBlockGainsMoving(benchmark::State& state) { MixLoop(state, true); }

// n tones of n distinct frequencies, heard in Waves.
void BM_MixBlockWaves(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ResetAudioState();
    const auto publish = [&](double share) {
        std::lock_guard guard(audioLock);
        audioSnapshot.hearing = Hearing::Waves;
        audioSnapshot.tones.clear();
        for (int j = 0; j < count; ++j) {
            const double a = share / count;
            audioSnapshot.tones.push_back({80.0 + 1500.0 * j / count, a, 0.3 * a, 0.8 * a, -0.2 * a});
        }
    };
    std::vector<std::int16_t> block(2 * kAudioBlockFrames);
    bool nearer = false;
    for (auto _ : state) {
        state.PauseTiming();
        nearer = !nearer;
        publish(nearer ? 0.6 : 0.5);
        state.ResumeTiming();
        MixBlock(block.data(), kAudioBlockFrames, kAudioSampleRate);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    CountRealtime(state);
}
BENCHMARK(BM_MixBlockWaves)->Arg(1)->Arg(2)->Arg(64)->Arg(2048)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MixBlock)->Arg(2)->Arg(64)->Arg(256)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixBlockGainsMoving)->Arg(64)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace
