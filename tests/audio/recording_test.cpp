#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/recording.h"
#include "audio/snapshot.h"
#include "tests/wait_for.h"
#include "audio/state.h"
#include "audio/stream.h"
#include "tests/audio/wav_reader.h"
#include "platform/headless/virtual_audio.h"

namespace {

namespace va = plat::virtual_audio;
constexpr std::size_t kBlockSamples = 2 * kAudioBlockFrames;

using test_wait::WaitFor;

// Where `part` starts in `whole`, at a block boundary; -1 when nowhere.
long BlockOffsetOf(const std::vector<std::int16_t>& part, const std::vector<std::int16_t>& whole) {
    for (std::size_t at = 0; at + part.size() <= whole.size(); at += kBlockSamples) {
        if (std::equal(part.begin(), part.end(), whole.begin() + long(at))) return long(at);
    }
    return -1;
}

// The real audio thread on the virtual device, mixing a tone that changes from
// block to block, so every block is told apart.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        va::Reset();
        ResetAudioState();
        ResetRecording();
        volume.store(1.0);
        std::lock_guard guard(audioLock);
        audioSnapshot.sources = {SoundSource{10, 10, 440, 0.6, 0, 0}};
        audioSnapshot.gains = {SourceGain{0.7, 0.4}};
    }
    void TearDown() override {
        ResetRecording();
        StopAudio(thread);
        va::Reset();
        ASSERT_TRUE(WaitForAudioThreadEnd(std::chrono::seconds(10)));
        ResetAudioState();
    }
    void StartAndWaitReady() {
        StartAudio(thread);
        ASSERT_TRUE(WaitFor([] { return audioReady.load(); }));
    }
    // Plays one block and waits until the thread has queued its next one.
    void PlayBlock() {
        ASSERT_EQ(va::TakeFrames(kAudioBlockFrames), kAudioBlockFrames);
        ASSERT_TRUE(va::WaitForQueued(kAudioBufferCount, 10000));
    }
    ScratchFolder folder;
    std::thread thread;
};

TEST_F(RecordingTest, TheFileHoldsExactlyTheBlocksTheDeviceReceived) {
    StartAndWaitReady();
    for (int i = 0; i < 3; ++i) PlayBlock();
    std::string error;
    ASSERT_TRUE(StartRecording(folder.File("take.wav"), error)) << error;
    EXPECT_TRUE(RecordingActive());
    for (int i = 0; i < 40; ++i) PlayBlock();
    // The last refill is queued on the device a moment before it is recorded.
    ASSERT_TRUE(WaitFor([] { return CurrentRecordingProgress().frames >= 40 * kAudioBlockFrames; }));
    const RecordingResult result = StopRecording();
    EXPECT_FALSE(RecordingActive());
    // What was handed to the device before the stop but not yet played.
    for (int i = 0; i < kAudioBufferCount; ++i) PlayBlock();

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.end, RecordingEnd::None);
    EXPECT_EQ(result.progress.droppedFrames, 0u);
    EXPECT_EQ(result.progress.gapFrames, 0u);
    const WavContents wav = ReadWav(folder.File("take.wav"));
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.sampleRate, 48000);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(result.framesInFile, wav.samples.size() / 2);
    EXPECT_EQ(result.progress.frames, result.framesInFile);
    // At least the 40 blocks played meanwhile, at most those and the four queued.
    EXPECT_EQ(wav.samples.size() % kBlockSamples, 0u);
    EXPECT_GE(wav.samples.size(), 40 * kBlockSamples);
    EXPECT_LE(wav.samples.size(), 44 * kBlockSamples);
    const std::vector<std::int16_t> played = va::Capture();
    EXPECT_GE(BlockOffsetOf(wav.samples, played), long(3 * kBlockSamples))
        << "the recording must be a stretch of what the device played, sample for sample";
}

