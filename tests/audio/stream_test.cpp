#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/state.h"
#include "audio/stream.h"
#include "platform/headless/virtual_audio.h"
#include "tests/wait_for.h"

namespace {

using plat::virtual_audio::Event;
using plat::virtual_audio::Op;
namespace va = plat::virtual_audio;

using test_wait::WaitFor;

std::vector<const plat::WaveBuffer*> Writes(const std::vector<Event>& events, std::size_t from = 0) {
    std::vector<const plat::WaveBuffer*> out;
    for (std::size_t i = from; i < events.size(); ++i) {
        if (events[i].op == Op::Write) out.push_back(events[i].buffer);
    }
    return out;
}

const plat::WaveBuffer* Header(int b) { return &waveHeaders[b]; }

class AudioStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        va::Reset();
        ResetAudioState();
        volume.store(1.0);
        std::lock_guard guard(audioLock);
        audioSnapshot.sources = {SoundSource{10, 10, 440, 0.8, 0, 0}};
        audioSnapshot.gains = {{0.5, 0.3}};
        audioSnapshot.earLeft = 0.1;
        audioSnapshot.earRight = -0.1;
    }
    void TearDown() override {
        StopAudio(thread);
        va::Reset();  // a call hung in a stall returns now
        ASSERT_TRUE(WaitForAudioThreadEnd(std::chrono::seconds(10)));
        ResetAudioState();
    }
    // The first `blocks` blocks the mixer makes of the test's snapshot from its
    // start state, the first faded in: what the device plays, in order, when
    // the stream loses nothing. Only once the thread has stopped.
    static std::vector<std::int16_t> MixedFromStart(int blocks) {
        ResetMixer();
        std::vector<std::int16_t> out(2 * static_cast<std::size_t>(blocks) * kAudioBlockFrames);
        for (int b = 0; b < blocks; ++b) {
            MixBlock(out.data() + 2 * static_cast<std::size_t>(b) * kAudioBlockFrames,
                     kAudioBlockFrames, kAudioSampleRate);
        }
        if (blocks > 0) FadeBlock(out.data(), kAudioBlockFrames, true);
        return out;
    }
    void StartAndWaitReady() {
        StartAudio(thread);
        ASSERT_TRUE(WaitFor([] { return audioReady.load(); }));
    }
    std::thread thread;
};

TEST_F(AudioStreamTest, PrimesFourMixedBuffersInOrderBeforeReportingReady) {
    struct Seen {
        Op op;
        bool ready;
        std::int16_t first, last;
    };
    std::mutex seenLock;
    std::vector<Seen> seen;
    va::SetObserver([&](Op op, const plat::WaveBuffer* b) {
        if (b == nullptr) return;
        std::lock_guard guard(seenLock);
        seen.push_back({op, audioReady.load(), b->data[0], b->data[2 * b->frames - 1]});
    });
    StartAndWaitReady();
    EXPECT_EQ(va::QueuedBuffers(), 4);
    StopAudio(thread);  // no observer calls after this; `seen` outlives them

    const std::vector<Event> events = va::Events();
    ASSERT_GE(events.size(), 9u);
    EXPECT_EQ(events[0].op, Op::Open);
    const std::vector<std::int16_t> mixed = MixedFromStart(kAudioBufferCount);
    std::lock_guard guard(seenLock);
    for (int b = 0; b < kAudioBufferCount; ++b) {
        EXPECT_EQ(events[1 + 2 * b].op, Op::Prepare);
        EXPECT_EQ(events[1 + 2 * b].buffer, Header(b));
        EXPECT_EQ(events[2 + 2 * b].op, Op::Write);
        EXPECT_EQ(events[2 + 2 * b].buffer, Header(b));
        EXPECT_EQ(Header(b)->frames, kAudioBlockFrames);
        // Zero when prepared, mixed by the time it is written, ready only after.
        const Seen& prepared = seen[2 * b];
        const Seen& written = seen[2 * b + 1];
        EXPECT_EQ(prepared.first, 0);
        const std::size_t first = 2 * static_cast<std::size_t>(b) * kAudioBlockFrames;
        EXPECT_EQ(written.first, mixed[first]);
        EXPECT_EQ(written.last, mixed[first + 2 * kAudioBlockFrames - 1]);
        EXPECT_NE(written.last, 0);
        EXPECT_FALSE(prepared.ready);
        EXPECT_FALSE(written.ready);
    }
}

