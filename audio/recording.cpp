#include "audio/recording.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "audio/state.h"
#include "platform/wave_out.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kWriterPollInterval{10};
// The header is brought up to date this often, so a file cut short by a crash
// or a pulled disk still says how much sound it holds.
constexpr std::chrono::milliseconds kHeaderRefreshInterval{1000};

RecordingState& rec = audioState.recording;

// A stretch without a device is written a little behind the clock while it
// lasts, so that the moment a device returns is never passed already.
constexpr std::int64_t kGapLagMs = 250;

std::int64_t StreamClockMs() { return std::int64_t(plat::WaveClockMs()); }

// Silence for the stretch without a device that began at startMs, up to
// untilMs, as far as it is not in the file yet and falls in the recording.
bool FillGap(WriterJob& job, std::int64_t startMs, std::int64_t untilMs) {
    std::int64_t from = std::max(startMs, rec.sessionStartMs.load());
    if (job.filledGapStartMs == startMs) from = std::max(from, job.filledUntilMs);
    if (untilMs <= from) return true;
    job.filledGapStartMs = startMs;
    job.filledUntilMs = untilMs;
    const auto frames = std::uint64_t(untilMs - from) * (kAudioSampleRate / 1000);
    rec.gapFrames.fetch_add(frames);
    rec.sessionFrames.fetch_add(frames);
    if (job.beforeWrite != nullptr) job.beforeWrite();
    return AppendWavSilence(job.wav, frames);
}

bool WriteSlot(WriterJob& job, const RingSlot& slot) {
    if (job.beforeWrite != nullptr) job.beforeWrite();
    return (slot.gapEndMs < 0 || FillGap(job, slot.gapStartMs, slot.gapEndMs)) &&
           AppendWavSilence(job.wav, slot.silenceBefore) &&
           AppendWavFrames(job.wav, slot.samples, static_cast<std::uint64_t>(slot.frames));
}

// Writes every block in the ring; false once the file takes no more.
bool DrainRing(WriterJob& job) {
    for (std::uint64_t r = rec.ringRead.load(); r < rec.ringWritten.load(); ++r) {
        const RingSlot& slot = rec.ringSlots[r % kRecordingRingBlocks];
        const bool ok = slot.session != job.session || WriteSlot(job, slot);
        rec.ringRead.store(r + 1);
        if (!ok) return false;
    }
    return true;
}

void WriterMain(std::shared_ptr<WriterJob> job) {
    auto headerAt = Clock::now();
    for (;;) {
        const bool stopping = rec.writerStop.load();
        if (!DrainRing(*job)) break;
        // The clock first: a device that returns after this look has not
        // returned before the time read.
        const std::int64_t now = StreamClockMs();
        const std::int64_t gap = rec.gapStartMs.load();
        if (stopping) {
            if (gap >= 0) FillGap(*job, gap, rec.stopAtMs.load());
            AppendWavSilence(job->wav, rec.pendingSilence.exchange(0));
            break;
        }
        if (gap >= 0 && !FillGap(*job, gap, now - kGapLagMs)) break;
        if (Clock::now() - headerAt >= kHeaderRefreshInterval) {
            if (!UpdateWavHeader(job->wav)) break;
            headerAt = Clock::now();
        }
        std::this_thread::sleep_for(kWriterPollInterval);
    }
    job->closed = CloseWav(job->wav);
    if (!job->wav.error.empty()) {
        rec.writerEnd.store(RecordingEnd::WriteFailed);
    } else if (job->wav.full) {
        rec.writerEnd.store(RecordingEnd::FileFull);
    }
    rec.writerEnded.store(true);
}

