#include "audio/recording.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>


namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kWriterPollInterval{10};
// The header is brought up to date this often, so a file cut short by a crash
// or a pulled disk still says how much sound it holds.
constexpr std::chrono::milliseconds kHeaderRefreshInterval{1000};

// One block as handed to the device, with the silence that stands in for the
// blocks dropped just before it. Trivially destructible, like everything the
// two threads share here, so a writer left running at exit finds it intact.
struct RingSlot {
    std::uint32_t session = 0;
    int frames = 0;
    std::uint64_t silenceBefore = 0;
    std::int16_t samples[2 * kAudioBlockFrames];
};

RingSlot ringSlots[kRecordingRingBlocks];
std::atomic<std::uint64_t> ringWritten{0};  // blocks pushed, by the audio thread
std::atomic<std::uint64_t> ringRead{0};     // blocks taken, by the one writer

// 0 while nothing records; each recording has its own number, so a block of an
// earlier one still in the ring is passed over.
std::atomic<std::uint32_t> activeSession{0};
std::atomic<Clock::rep> sessionStart{0};
std::atomic<std::uint64_t> pendingSilence{0};  // dropped frames not yet placed
std::atomic<std::uint64_t> sessionFrames{0};
std::atomic<std::uint64_t> droppedFrames{0};
std::atomic<std::uint64_t> gapFrames{0};
std::atomic<bool> writerStop{false};
std::atomic<bool> writerEnded{true};
std::atomic<RecordingEnd> writerEnd{RecordingEnd::None};

// Audio thread only: when the device in use went away.
Clock::time_point deviceLostAt;
bool deviceGapOpen = false;

// The writer's own record; it keeps it alive even when left running.
struct WriterJob {
    WavWriter wav;
    std::uint32_t session = 0;
    bool closed = false;
};

// UI thread only.
std::shared_ptr<WriterJob> currentJob;
std::thread writerThread;
std::uint32_t lastSession = 0;

bool WriteSlot(WavWriter& wav, const RingSlot& slot) {
    return AppendWavSilence(wav, slot.silenceBefore) &&
           AppendWavFrames(wav, slot.samples, static_cast<std::uint64_t>(slot.frames));
}

// Writes every block in the ring; false once the file takes no more.
bool DrainRing(WriterJob& job) {
    for (std::uint64_t r = ringRead.load(); r < ringWritten.load(); ++r) {
        const RingSlot& slot = ringSlots[r % kRecordingRingBlocks];
        const bool ok = slot.session != job.session || WriteSlot(job.wav, slot);
        ringRead.store(r + 1);
        if (!ok) return false;
    }
    return true;
}

void WriterMain(std::shared_ptr<WriterJob> job) {
    auto headerAt = Clock::now();
    for (;;) {
        const bool stopping = writerStop.load();
        if (!DrainRing(*job)) break;
        if (stopping) {
            AppendWavSilence(job->wav, pendingSilence.exchange(0));
            break;
        }
        if (Clock::now() - headerAt >= kHeaderRefreshInterval) {
            if (!UpdateWavHeader(job->wav)) break;
            headerAt = Clock::now();
        }
        std::this_thread::sleep_for(kWriterPollInterval);
    }
    job->closed = CloseWav(job->wav);
    if (!job->wav.error.empty()) {
        writerEnd.store(RecordingEnd::WriteFailed);
    } else if (job->wav.full) {
        writerEnd.store(RecordingEnd::FileFull);
    }
    writerEnded.store(true);
}

