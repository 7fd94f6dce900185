// Where the sound goes and how far ahead it is queued: the output device and
// the latency the user chose, which the audio thread follows within a pass,
// and what it reports back (the devices the system lists, a fall back to the
// default device, the underruns). The UI thread chooses, the audio thread
// follows; each side takes deviceLock alone, briefly, and never inside
// audioLock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// How many blocks of how many frames the stream keeps queued on the device.
enum class AudioLatency : std::uint8_t { Low, Normal, Safe };
inline constexpr int kAudioLatencyCount = 3;

struct LatencyShape {
    int blocks;
    int frames;
};

inline constexpr LatencyShape kLatencyShapes[kAudioLatencyCount] = {{2, 512}, {4, 1024}, {6, 1024}};
inline constexpr int kMaxAudioBuffers = 6;
inline constexpr int kMaxAudioBlockFrames = 1024;

constexpr LatencyShape LatencyShapeOf(AudioLatency latency) {
    return kLatencyShapes[static_cast<int>(latency)];
}
// What the queue holds, in whole milliseconds at the output rate: 21, 85, 128.
int LatencyMs(AudioLatency latency);
// "Low", "Normal", "Safe".
std::string_view LatencyName(AudioLatency latency);

// What the user chose; the audio thread reads both afresh at every pass.
// Choosing the device it already plays on changes nothing.
void ChooseAudioLatency(AudioLatency latency);
AudioLatency ChosenAudioLatency();
// An empty name is the system's default device.
void ChooseOutputDevice(std::string_view name);
std::string ChosenOutputDevice();

// The devices the system listed at the audio thread's last look, which it
// takes about once a second, and at once when asked. The count changes
// whenever the list does.
std::vector<std::string> ListedOutputDevices();
std::uint64_t OutputDeviceListChanges();
void AskForOutputDeviceList();

// The chosen device could not be had (it went away, or was not there to begin
// with) and the default one plays instead: the count goes up once for each
// time, and AwayOutputDevice names the device. The stream goes back to it by
// itself once the system lists it again.
std::uint64_t OutputDeviceFallbacks();
std::string AwayOutputDevice();

// Times a device ran short of queued audio while the stream played on it,
// over every device since the program started.
std::uint64_t AudioUnderruns();

// The record behind the calls above, in the audio record (audio/state.h).
struct OutputDeviceState {
    std::mutex deviceLock;  // guards the three strings and the list
    std::string chosen;
    std::atomic<std::uint64_t> chosenChanges{0};
    std::atomic<AudioLatency> latency{AudioLatency::Normal};
    std::vector<std::string> listed;
    std::atomic<std::uint64_t> listChanges{0};
    std::atomic<bool> listWanted{false};
    std::string away;
    std::atomic<std::uint64_t> fallbacks{0};
    std::atomic<std::uint64_t> underruns{0};
};

extern OutputDeviceState& outputDevice;

// The audio thread's side: the chosen device into `into` (its storage kept)
// when it changed since `seen`, which it updates; true then.
bool TakeChosenOutputDevice(std::string& into, std::uint64_t& seen);
// Publishes a fresh list when it differs from the last one.
void PublishOutputDeviceList(const std::vector<std::string>& names);
void ReportFallback(std::string_view away);

// Back to the default device, Normal latency, nothing listed or reported.
// Only while no audio thread runs.
void ResetOutputDevice();