bool WaitForWriter(std::chrono::milliseconds patience) {
    const auto until = Clock::now() + patience;
    while (!rec.writerEnded.load()) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

bool StartRecording(const std::string& utf8Path, std::string& error,
                    const RecordingOptions& options) {
    if (rec.currentJob) {
        error = "a recording is already running";
        return false;
    }
    if (!rec.writerEnded.load()) {  // one left running on a disk that did not answer
        error = "the last recording is still being written";
        return false;
    }
    auto job = std::make_shared<WriterJob>();
    job->wav.maxDataBytes = options.maxDataBytes;
    job->beforeWrite = options.beforeWrite;
    if (!OpenWav(job->wav, utf8Path, WavFormat{kAudioSampleRate, 2}, options.replaceReadOnly)) {
        error = job->wav.error;
        return false;
    }
    if (++rec.lastSession == 0) rec.lastSession = 1;
    job->session = rec.lastSession;
    // No writer runs, so this thread may stand in for it: what an earlier
    // recording left in the ring is skipped.
    rec.ringRead.store(rec.ringWritten.load());
    rec.pendingSilence.store(0);
    rec.sessionFrames.store(0);
    rec.droppedFrames.store(0);
    rec.gapFrames.store(0);
    rec.writerStop.store(false);
    rec.writerEnded.store(false);
    rec.writerEnd.store(RecordingEnd::None);
    rec.sessionStartMs.store(StreamClockMs());
    rec.stopAtMs.store(-1);
    try {
        rec.writerThread = std::thread(WriterMain, job);
    } catch (const std::system_error& e) {
        CloseWav(job->wav);
        rec.writerEnded.store(true);
        error = e.what();
        return false;
    }
    rec.currentJob = job;
    rec.activeSession.store(job->session);
    return true;
}

RecordingResult StopRecording(std::chrono::milliseconds patience) {
    RecordingResult result;
    if (!rec.currentJob) return result;
    rec.stopAtMs.store(StreamClockMs());
    rec.activeSession.store(0);
    rec.writerStop.store(true);
    const std::shared_ptr<WriterJob> job = std::move(rec.currentJob);
    rec.currentJob.reset();
    result.path = job->wav.path;
    result.progress = CurrentRecordingProgress();
    if (WaitForWriter(patience)) {
        rec.writerThread.join();
        // With what the writer placed last: the silence of a stretch without a device.
        result.progress = CurrentRecordingProgress();
        result.end = rec.writerEnd.load();
        result.framesInFile = WavFrames(job->wav);
        result.ok = job->closed;
        result.error = job->wav.error;
    } else {
        // The file keeps the header of its last refresh; the writer finishes
        // it if the disk ever answers.
        rec.writerThread.detach();
        result.ok = false;
        result.end = RecordingEnd::DiskNotAnswering;
        result.error = "the disk does not answer";
    }
    return result;
}

bool RecordingActive() { return rec.currentJob != nullptr; }

bool RecordingWriterRunning() { return !rec.writerEnded.load(); }

RecordingProgress CurrentRecordingProgress() {
    RecordingProgress p;
    p.active = rec.activeSession.load() != 0;
    p.frames = rec.sessionFrames.load();
    p.droppedFrames = rec.droppedFrames.load();
    p.gapFrames = rec.gapFrames.load();
    return p;
}

RecordingEnd RecordingEndedBySelf() {
    return rec.currentJob && rec.writerEnded.load() ? rec.writerEnd.load() : RecordingEnd::None;
}

void RecordHandedBlock(const std::int16_t* frames, int frameCount) {
    const std::uint32_t session = rec.activeSession.load();
    if (session == 0 || frameCount <= 0) return;
    for (int done = 0; done < frameCount;) {
        const int n = std::min(frameCount - done, kAudioBlockFrames);
        const auto count = static_cast<std::uint64_t>(n);
        rec.sessionFrames.fetch_add(count);
        const std::uint64_t w = rec.ringWritten.load();
        if (w - rec.ringRead.load() >= kRecordingRingBlocks) {
            // The writer has fallen behind: the sound plays on, and the file
            // gets silence of the same length here.
            rec.droppedFrames.fetch_add(count);
            rec.pendingSilence.fetch_add(count);
        } else {
            RingSlot& slot = rec.ringSlots[w % kRecordingRingBlocks];
            slot.session = session;
            slot.frames = n;
            std::memcpy(slot.samples, frames + 2 * done, sizeof(std::int16_t) * 2 * std::size_t(n));
            slot.silenceBefore = rec.pendingSilence.exchange(0);
            slot.gapStartMs = rec.endedGapStartMs;
            slot.gapEndMs = rec.endedGapEndMs;
            rec.endedGapStartMs = rec.endedGapEndMs = -1;
            rec.ringWritten.store(w + 1);
        }
        done += n;
    }
}

void RecordDeviceLost() {
    if (rec.gapStartMs.load() >= 0) return;  // still the same stretch without a device
    rec.gapStartMs.store(StreamClockMs());
}

void RecordDeviceBack() {
    const std::int64_t start = rec.gapStartMs.load();
    if (start < 0) return;
    // The next block handed over carries the stretch, so the writer puts its
    // silence in front of that block.
    rec.endedGapStartMs = start;
    rec.endedGapEndMs = StreamClockMs();
    rec.gapStartMs.store(-1);
}

void ResetRecording() {
    StopRecording();
    rec.ringRead.store(rec.ringWritten.load());
    rec.pendingSilence.store(0);
    rec.sessionFrames.store(0);
    rec.droppedFrames.store(0);
    rec.gapFrames.store(0);
    rec.gapStartMs.store(-1);
    rec.endedGapStartMs = rec.endedGapEndMs = -1;
}