bool WaitForWriter(std::chrono::milliseconds patience) {
    const auto until = Clock::now() + patience;
    while (!writerEnded.load()) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

bool StartRecording(const std::string& utf8Path, std::string& error,
                    const RecordingOptions& options) {
    if (currentJob) {
        error = "a recording is already running";
        return false;
    }
    if (!writerEnded.load()) {  // one left running on a disk that did not answer
        error = "the last recording is still being written";
        return false;
    }
    auto job = std::make_shared<WriterJob>();
    job->wav.maxDataBytes = options.maxDataBytes;
    if (!OpenWav(job->wav, utf8Path, WavFormat{kAudioSampleRate, 2}, options.replaceReadOnly)) {
        error = job->wav.error;
        return false;
    }
    if (++lastSession == 0) lastSession = 1;
    job->session = lastSession;
    // No writer runs, so this thread may stand in for it: what an earlier
    // recording left in the ring is skipped.
    ringRead.store(ringWritten.load());
    pendingSilence.store(0);
    sessionFrames.store(0);
    droppedFrames.store(0);
    gapFrames.store(0);
    writerStop.store(false);
    writerEnded.store(false);
    writerEnd.store(RecordingEnd::None);
    sessionStart.store(Clock::now().time_since_epoch().count());
    try {
        writerThread = std::thread(WriterMain, job);
    } catch (const std::system_error& e) {
        CloseWav(job->wav);
        writerEnded.store(true);
        error = e.what();
        return false;
    }
    currentJob = job;
    activeSession.store(job->session);
    return true;
}

RecordingResult StopRecording(std::chrono::milliseconds patience) {
    RecordingResult result;
    if (!currentJob) return result;
    activeSession.store(0);
    writerStop.store(true);
    const std::shared_ptr<WriterJob> job = std::move(currentJob);
    currentJob.reset();
    result.path = job->wav.path;
    result.progress = CurrentRecordingProgress();
    if (WaitForWriter(patience)) {
        writerThread.join();
        result.end = writerEnd.load();
        result.framesInFile = WavFrames(job->wav);
        result.ok = job->closed;
        result.error = job->wav.error;
    } else {
        // The file keeps the header of its last refresh; the writer finishes
        // it if the disk ever answers.
        writerThread.detach();
        result.ok = false;
        result.end = RecordingEnd::WriteFailed;
        result.error = "the disk does not answer";
    }
    return result;
}

bool RecordingActive() { return currentJob != nullptr; }

bool RecordingWriterRunning() { return !writerEnded.load(); }

RecordingProgress CurrentRecordingProgress() {
    RecordingProgress p;
    p.active = activeSession.load() != 0;
    p.frames = sessionFrames.load();
    p.droppedFrames = droppedFrames.load();
    p.gapFrames = gapFrames.load();
    return p;
}

RecordingEnd RecordingEndedBySelf() {
    return currentJob && writerEnded.load() ? writerEnd.load() : RecordingEnd::None;
}

void RecordHandedBlock(const std::int16_t* frames, int frameCount) {
    const std::uint32_t session = activeSession.load();
    if (session == 0 || frameCount <= 0) return;
    for (int done = 0; done < frameCount;) {
        const int n = std::min(frameCount - done, kAudioBlockFrames);
        const auto count = static_cast<std::uint64_t>(n);
        sessionFrames.fetch_add(count);
        const std::uint64_t w = ringWritten.load();
        if (w - ringRead.load() >= kRecordingRingBlocks) {
            // The writer has fallen behind: the sound plays on, and the file
            // gets silence of the same length here.
            droppedFrames.fetch_add(count);
            pendingSilence.fetch_add(count);
        } else {
            RingSlot& slot = ringSlots[w % kRecordingRingBlocks];
            slot.session = session;
            slot.frames = n;
            std::memcpy(slot.samples, frames + 2 * done, sizeof(std::int16_t) * 2 * std::size_t(n));
            slot.silenceBefore = pendingSilence.exchange(0);
            ringWritten.store(w + 1);
        }
        done += n;
    }
}

void RecordDeviceLost() {
    if (deviceGapOpen) return;  // still the same stretch without a device
    deviceLostAt = Clock::now();
    deviceGapOpen = true;
}

void RecordDeviceBack() {
    if (!deviceGapOpen) return;
    deviceGapOpen = false;
    if (activeSession.load() == 0) return;
    const Clock::time_point started{Clock::duration{sessionStart.load()}};
    const auto gap = Clock::now() - std::max(deviceLostAt, started);
    const auto frames = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(gap).count() * kAudioSampleRate /
        1000000);
    gapFrames.fetch_add(frames);
    sessionFrames.fetch_add(frames);
    pendingSilence.fetch_add(frames);
}

void ResetRecording() {
    StopRecording();
    ringRead.store(ringWritten.load());
    pendingSilence.store(0);
    sessionFrames.store(0);
    droppedFrames.store(0);
    gapFrames.store(0);
    deviceGapOpen = false;
}
