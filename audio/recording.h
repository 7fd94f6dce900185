// Recording what the listener hears into a WAV file. The audio thread hands
// every block it gives the device to a lock-free ring (it allocates nothing,
// takes no lock and never waits); a writer thread, which runs only while a
// recording does, empties the ring into the file. When the ring is full (the
// disk is too slow) the block is dropped and the file gets silence of the same
// length in its place; a stretch without a device is silence too, so the file
// keeps time with the listener.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "audio/mixer.h"
#include "audio/wav_file.h"

// Blocks the ring holds: about 2.7 s of sound for the writer to fall behind by.
constexpr int kRecordingRingBlocks = 128;

struct RecordingOptions {
    std::uint64_t maxDataBytes = kWavMaxDataBytes;  // the file ends there
    bool replaceReadOnly = false;  // the user said to record over a read-only file
    // Tests: called by the writer before each piece it writes, where a disk
    // that does not answer would keep it.
    void (*beforeWrite)() = nullptr;
};

// What the status bar shows of the recording under way, and what is left of a
// finished one. Frames at kAudioSampleRate.
struct RecordingProgress {
    bool active = false;
    std::uint64_t frames = 0;         // the length of the recording so far
    std::uint64_t droppedFrames = 0;  // written as silence: the writer fell behind
    std::uint64_t gapFrames = 0;      // written as silence: no device played
};

// Why a recording ended other than by being stopped: by itself (a failed
// write, the size limit), or at the stop with its writer left to a disk that
// did not answer.
enum class RecordingEnd { None, WriteFailed, FileFull, DiskNotAnswering };

struct RecordingResult {
    bool ok = true;                // the file is complete and closed
    RecordingEnd end = RecordingEnd::None;
    std::string error;             // the system's words when !ok
    std::string path;
    RecordingProgress progress;    // as it stood at the end
    std::uint64_t framesInFile = 0;
};

// UI thread. Creates the file and starts writing into it every block handed
// to the device from now on. False, with result.error, when the file cannot be
// created; nothing runs then. Only while no recording runs.
bool StartRecording(const std::string& utf8Path, std::string& error,
                    const RecordingOptions& options = {});

// UI thread. Stops taking blocks, writes what is still in the ring and closes
// the file with its header complete. Waits up to `patience` for the writer;
// a writer stuck on a hung disk is left to finish on its own (result.ok false).
RecordingResult StopRecording(std::chrono::milliseconds patience = std::chrono::milliseconds(800));

bool RecordingActive();
// A writer still runs: the recording's, or one StopRecording left to a disk
// that did not answer.
bool RecordingWriterRunning();
RecordingProgress CurrentRecordingProgress();
// The writer has stopped by itself (a failed write, the size limit): the UI
// then stops the recording to report it.
RecordingEnd RecordingEndedBySelf();

// Audio thread, right where a mixed block is handed to the device.
void RecordHandedBlock(const std::int16_t* frames, int frameCount);
// Audio thread: the device went away (or none could be opened), and a device
// plays again (before the first block handed to it). The time between is
// recorded as silence as it passes, on the stream's clock (plat::WaveClockMs),
// so the file keeps time also when stopped before a device returns.
void RecordDeviceLost();
void RecordDeviceBack();

// Ends any recording (waiting for its writer) and empties the ring: tests and
// the program's start state.
void ResetRecording();