TEST_F(RecordingTest, ADeviceLostAndBackIsRecordedAsSilenceOfItsLength) {
    StartAndWaitReady();
    std::string error;
    ASSERT_TRUE(StartRecording(folder.File("gap.wav"), error)) << error;
    for (int i = 0; i < 10; ++i) PlayBlock();
    // Measured on the stream's own clock, which the recording keeps time by.
    const std::uint64_t lostAt = plat::WaveClockMs();
    va::SetDevicePresent(false);
    ASSERT_TRUE(WaitFor([] { return audioDeviceState.load() == AudioDeviceState::NoDevice; }));
    va::SetDevicePresent(true);
    ASSERT_TRUE(WaitFor([] { return audioDeviceState.load() == AudioDeviceState::Playing; }));
    const std::uint64_t backAt = plat::WaveClockMs();
    for (int i = 0; i < 10; ++i) PlayBlock();
    const RecordingResult result = StopRecording();
    ASSERT_TRUE(result.ok) << result.error;

    // The stream waits a second before it tries again; the gap is no longer
    // than the time between losing the device and finding it again.
    const std::uint64_t gap = result.progress.gapFrames;
    EXPECT_GE(gap, std::uint64_t(kAudioSampleRate) * 95 / 100);
    EXPECT_LE(gap, (backAt - lostAt) * kAudioSampleRate / 1000);

    const WavContents wav = ReadWav(folder.File("gap.wav"));
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.samples.size() / 2, result.progress.frames);
    EXPECT_EQ((wav.samples.size() / 2 - gap) % kAudioBlockFrames, 0u);
    // One run of silence, exactly the gap, after the blocks of the first device.
    std::size_t runStart = 0, runLength = 0;
    for (std::size_t f = 0, start = 0; f <= wav.samples.size() / 2; ++f) {
        const bool quiet = f < wav.samples.size() / 2 && wav.samples[2 * f] == 0 && wav.samples[2 * f + 1] == 0;
        if (!quiet) {
            if (f - start > runLength) runLength = f - start, runStart = start;
            start = f + 1;
        }
    }
    // The next device's fade-in starts from silence, so its first few samples
    // round to zero too.
    EXPECT_GE(runLength, gap);
    EXPECT_LE(runLength, gap + 16);
    EXPECT_EQ(runStart % kAudioBlockFrames, 0u);
    EXPECT_GE(runStart, 10u * kAudioBlockFrames);
}

// The test stands in for the audio thread and hands blocks far faster than any
// disk: the blocks the ring has no room for become silence in their place,
// each block keeps its position, and the file is as long as what was handed.
TEST_F(RecordingTest, BlocksTheWriterHasNoRoomForBecomeSilenceInTheirPlace) {
    std::string error;
    ASSERT_TRUE(StartRecording(folder.File("slow.wav"), error)) << error;
    std::vector<std::int16_t> block(kBlockSamples);
    int handed = 0;
    auto hand = [&] {
        ++handed;
        std::fill(block.begin(), block.end(), std::int16_t(1 + handed % 30000));
        RecordHandedBlock(block.data(), kAudioBlockFrames);
    };
    while (CurrentRecordingProgress().droppedFrames == 0 && handed < 200000) hand();
    ASSERT_GT(CurrentRecordingProgress().droppedFrames, 0u);
    for (int i = 0; i < 5; ++i) hand();  // and a few more while the ring is still full
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < 5; ++i) hand();  // the writer has caught up
    const RecordingResult result = StopRecording();
    ASSERT_TRUE(result.ok) << result.error;

    const WavContents wav = ReadWav(folder.File("slow.wav"));
    ASSERT_TRUE(wav.valid);
    ASSERT_EQ(wav.samples.size(), std::size_t(handed) * kBlockSamples);
    std::uint64_t silentBlocks = 0;
    for (int i = 0; i < handed; ++i) {
        const std::int16_t first = wav.samples[std::size_t(i) * kBlockSamples];
        const auto begin = wav.samples.begin() + long(std::size_t(i) * kBlockSamples);
        ASSERT_TRUE(std::all_of(begin, begin + long(kBlockSamples), [&](std::int16_t s) { return s == first; }));
        if (first == 0) {
            ++silentBlocks;
        } else {
            ASSERT_EQ(first, std::int16_t(1 + (i + 1) % 30000)) << "block " << i << " out of place";
        }
    }
    EXPECT_EQ(silentBlocks * kAudioBlockFrames, result.progress.droppedFrames);
    EXPECT_EQ(result.progress.frames, std::uint64_t(handed) * kAudioBlockFrames);
    // The last blocks, handed once the writer had room again, are there.
    EXPECT_NE(wav.samples.back(), 0);
}

TEST_F(RecordingTest, FileFullEndsTheRecordingByItselfWithAValidFile) {
    StartAndWaitReady();
    std::string error;
    RecordingOptions options;
    options.maxDataBytes = 4 * kAudioBlockFrames * 5 + 400;
    ASSERT_TRUE(StartRecording(folder.File("full.wav"), error, options)) << error;
    for (int i = 0; i < 2000 && RecordingEndedBySelf() == RecordingEnd::None; ++i) {
        ASSERT_NO_FATAL_FAILURE(PlayBlock());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(RecordingEndedBySelf(), RecordingEnd::FileFull);
    PlayBlock();  // the sound plays on
    const RecordingResult result = StopRecording();
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.end, RecordingEnd::FileFull);
    EXPECT_EQ(ReadWav(folder.File("full.wav")).samples.size(), 2u * (5 * kAudioBlockFrames + 100));
}

