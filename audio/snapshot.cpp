#include "audio/snapshot.h"

#include "audio/gains.h"
#include "audio/mixer.h"
#include "audio/output_levels.h"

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

void PublishAudioSnapshot(double earLeft, double earRight, double volumeValue) {
    std::lock_guard guard(audioLock);
    AudioSnapshot& snap = audioSnapshot;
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
    volume.store(kStartVolume);
    muted.store(false);
    peakLevel.store(0.0);
    audioReady.store(false);
    audioRunning.store(false);
    audioDeviceState.store(AudioDeviceState::Opening);
    ResetMixer();
    ResetOutputLevels();
}
