/*
 * Defines the one audio record and the names through which the rest of the program reaches into
 * it. A name and its member are the same object, so a store through either is seen through both.
 * The reset writes start values through these names and calls the reset functions of the parts
 * that have their own.
 */
#include "audio/state.h"

#include "audio/field_at_ears.h"
#include "audio/mixer.h"

AudioState audioState;

AudioSnapshot& audioSnapshot = audioState.audioSnapshot;
std::mutex& audioLock = audioState.audioLock;
std::atomic<double>& volume = audioState.volume;
std::atomic<bool>& muted = audioState.muted;
std::atomic<double>& peakLevel = audioState.peakLevel;
std::atomic<bool>& audioReady = audioState.audioReady;
std::atomic<bool>& audioRunning = audioState.audioRunning;
std::atomic<AudioDeviceState>& audioDeviceState = audioState.audioDeviceState;
std::atomic<std::int64_t>& audioDeviceProgressMs = audioState.audioDeviceProgressMs;
std::atomic<bool>& audioDeviceOpening = audioState.audioDeviceOpening;
std::atomic<std::int64_t>& audioDeviceOpenSinceMs = audioState.audioDeviceOpenSinceMs;
OutputDeviceState& outputDevice = audioState.outputDevice;
LevelRing& outputLevels = audioState.outputLevels;
std::vector<double>& oscillatorPhases = audioState.oscillatorPhases;
plat::WaveDevice& waveOutHandle = audioState.waveOutHandle;
// A reference to the whole array keeps its length in the type, which the stream's range-for over
// waveHeaders needs.
std::vector<std::int16_t> (&outputBuffers)[kMaxAudioBuffers] = audioState.outputBuffers;
plat::WaveBuffer (&waveHeaders)[kMaxAudioBuffers] = audioState.waveHeaders;
std::atomic<std::uint64_t>& audioStreamPasses = audioState.audioStreamPasses;
std::atomic<bool>& audioStreamEnded = audioState.audioStreamEnded;

void ResetAudioState() {
    {
        std::lock_guard guard(audioLock);
        audioSnapshot = AudioSnapshot{};
    }
    // This also gives up the array storage kept between publishes, so the next publish allocates
    // again.
    audioState.pendingSnapshot = AudioSnapshot{};
    volume.store(kStartVolume);
    muted.store(false);
    peakLevel.store(0.0);
    audioReady.store(false);
    audioRunning.store(false);
    // Under Opening, with the opening flag cleared below, AudioDeviceNotResponding answers false;
    // under Playing, a progress time of 0 could pass for a long stall.
    audioDeviceState.store(AudioDeviceState::Opening);
    audioDeviceProgressMs.store(0);
    audioDeviceOpening.store(false);
    audioDeviceOpenSinceMs.store(0);
    ResetOutputDevice();
    ResetMixer();
    audioState.pathCache.valid = false;
    audioState.pathCache.paths.clear();
    ResetFieldAtEars();
    ResetOutputLevels();
}
