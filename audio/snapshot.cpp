#include "audio/snapshot.h"

#include "audio/gains.h"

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
