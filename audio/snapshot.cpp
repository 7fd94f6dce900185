#include "audio/snapshot.h"

#include <chrono>

#include "audio/gains.h"
#include "audio/mixer.h"
#include "audio/output_levels.h"
#include "platform/wave_out.h"

AudioSnapshot audioSnapshot;
std::mutex audioLock;

namespace {
constexpr double kStartVolume = 0.92;  // the Volume slider's start position
}

std::atomic<double> volume{kStartVolume};
std::atomic<bool> muted{false};
std::atomic<double> peakLevel{0.0};
std::atomic<bool> audioReady{false};
std::atomic<bool> audioRunning{false};
std::atomic<AudioDeviceState> audioDeviceState{AudioDeviceState::Opening};
std::atomic<std::int64_t> audioDeviceProgressMs{0};

std::int64_t AudioClockMs() { return std::int64_t(plat::WaveClockMs()); }

bool AudioDeviceNotResponding() {
    return audioDeviceState.load() == AudioDeviceState::Playing &&
           AudioClockMs() - audioDeviceProgressMs.load() >= kDeviceStallNoticeMs;
}

namespace {
// The next snapshot, built on the UI thread without the lock (the gains are the
// costly part), then swapped in whole. Its arrays keep their storage from one
// publish to the next, so publishing allocates nothing once they are large
// enough. UI thread only.
AudioSnapshot pendingSnapshot;
}  // namespace

void PublishAudioSnapshot(double earLeft, double earRight, double volumeValue) {
    AudioSnapshot& snap = pendingSnapshot;
    snap.listenerPresent = scene.listener.present;
    if (scene.listener.present) {
        snap.listenerX = scene.listener.x;
        snap.listenerY = scene.listener.y;
    }
    snap.humidity = scene.humidity;
    snap.sources = scene.sources;
    snap.earLeft = earLeft;
    snap.earRight = earRight;
    ComputeSourceGains(snap);
    {
        // The mixer's copy waits at most for this: a few scalars and two swaps.
        std::lock_guard guard(audioLock);
        AudioSnapshot& shared = audioSnapshot;
        shared.listenerPresent = snap.listenerPresent;
        if (snap.listenerPresent) {
            shared.listenerX = snap.listenerX;
            shared.listenerY = snap.listenerY;
        }
        shared.humidity = snap.humidity;
        shared.earLeft = snap.earLeft;
        shared.earRight = snap.earRight;
        shared.sources.swap(snap.sources);
        shared.gains.swap(snap.gains);
    }
    volume.store(volumeValue);
}

AudioSnapshot CopyAudioSnapshot() {
    AudioSnapshot copy;
    CopyAudioSnapshotInto(copy);
    return copy;
}

void CopyAudioSnapshotInto(AudioSnapshot& into) {
    std::lock_guard guard(audioLock);
    into = audioSnapshot;
}

void ResetAudioState() {
    {
        std::lock_guard guard(audioLock);
        audioSnapshot = AudioSnapshot{};
    }
    pendingSnapshot = AudioSnapshot{};
    volume.store(kStartVolume);
    muted.store(false);
    peakLevel.store(0.0);
    audioReady.store(false);
    audioRunning.store(false);
    audioDeviceState.store(AudioDeviceState::Opening);
    audioDeviceProgressMs.store(0);
    ResetMixer();
    ResetOutputLevels();
}
