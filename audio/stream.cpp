#include "audio/stream.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "audio/mixer.h"
#include "audio/output_levels.h"
#include "audio/recording.h"
#include "audio/snapshot.h"

namespace {

constexpr plat::WaveFormat kOutputFormat{kAudioSampleRate, 2, 16};
constexpr std::chrono::milliseconds kPollInterval{1};
// The system's device list is looked at this often while nothing asks sooner.
constexpr std::int64_t kDeviceListIntervalMs = 1000;

// What the thread keeps from one device to the next. Its strings keep their
// storage, so following an unchanged choice and list allocates nothing.
struct StreamState {
    std::string chosen;            // the user's choice as last taken; empty: the default
    std::uint64_t chosenSeen = ~std::uint64_t(0);
    std::string openName;          // the device open now
    std::vector<std::string> listed;
    std::int64_t listedMs = 0;
    bool chosenListed = false;     // at the last look
    bool reportedAway = false;     // the fall back from the chosen device is told
    bool progressed = false;       // the device open now has handed a buffer back
    bool inFlight[kMaxAudioBuffers] = {};  // written and not yet handed back
    std::uint64_t underrunsBefore = 0;     // of the devices left before this one
};

enum class StreamEnd { Stopped, Lost, Leave };

bool Listed(const StreamState& st, const std::string& name) {
    for (const std::string& n : st.listed)
        if (n == name) return true;
    return false;
}

// Takes the user's choice if it changed; a new choice is tried as soon as it
// is listed, and told if it cannot be had.
void FollowChoice(StreamState& st) {
    if (!TakeChosenOutputDevice(st.chosen, st.chosenSeen)) return;
    st.chosenListed = false;
    st.reportedAway = false;
}

// Looks at the system's list when it is due or asked for.
void LookAtDeviceList(StreamState& st, bool force = false) {
    const std::int64_t now = AudioClockMs();
    const bool asked = outputDevice.listWanted.exchange(false);
    if (!force && !asked && now - st.listedMs < kDeviceListIntervalMs) return;
    st.listedMs = now;
    plat::WaveListDevices(st.listed);
    PublishOutputDeviceList(st.listed);
}

// The device is open on something other than what the user chose: the choice
// changed, or the chosen device is listed again after a fall back to the
// default. Once that device failed to open, it is tried again only after it
// has left the list and come back, so a device that is listed but refuses is
// not tried every second.
bool ShouldLeave(StreamState& st) {
    FollowChoice(st);
    if (st.openName == st.chosen) return false;
    if (st.openName.empty()) {
        // On the default instead of the chosen device.
        const bool listedNow = Listed(st, st.chosen);
        const bool cameBack = listedNow && !st.chosenListed;
        st.chosenListed = listedNow;
        return cameBack;
    }
    return true;  // on a device the user has left
}

// Opens `name`, saying meanwhile that an open is under way, so that an open
// that never returns is told as a device that does not respond.
plat::WaveResult OpenDevice(const std::string& name) {
    audioDeviceOpenSinceMs.store(AudioClockMs());
    audioDeviceOpening.store(true);
    const plat::WaveResult opened = plat::WaveOpen(&waveOutHandle, kOutputFormat, name);
    audioDeviceOpening.store(false);
    return opened;
}

// The chosen device, else the default one. A chosen device that cannot be had
// is reported once (until it opens again or the choice changes).
plat::WaveResult OpenForChoice(StreamState& st) {
    FollowChoice(st);
    st.progressed = false;
    if (!st.chosen.empty()) {
        const plat::WaveResult opened = OpenDevice(st.chosen);
        if (opened == plat::WaveResult::Ok) {
            st.openName = st.chosen;
            st.reportedAway = false;
            return opened;
        }
        LookAtDeviceList(st, true);
        st.chosenListed = Listed(st, st.chosen);
    }
    const plat::WaveResult opened = OpenDevice({});
    if (opened == plat::WaveResult::Ok) {
        st.openName.clear();
        if (!st.chosen.empty() && !st.reportedAway) {
            ReportFallback(st.chosen);
            st.reportedAway = true;
        }
    }
    return opened;
}

}  // namespace

void FadeBlock(std::int16_t* samples, int frames, bool in) {
    const int ramp = std::min(frames, kStreamFadeFrames);
    for (int k = 0; k < ramp; ++k) {
        const double c = std::cos(std::numbers::pi * (k + 1) / kStreamFadeFrames);
        const double g = in ? 0.5 - 0.5 * c : 0.5 + 0.5 * c;
        samples[2 * k] = static_cast<std::int16_t>(std::lround(samples[2 * k] * g));
        samples[2 * k + 1] = static_cast<std::int16_t>(std::lround(samples[2 * k + 1] * g));
    }
    if (!in) std::fill(samples + 2 * ramp, samples + 2 * frames, std::int16_t{0});
}