TEST_F(AudioStreamTest, RefillsReturnedBuffersInHeaderOrder) {
    StartAndWaitReady();

    // One block played: header 0 comes back and is queued again behind 1, 2, 3.
    std::size_t mark = va::Events().size();
    EXPECT_EQ(va::TakeFrames(kAudioBlockFrames), kAudioBlockFrames);
    ASSERT_TRUE(WaitFor([] { return va::QueuedBuffers() == 4; }));
    EXPECT_EQ(Writes(va::Events(), mark), std::vector{Header(0)});

    // Everything played at once, in the order queued (1, 2, 3, 0). A pass
    // refills what it finds done by header, not by that order. The device marks
    // the four one after another, so a pass already under way may find only some
    // of them and the next pass the rest: each pass's writes are compared.
    struct Refill {
        const plat::WaveBuffer* header;
        std::uint64_t pass;
    };
    std::mutex refillLock;
    std::vector<Refill> refills;
    va::SetObserver([&](Op op, const plat::WaveBuffer* b) {
        if (op != Op::Write) return;
        std::lock_guard guard(refillLock);
        refills.push_back({b, audioStreamPasses.load()});
    });
    EXPECT_EQ(va::TakeFrames(4 * kAudioBlockFrames), 4 * kAudioBlockFrames);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard guard(refillLock);
        return refills.size() >= 4;
    }));
    ASSERT_TRUE(WaitFor([] { return va::QueuedBuffers() == 4; }));
    va::SetObserver(nullptr);
    {
        std::lock_guard guard(refillLock);
        ASSERT_EQ(refills.size(), 4u);
        std::vector<const plat::WaveBuffer*> written;
        for (std::size_t i = 0; i < refills.size(); ++i) {
            written.push_back(refills[i].header);
            if (i > 0 && refills[i].pass == refills[i - 1].pass) {
                EXPECT_GT(refills[i].header, refills[i - 1].header) << "one pass, header order";
            }
        }
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, (std::vector{Header(0), Header(1), Header(2), Header(3)}));
    }

    // The device played what was mixed, in order, with no gap.
    const std::vector<std::int16_t> capture = va::Capture();
    ASSERT_EQ(capture.size(), 10u * kAudioBlockFrames);
    StopAudio(thread);
    EXPECT_EQ(capture, MixedFromStart(5));
}

TEST_F(AudioStreamTest, StopResetsUnpreparesAllFourAndCloses) {
    StartAndWaitReady();
    va::TakeFrames(kAudioBlockFrames / 2);
    const std::size_t mark = va::Events().size();
    StopAudio(thread);

    EXPECT_FALSE(thread.joinable());
    EXPECT_FALSE(va::IsOpen());
    EXPECT_EQ(waveOutHandle, nullptr);
    const std::vector<Event> events = va::Events();
    ASSERT_EQ(events.size(), mark + 6);
    EXPECT_EQ(events[mark].op, Op::Reset);
    for (int b = 0; b < kAudioBufferCount; ++b) {
        EXPECT_EQ(events[mark + 1 + b].op, Op::Unprepare);
        EXPECT_EQ(events[mark + 1 + b].buffer, Header(b));
        EXPECT_TRUE(waveHeaders[b].done.load()) << "reset hands every buffer back";
    }
    EXPECT_EQ(events[mark + 5].op, Op::Close);
    EXPECT_TRUE(audioReady.load()) << "ready stays set after a successful start";
}

