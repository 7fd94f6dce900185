// What the simulation hands the audio thread: one snapshot under audioLock and a
// few atomic scalars. The UI thread publishes after every solver step; the mixer
// copies the snapshot at the start of every block.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "simulation/hearing.h"
#include "simulation/scene.h"

struct SourceGain {
    double left = 0;
    double right = 0;
};

// One frequency as it is heard in Waves: the tone's frequency (Hz) and at each
// ear the amplitude and phase the field brings there, as a complex number: an
// ear hears |z| times the tone's shape at its oscillator's phase plus arg z.
struct HeardTone {
    double frequency = 0;
    double leftRe = 0, leftIm = 0;
    double rightRe = 0, rightIm = 0;
};

struct AudioSnapshot {
    bool listenerPresent = false;
    double listenerX = 0;
    double listenerY = 0;
    double humidity = 0.7;
    double earLeft = 0;
    double earRight = 0;
    std::vector<SoundSource> sources;
    std::vector<SourceGain> gains;  // one per source, same order
    // Every publish names it; a snapshot made by hand from sources and their
    // gains plays them.
    Hearing hearing = Hearing::Paths;
    // Paths: how strong the field at the ears runs lately, the scale of its swell.
    double swellScale = 1;
    // Waves: one per distinct source frequency, by rising frequency.
    std::vector<HeardTone> tones;
};

// In the audio record (audio/state.h).
extern AudioSnapshot& audioSnapshot;
extern std::mutex& audioLock;  // guards audioSnapshot and nothing else

extern std::atomic<double>& volume;
extern std::atomic<bool>& muted;
extern std::atomic<double>& peakLevel;
extern std::atomic<bool>& audioReady;  // the four buffers are queued on a device
extern std::atomic<bool>& audioRunning;

// Where the output device stands, as the audio thread last found it; any thread
// may read it. Opening: the first open is under way. Playing: the stream runs
// on a device. NoDevice: none could be opened, or the one in use went away;
// the thread tries the default device again every second.
enum class AudioDeviceState : std::uint8_t { Opening, Playing, NoDevice };
extern std::atomic<AudioDeviceState>& audioDeviceState;

// When the device in use last handed a buffer back (or was primed), in
// milliseconds of AudioClockMs. Written by the audio thread, read by any.
extern std::atomic<std::int64_t>& audioDeviceProgressMs;
// A playing device that has taken no audio for this long is said not to
// respond (a hung sound server, a pipe nobody reads).
constexpr std::int64_t kDeviceStallNoticeMs = 1000;
std::int64_t AudioClockMs();  // the stream's clock, plat::WaveClockMs
// While the audio thread is inside a device's open, and since when.
extern std::atomic<bool>& audioDeviceOpening;
extern std::atomic<std::int64_t>& audioDeviceOpenSinceMs;
// Playing but stalled past kDeviceStallNoticeMs, or stuck that long in an
// open that does not return: judged from the times alone, so it holds even
// while the audio thread is stuck in the device.
bool AudioDeviceNotResponding();

static_assert(std::atomic<double>::is_always_lock_free,
              "the audio thread reads volume and writes peakLevel without locks");
static_assert(std::atomic<std::int64_t>::is_always_lock_free,
              "the device's progress is read while painting, without locks");
static_assert(std::atomic<AudioDeviceState>::is_always_lock_free,
              "the device state is read while painting, without locks");

// UI thread, with sceneLock held, directly after a solver step and
// FollowFieldAtEars (audio/field_at_ears.h), whose tones and swell it takes.
void PublishAudioSnapshot(double earLeft, double earRight, double volumeValue,
                          Hearing hearing);

// A private copy taken under audioLock.
AudioSnapshot CopyAudioSnapshot();
// The same into a record the caller keeps: its arrays are reused, so the copy
// allocates nothing while they are large enough. The mixer's, once per block.
void CopyAudioSnapshotInto(AudioSnapshot& into);