namespace {

enum class BlockFade { None, In, Out };

// Mixes the next block of `frames` into buffer b and queues it on the device;
// true when the device refuses it because it has gone away. Other refusals
// are not looked at: that buffer never comes back done, and streaming goes on
// with the others. A block the device takes is also what the listener plot and
// a recording get.
bool QueueBlock(StreamState& st, int b, int frames, BlockFade fade) {
    plat::WaveBuffer& header = waveHeaders[b];
    std::int16_t* data = outputBuffers[b].data();
    if (!header.prepared || header.frames != frames) {
        // A new length is prepared afresh: a device may keep the old one.
        if (header.prepared) plat::WaveUnprepare(waveOutHandle, &header);
        header.frames = frames;
        plat::WavePrepare(waveOutHandle, &header);
    }
    MixBlock(data, frames, kAudioSampleRate);
    if (fade != BlockFade::None) FadeBlock(data, frames, fade == BlockFade::In);
    RecordMixedBlock(data, frames);
    const plat::WaveResult written = plat::WaveWrite(waveOutHandle, &header);
    if (written == plat::WaveResult::Ok) {
        st.inFlight[b] = true;
        RecordHandedBlock(data, frames);
    }
    return written == plat::WaveResult::NoDevice;
}

// A header as it is before preparation: empty but for its buffer.
void DescribeBuffer(plat::WaveBuffer& header, std::vector<std::int16_t>& buffer, int frames) {
    header.done.store(false);
    header.prepared = false;
    header.queued = false;
    header.framesTaken = 0;
    header.next = nullptr;
    header.data = buffer.data();
    header.frames = frames;
}

void PublishUnderruns(const StreamState& st) {
    outputDevice.underruns.store(st.underrunsBefore + plat::WaveUnderrunCount(waveOutHandle));
}

bool AnyInFlight(const StreamState& st) {
    for (bool b : st.inFlight)
        if (b) return true;
    return false;
}

// Primes the open device with the chosen latency's blocks, the first fading
// in, and streams until audioRunning is cleared, the device goes away or the
// stream is to leave it for another; then resets and closes it. Leaving or
// stopping, it first plays out what is queued, ending on a block that fades
// out. *closed gets the close's result.
StreamEnd StreamOnDevice(StreamState& st, plat::WaveResult* closed) {
    bool lost = false;
    RecordDeviceBack();
    LatencyShape shape = LatencyShapeOf(ChosenAudioLatency());
    // Each buffer is prepared, then filled, then queued.
    for (int b = 0; b < kMaxAudioBuffers; ++b) {
        outputBuffers[b].assign(2 * kMaxAudioBlockFrames, 0);  // keeps its storage after the first
        DescribeBuffer(waveHeaders[b], outputBuffers[b], shape.frames);
        st.inFlight[b] = false;
    }
    for (int b = 0; b < shape.blocks; ++b) {
        lost = QueueBlock(st, b, shape.frames, b == 0 ? BlockFade::In : BlockFade::None) || lost;
    }
    std::int64_t lastProgress = AudioClockMs();
    if (!lost) {
        audioDeviceProgressMs.store(lastProgress);  // before Playing: never stale while playing
        audioReady.store(true);
        audioDeviceState.store(AudioDeviceState::Playing);
    }

    bool leaving = false;      // playing out the queue before leaving the device
    bool stopping = false;     // ... because the stream is to stop
    bool fadedOut = false;     // the block that ends in silence is queued
    std::int64_t leavingSince = 0;
    // Sleeps until the device hands a buffer back; the timeout only bounds how
    // late a lost device, a stall, a new choice or a stop is noticed.
    while (!lost) {
        if (!audioRunning.load() && !stopping) {
            if (!leaving) {
                leavingSince = AudioClockMs();
                PublishUnderruns(st);
            }
            leaving = stopping = true;
        }
        lost = plat::WaveDeviceLost(waveOutHandle);
        if (!leaving) {
            LookAtDeviceList(st);
            if (ShouldLeave(st)) {
                leaving = true;
                leavingSince = AudioClockMs();
                // Running dry on purpose is no underrun.
                PublishUnderruns(st);
            } else {
                shape = LatencyShapeOf(ChosenAudioLatency());
            }
        }
        for (int b = 0; b < kMaxAudioBuffers && !lost; ++b) {
            if (!st.inFlight[b] || !waveHeaders[b].done.load()) continue;
            waveHeaders[b].done.store(false);
            st.inFlight[b] = false;
            st.progressed = true;
            // The device took a whole buffer: it is moving.
            lastProgress = AudioClockMs();
            audioDeviceProgressMs.store(lastProgress);
            if (leaving) {
                if (!fadedOut) {
                    fadedOut = true;
                    lost = QueueBlock(st, b, waveHeaders[b].frames, BlockFade::Out);
                }
            } else if (b < shape.blocks) {
                // The mixed block goes to the device here (and into a recording).
                lost = QueueBlock(st, b, shape.frames, BlockFade::None);
            }
        }
        // A longer latency than the queue holds: the extra blocks go in at once.
        for (int b = 0; b < shape.blocks && !leaving && !lost; ++b) {
            if (!st.inFlight[b]) lost = QueueBlock(st, b, shape.frames, BlockFade::None);
        }
        if (!leaving) PublishUnderruns(st);
        // A device that takes nothing for long is given up as if it had gone.
        if (AudioClockMs() - lastProgress >= kDeviceStallRetry.count()) lost = true;
        audioStreamPasses.fetch_add(1);
        const auto patience = stopping ? kStopPlayOutPatience : kDeviceLeavePatience;
        if (leaving && ((fadedOut && !AnyInFlight(st)) ||
                        AudioClockMs() - leavingSince >= patience.count())) {
            break;
        }
        if (!lost) {
            plat::WaveWaitForDone(waveOutHandle, waveHeaders, kMaxAudioBuffers, kDeviceWaitTimeout);
        }
    }

    if (!leaving) PublishUnderruns(st);
    st.underrunsBefore = outputDevice.underruns.load();
    plat::WaveReset(waveOutHandle);
    for (plat::WaveBuffer& header : waveHeaders)
        if (header.prepared) plat::WaveUnprepare(waveOutHandle, &header);
    *closed = plat::WaveClose(waveOutHandle);
    waveOutHandle = nullptr;
    if (lost) return StreamEnd::Lost;
    return leaving && audioRunning.load() ? StreamEnd::Leave : StreamEnd::Stopped;
}

// Waits out the retry interval; false as soon as the stream is to stop.
bool WaitBeforeRetry(StreamState& st) {
    audioStreamPasses.fetch_add(1);
    LookAtDeviceList(st, true);
    plat::WaveSleepUntil(plat::WaveClockMs() + std::uint64_t(kDeviceRetryInterval.count()),
                         [] { return !audioRunning.load(); });
    return audioRunning.load();
}

plat::WaveResult StreamOnChosenDevice() {
    StreamState st;
    LookAtDeviceList(st, true);
    for (;;) {
        const plat::WaveResult opened = OpenForChoice(st);
        if (opened == plat::WaveResult::Ok) {
            plat::WaveResult closed = plat::WaveResult::Ok;
            const StreamEnd end = StreamOnDevice(st, &closed);
            if (end == StreamEnd::Stopped) return closed;
            if (end == StreamEnd::Leave) {
                RecordDeviceLost();  // the moment between two devices is silence
                continue;
            }
            // A chosen device that went away gives way to the default one at
            // once, unless it went before it played at all.
            if (!st.openName.empty() && st.progressed) {
                RecordDeviceLost();
                st.openName.clear();
                continue;
            }
        }
        // No device, or it went away: say so and try again.
        RecordDeviceLost();
        audioReady.store(false);
        audioDeviceState.store(AudioDeviceState::NoDevice);
        if (!WaitBeforeRetry(st)) return opened;
    }
}

}  // namespace

plat::WaveResult AudioThreadMain() {
    const plat::WaveResult result = StreamOnChosenDevice();
    audioStreamEnded.store(true);
    return result;
}

void StartAudio(std::thread& audioThread) {
    audioStreamEnded.store(false);
    audioDeviceState.store(AudioDeviceState::Opening);
    audioRunning.store(true);
    audioThread = std::thread([] { AudioThreadMain(); });
}

void RequestAudioStop() {
    audioRunning.store(false);
    plat::WaveWakeSleeper();  // a thread waiting to retry a device sees it at once
}

bool WaitForAudioThreadEnd(std::chrono::milliseconds timeout) {
    const std::uint64_t until = plat::WaveClockMs() + std::uint64_t(timeout.count());
    while (!audioStreamEnded.load()) {
        if (plat::WaveClockMs() >= until) return false;
        plat::WaveAwaitStream(kPollInterval);
    }
    return true;
}

bool StopAudio(std::thread& audioThread, std::chrono::milliseconds patience) {
    RequestAudioStop();
    if (!audioThread.joinable()) return true;
    if (WaitForAudioThreadEnd(patience)) {
        audioThread.join();  // it has returned from its body, so this is at once
        return true;
    }
    audioThread.detach();
    return false;
}
