// What a recording costs the audio thread per block handed to the device,
// against the 21.3 ms the block lasts: the copy into the ring, with a writer
// thread emptying it into a file meanwhile.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/recording.h"

namespace {

std::vector<std::int16_t> Block() {
    std::vector<std::int16_t> block(2 * kAudioBlockFrames);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = std::int16_t(i * 37);
    return block;
}

// Nothing records: the tap is one atomic load.
void BM_TapWhileNotRecording(benchmark::State& state) {
    ResetRecording();
    const std::vector<std::int16_t> block = Block();
    for (auto _ : state) RecordHandedBlock(block.data(), kAudioBlockFrames);
}
BENCHMARK(BM_TapWhileNotRecording);

// Recording: every 64 blocks the clock stops while the writer catches up, so
// the ring always has room and each block is copied.
void BM_TapWhileRecording(benchmark::State& state) {
    ResetRecording();
    const std::string path =
        (std::filesystem::temp_directory_path() / "ondrel-bench-recording.wav").string();
    std::string error;
    if (!StartRecording(path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<std::int16_t> block = Block();
    std::int64_t handed = 0;
    for (auto _ : state) {
        RecordHandedBlock(block.data(), kAudioBlockFrames);
        if (++handed % 64 == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            state.ResumeTiming();
        }
    }
    const RecordingProgress progress = CurrentRecordingProgress();
    StopRecording();
    state.counters["dropped_blocks"] = double(progress.droppedFrames / kAudioBlockFrames);
    state.SetBytesProcessed(handed * std::int64_t(sizeof(std::int16_t)) * 2 * kAudioBlockFrames);
    std::filesystem::remove(path);
}
BENCHMARK(BM_TapWhileRecording)->Iterations(6400);

}  // namespace