TEST_F(RecordingTest, AFileThatCannotBeCreatedStartsNothing) {
    std::string error;
    EXPECT_FALSE(StartRecording(folder.File("no/such/folder/take.wav"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(RecordingActive());
    EXPECT_FALSE(CurrentRecordingProgress().active);
    // And a second recording can follow one that is stopped.
    ASSERT_TRUE(StartRecording(folder.File("one.wav"), error)) << error;
    EXPECT_FALSE(StartRecording(folder.File("two.wav"), error));
    EXPECT_TRUE(StopRecording().ok);
    ASSERT_TRUE(StartRecording(folder.File("two.wav"), error)) << error;
    EXPECT_TRUE(StopRecording().ok);
    EXPECT_TRUE(ReadWav(folder.File("two.wav")).valid);
}

// With no device at all the recording is silence as long as the time it ran,
// growing while it runs, also when stopped before a device comes.
TEST_F(RecordingTest, WithNoDeviceTheRecordingKeepsTimeInSilence) {
    va::SetDevicePresent(false);
    StartAudio(thread);
    ASSERT_TRUE(WaitFor([] { return audioDeviceState.load() == AudioDeviceState::NoDevice; }));
    std::string error;
    const std::uint64_t before = plat::WaveClockMs();
    ASSERT_TRUE(StartRecording(folder.File("quiet.wav"), error)) << error;
    const std::uint64_t started = plat::WaveClockMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_GT(CurrentRecordingProgress().frames, std::uint64_t(kAudioSampleRate) / 2);
    const std::uint64_t stopping = plat::WaveClockMs();
    const RecordingResult result = StopRecording();
    const std::uint64_t stopped = plat::WaveClockMs();
    ASSERT_TRUE(result.ok) << result.error;
    const WavContents wav = ReadWav(folder.File("quiet.wav"));
    ASSERT_TRUE(wav.valid);
    const std::uint64_t frames = wav.samples.size() / 2;
    EXPECT_GE(frames, (stopping - started) * kAudioSampleRate / 1000);
    EXPECT_LE(frames, (stopped - before) * kAudioSampleRate / 1000);
    EXPECT_EQ(result.progress.frames, frames);
    EXPECT_EQ(result.progress.gapFrames, frames);
    EXPECT_TRUE(std::all_of(wav.samples.begin(), wav.samples.end(), [](std::int16_t v) { return v == 0; }));
}

// A disk that does not answer: the stop gives up on the writer after its
// patience and says so by its code, a new recording waits for the old writer,
// and once the disk answers the file is finished whole.
std::atomic<bool> diskHangs{false};
void HangWhileTheDiskDoes() {
    while (diskHangs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(RecordingTest, AWriterOnADiskThatDoesNotAnswerIsLeftAndFinishesLater) {
    StartAndWaitReady();
    std::string error;
    RecordingOptions options;
    options.beforeWrite = HangWhileTheDiskDoes;
    ASSERT_TRUE(StartRecording(folder.File("hung.wav"), error, options)) << error;
    for (int i = 0; i < 5; ++i) PlayBlock();
    ASSERT_TRUE(WaitFor([] { return CurrentRecordingProgress().frames >= 5 * kAudioBlockFrames; }));
    diskHangs = true;
    PlayBlock();
    const RecordingResult result = StopRecording(std::chrono::milliseconds(50));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.end, RecordingEnd::DiskNotAnswering);
    EXPECT_TRUE(RecordingWriterRunning());
    EXPECT_FALSE(RecordingActive());
    EXPECT_FALSE(StartRecording(folder.File("next.wav"), error));
    EXPECT_EQ(error, "the last recording is still being written");
    diskHangs = false;
    ASSERT_TRUE(WaitFor([] { return !RecordingWriterRunning(); }));
    const WavContents wav = ReadWav(folder.File("hung.wav"));
    ASSERT_TRUE(wav.valid);
    EXPECT_GE(wav.samples.size(), 5u * kBlockSamples);
    ASSERT_TRUE(StartRecording(folder.File("next.wav"), error)) << error;
    EXPECT_TRUE(StopRecording().ok);
}

}  // namespace