std::vector<Op> OpsSince(std::size_t mark) {
    std::vector<Op> ops;
    const std::vector<Event> events = va::Events();
    for (std::size_t i = mark; i < events.size(); ++i) ops.push_back(events[i].op);
    return ops;
}

const std::vector<Op> kPriming{Op::Open,  Op::Prepare, Op::Write, Op::Prepare, Op::Write,
                               Op::Prepare, Op::Write,  Op::Prepare, Op::Write};
const std::vector<Op> kShutdown{Op::Reset,     Op::Unprepare, Op::Unprepare,
                                Op::Unprepare, Op::Unprepare, Op::Close};

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Without a device the stream says so and tries the default one every second;
// once one opens it primes and plays. Stopping meanwhile does not wait out the
// retry interval.
TEST_F(AudioStreamTest, NoDeviceAtStartIsSaidAndRetriedUntilOneOpens) {
    va::SetOpenFails(true);
    audioReady.store(true);
    audioRunning.store(false);
    EXPECT_EQ(AudioThreadMain(), plat::WaveResult::NoDevice);  // already stopping: one try
    EXPECT_FALSE(audioReady.load());
    EXPECT_EQ(audioDeviceState.load(), AudioDeviceState::NoDevice);
    EXPECT_TRUE(va::Events().empty());

    StartAudio(thread);
    ASSERT_TRUE(WaitFor([] { return audioDeviceState.load() == AudioDeviceState::NoDevice; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(va::Events().empty());
    va::SetOpenFails(false);
    const auto appeared = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([] { return audioDeviceState.load() == AudioDeviceState::Playing; }));
    EXPECT_LT(SecondsSince(appeared), 2.0) << "tried again within about a second";
    EXPECT_TRUE(audioReady.load());
    EXPECT_EQ(OpsSince(0), kPriming);

    va::SetDevicePresent(false);
    ASSERT_TRUE(WaitFor([] { return audioDeviceState.load() == AudioDeviceState::NoDevice; }));
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(StopAudio(thread));
    EXPECT_LT(SecondsSince(stopping), 0.5);
}

// The device goes away mid-run and comes back: the stream closes it, says there
// is none, and on its return primes a fresh one and plays on where it was.
TEST_F(AudioStreamTest, LostDeviceIsClosedAndTheStreamResumesOnItsReturn) {
    StartAndWaitReady();
    va::TakeFrames(2 * kAudioBlockFrames);
    ASSERT_TRUE(va::WaitForQueued(kAudioBufferCount, 10000));

    std::size_t mark = va::Events().size();
    va::SetDevicePresent(false);
    ASSERT_TRUE(WaitFor([] { return audioDeviceState.load() == AudioDeviceState::NoDevice; }));
    EXPECT_FALSE(audioReady.load());
    ASSERT_TRUE(WaitFor([] { return !va::IsOpen(); }));
    EXPECT_EQ(OpsSince(mark), kShutdown);

    mark = va::Events().size();
    va::ClearCapture();
    va::SetDevicePresent(true);
    ASSERT_TRUE(WaitFor([] { return audioDeviceState.load() == AudioDeviceState::Playing; }));
    EXPECT_TRUE(audioReady.load());
    EXPECT_EQ(OpsSince(mark), kPriming);
    EXPECT_EQ(va::TakeFrames(2 * kAudioBlockFrames), 2 * kAudioBlockFrames);
    const std::vector<std::int16_t> capture = va::Capture();
    StopAudio(thread);

    // Two blocks of the one stream the mixer makes, neither restarted nor cut:
    // past the fade that starts every device, sample for sample.
    const std::vector<std::int16_t> mixed = MixedFromStart(24);
    const std::size_t fade = 2 * kStreamFadeFrames;
    bool found = false;
    for (std::size_t at = 2 * kAudioBlockFrames; at + capture.size() <= mixed.size() && !found;
         at += 2 * kAudioBlockFrames) {
        found = std::equal(capture.begin() + fade, capture.end(), mixed.begin() + at + fade);
    }
    EXPECT_TRUE(found);
}

// A device whose calls hang (a hung sound server, an open that never returns)
// cannot hold up stopping: it gives up after its patience and leaves the thread
// to the device; once the call returns, the thread finishes and ends.
TEST_F(AudioStreamTest, StopLeavesAThreadHungInItsDeviceWhichEndsOnceReleased) {
    for (bool whileOpening : {false, true}) {
        if (whileOpening) {
            va::SetStalled(true);
            StartAudio(thread);
            ASSERT_TRUE(WaitFor([] { return va::BlockedCalls() == 1; }));
        } else {
            StartAndWaitReady();
            va::SetStalled(true);
        }
        const auto stopping = std::chrono::steady_clock::now();
        EXPECT_FALSE(StopAudio(thread)) << whileOpening;
        const double waited = SecondsSince(stopping);
        EXPECT_GE(waited, 0.9 * kAudioStopPatience.count() / 1000.0) << whileOpening;
        EXPECT_LT(waited, 1.0) << whileOpening;
        EXPECT_FALSE(thread.joinable());
        EXPECT_EQ(va::BlockedCalls(), 1) << whileOpening;

        va::SetStalled(false);
        EXPECT_TRUE(WaitForAudioThreadEnd(std::chrono::seconds(10))) << whileOpening;
        EXPECT_FALSE(va::IsOpen()) << "the thread closed the device on its way out";
        va::Reset();
    }
}

// On the headless device's virtual time the thread moves only when let, and
// the retry interval, the stall notice and the stop's patience are measured on
// the stream's clock: the retry comes when that clock has moved on by the interval, not a
// millisecond before, and a stop gives up on a hung thread once that clock
// has moved on by the patience.
TEST_F(AudioStreamTest, RetryAndStopPatienceRunOnTheStreamClock) {
    auto ended = [] { return audioStreamEnded.load(); };
    va::SetVirtualTime(true);
    va::SetOpenFails(true);
    StartAudio(thread);
    ASSERT_TRUE(va::StepStream(2, ended));
    EXPECT_EQ(audioDeviceState.load(), AudioDeviceState::NoDevice);

    va::SetOpenFails(false);
    va::AdvanceClock(kDeviceRetryInterval.count() - 1);
    ASSERT_TRUE(va::StepStream(2, ended));
    EXPECT_EQ(audioDeviceState.load(), AudioDeviceState::NoDevice);
    EXPECT_TRUE(va::Events().empty());
    va::AdvanceClock(1);
    ASSERT_TRUE(va::StepStream(2, ended));
    EXPECT_EQ(audioDeviceState.load(), AudioDeviceState::Playing);
    EXPECT_EQ(OpsSince(0), kPriming);
    EXPECT_FALSE(AudioDeviceNotResponding());
    va::AdvanceClock(kDeviceStallNoticeMs);
    EXPECT_TRUE(AudioDeviceNotResponding()) << "a second on the stream's clock with no progress";

    // A returned buffer whose refill hangs in the write.
    va::TakeFrames(kAudioBlockFrames);
    va::SetStalled(true);
    ASSERT_TRUE(va::StepStream(2, ended));
    ASSERT_EQ(va::BlockedCalls(), 1);
    const std::uint64_t stopping = plat::WaveClockMs();
    EXPECT_FALSE(StopAudio(thread));
    EXPECT_EQ(plat::WaveClockMs() - stopping, std::uint64_t(kAudioStopPatience.count()))
        << "the patience passed on the stream's clock";
}

// Between the device's returns the thread sleeps: a device that takes nothing
// for a while sees only the few looks of the wait's timeout, where polling
// every millisecond made a pass each; a returned buffer is refilled at once.
TEST_F(AudioStreamTest, SleepsUntilTheDeviceHandsABufferBack) {
    StartAndWaitReady();
    const std::uint64_t from = audioStreamPasses.load();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double seconds = SecondsSince(start);
    const std::uint64_t passes = audioStreamPasses.load() - from;
    std::printf("%llu passes in %.3f s with nothing played\n",
                static_cast<unsigned long long>(passes), seconds);
    EXPECT_LE(passes, seconds * 1000 / kDeviceWaitTimeout.count() + 3);

    const std::size_t mark = va::Events().size();
    va::TakeFrames(kAudioBlockFrames);
    ASSERT_TRUE(va::WaitForQueued(kAudioBufferCount, 10000));
    EXPECT_EQ(Writes(va::Events(), mark), std::vector{Header(0)});
}

// A device that stays open but takes nothing (a hung sound server): after a
// second the device is said not to respond, which clears as soon as it takes
// audio again; left stalled, it is closed after five seconds and the default
// device opened afresh, as for a device that went away. The judgement reads
// only the time of the device's last progress, so it holds while the thread
// itself is stuck in a device call too.
TEST_F(AudioStreamTest, AStalledDeviceIsSaidNotToRespondAndThenRetried) {
    StartAndWaitReady();
    EXPECT_FALSE(AudioDeviceNotResponding());
    ASSERT_TRUE(WaitFor([] { return AudioDeviceNotResponding(); }));
    EXPECT_EQ(audioDeviceState.load(), AudioDeviceState::Playing);
    EXPECT_TRUE(va::IsOpen());
    va::TakeFrames(kAudioBlockFrames);
    ASSERT_TRUE(va::WaitForQueued(kAudioBufferCount, 10000));
    // The refill's write is seen before the thread has noted its progress.
    EXPECT_TRUE(WaitFor([] { return !AudioDeviceNotResponding(); })) << "it moved again";

    const std::size_t mark = va::Events().size();
    const auto stalled = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return OpsSince(mark).size() >= kShutdown.size(); }));
    const double retriedAfter = SecondsSince(stalled);
    EXPECT_GE(retriedAfter, 0.9 * kDeviceStallRetry.count() / 1000.0);
    EXPECT_LT(retriedAfter, kDeviceStallRetry.count() / 1000.0 + 2.0);
    ASSERT_TRUE(WaitFor([&] { return OpsSince(mark).size() >= kShutdown.size() + kPriming.size(); }));
    std::vector<Op> expected = kShutdown;
    expected.insert(expected.end(), kPriming.begin(), kPriming.end());
    EXPECT_EQ(OpsSince(mark), expected);
    ASSERT_TRUE(WaitFor([] { return audioDeviceState.load() == AudioDeviceState::Playing; }));
    EXPECT_FALSE(AudioDeviceNotResponding());

    // Every device call blocking: the thread cannot look, the notice comes all
    // the same, and stopping does not wait for the device.
    va::SetStalled(true);
    ASSERT_TRUE(WaitFor([] { return va::BlockedCalls() == 1; }));
    ASSERT_TRUE(WaitFor([] { return AudioDeviceNotResponding(); }));
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_FALSE(StopAudio(thread));
    EXPECT_LT(SecondsSince(stopping), 1.0);
}

TEST_F(AudioStreamTest, StopDuringOpeningStillPrimesThenShutsDown) {
    audioRunning.store(false);
    EXPECT_EQ(AudioThreadMain(), plat::WaveResult::Ok);
    EXPECT_TRUE(audioReady.load());
    std::vector<Op> ops;
    for (const Event& e : va::Events()) ops.push_back(e.op);
    const std::vector<Op> expected{Op::Open,    Op::Prepare,   Op::Write,     Op::Prepare,
                                   Op::Write,   Op::Prepare,   Op::Write,     Op::Prepare,
                                   Op::Write,   Op::Reset,     Op::Unprepare, Op::Unprepare,
                                   Op::Unprepare, Op::Unprepare, Op::Close};
    EXPECT_EQ(ops, expected);
}

}  // namespace
