// Every program-wide object of the audio side in one record: the hand-off from
// the user-interface thread (the snapshot, its lock and the atomics), the ring
// of output levels going back, the oscillators' phases, the mixer's carry-over,
// the path-gain cache, what the field brings to the ears, the recording's ring and writer, and the output stream's
// device, buffers and progress. The names the rest of the program uses
// (audioSnapshot, audioLock, volume, muted, peakLevel, audioReady,
// audioRunning, audioDeviceState, audioDeviceProgressMs, audioDeviceOpening,
// audioDeviceOpenSinceMs, outputDevice, outputLevels,
// oscillatorPhases, waveOutHandle, outputBuffers, waveHeaders,
// audioStreamPasses, audioStreamEnded) are references into it, declared beside
// their types.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/output_device.h"
#include "audio/field_at_ears_state.h"
#include "audio/gains.h"
#include "audio/mixer_state.h"
#include "audio/output_levels.h"
#include "audio/recording_state.h"
#include "audio/snapshot.h"
#include "audio/stream.h"
#include "platform/wave_out.h"

constexpr double kStartVolume = 0.92;  // the Volume slider's start position

struct AudioState {
    AudioSnapshot audioSnapshot;
    std::mutex audioLock;  // guards audioSnapshot and nothing else
    std::atomic<double> volume{kStartVolume};
    std::atomic<bool> muted{false};
    std::atomic<double> peakLevel{0.0};
    std::atomic<bool> audioReady{false};
    std::atomic<bool> audioRunning{false};
    std::atomic<AudioDeviceState> audioDeviceState{AudioDeviceState::Opening};
    std::atomic<std::int64_t> audioDeviceProgressMs{0};
    std::atomic<bool> audioDeviceOpening{false};
    std::atomic<std::int64_t> audioDeviceOpenSinceMs{0};
    OutputDeviceState outputDevice;
    // The next snapshot, built on the UI thread without the lock (the gains are
    // the costly part), then swapped in whole. Its arrays keep their storage
    // from one publish to the next, so publishing allocates nothing once they
    // are large enough. UI thread only.
    AudioSnapshot pendingSnapshot;

    LevelRing outputLevels;
    LevelStretch mixedStretch;  // the audio thread's stretch in progress

    std::vector<double> oscillatorPhases;
    MixerState mixer;       // the audio thread's, from one block to the next
    PathCache pathCache;    // the UI thread's, at each publish
    FieldAtEarsState fieldAtEars;  // the UI thread's, at each tick
    RecordingState recording;

    // The stream's own: set up by the audio thread each time it opens a device.
    plat::WaveDevice waveOutHandle = nullptr;
    std::vector<std::int16_t> outputBuffers[kMaxAudioBuffers];
    plat::WaveBuffer waveHeaders[kMaxAudioBuffers];
    std::atomic<std::uint64_t> audioStreamPasses{0};
    std::atomic<bool> audioStreamEnded{true};
};

extern AudioState audioState;

// The snapshot, the atomics, the level ring, the mixer and the path cache as
// at program start (the recording has its own reset, ResetRecording).
// Only while no audio thread runs. The stream's own objects are left alone: a
// thread left running on a hung device may still use them, and a new thread
// sets them up again.
void ResetAudioState();
