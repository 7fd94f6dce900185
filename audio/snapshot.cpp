/*
 * Builds each new snapshot from the scene in a record private to the UI thread, then moves it
 * under audioLock into the shared one that the mixer copies. Gains and tones are worked out before
 * the lock is taken, so their cost never holds up the audio thread. The stall check stands apart
 * from this and reads only the clock and atomics.
 */
#include "audio/snapshot.h"

#include <chrono>

#include "audio/field_at_ears.h"
#include "audio/gains.h"
#include "audio/state.h"
#include "platform/wave_out.h"

std::int64_t AudioClockMs() { return std::int64_t(plat::WaveClockMs()); }

bool AudioDeviceNotResponding() {
    const std::int64_t now = AudioClockMs();
    // OpenDevice stores the start time before it raises the flag, so a raised flag never comes
    // with an earlier open's time. An open begun at 5000 ms counts as stalled from 6000 ms on.
    if (audioDeviceOpening.load() && now - audioDeviceOpenSinceMs.load() >= kDeviceStallNoticeMs)
        return true;
    return audioDeviceState.load() == AudioDeviceState::Playing &&
           now - audioDeviceProgressMs.load() >= kDeviceStallNoticeMs;
}

namespace {
AudioSnapshot& pendingSnapshot = audioState.pendingSnapshot;
}  // namespace

void PublishAudioSnapshot(double earLeft, double earRight, double volumeValue, Hearing hearing) {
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
    snap.hearing = hearing;
    snap.swellScale = SwellScale();
    snap.tones = HeardTones();  // into the storage kept from the last publish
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
        shared.hearing = snap.hearing;
        shared.swellScale = snap.swellScale;
        // The swap leaves the previous publish's arrays in the pending record: old values, kept
        // for their storage and replaced on the next call.
        shared.sources.swap(snap.sources);
        shared.gains.swap(snap.gains);
        shared.tones.swap(snap.tones);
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
