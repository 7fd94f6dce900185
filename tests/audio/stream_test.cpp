#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/stream.h"
#include "platform/headless/virtual_audio.h"

namespace {

using plat::virtual_audio::Event;
using plat::virtual_audio::Op;
namespace va = plat::virtual_audio;

// With no sources and both ears at 0.5 every mixed sample is this level.
constexpr std::int16_t kEarLevel = 23023;

template <typename Pred>
bool WaitFor(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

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
        audioSnapshot.earLeft = 0.5;
        audioSnapshot.earRight = 0.5;
    }
    void TearDown() override {
        StopAudio(thread);
        va::Reset();
        ResetAudioState();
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
        // The first block ramps up from silence to the ear level.
        if (b == 0) {
            EXPECT_LT(written.first, kEarLevel / 100);
        } else {
            EXPECT_EQ(written.first, kEarLevel);
        }
        EXPECT_EQ(written.last, kEarLevel);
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

    // Everything played at once: one pass finds all four done and refills them
    // by header, not in the order they were queued (1, 2, 3, 0).
    mark = va::Events().size();
    EXPECT_EQ(va::TakeFrames(4 * kAudioBlockFrames), 4 * kAudioBlockFrames);
    ASSERT_TRUE(WaitFor([] { return va::QueuedBuffers() == 4; }));
    EXPECT_EQ(Writes(va::Events(), mark), (std::vector{Header(0), Header(1), Header(2), Header(3)}));

    // The device played what was mixed, with no gap: after the first block's
    // ramp from silence, the ear level throughout.
    std::vector<std::int16_t> capture = va::Capture();
    ASSERT_EQ(capture.size(), 10u * kAudioBlockFrames);
    EXPECT_EQ(capture[2 * kAudioBlockFrames - 1], kEarLevel);
    capture.erase(capture.begin(), capture.begin() + 2 * kAudioBlockFrames);
    EXPECT_EQ(capture, std::vector<std::int16_t>(8 * kAudioBlockFrames, kEarLevel));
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

TEST_F(AudioStreamTest, FailedOpenStoresNotReadyAndEndsAtOnce) {
    va::SetOpenFails(true);
    audioReady.store(true);
    audioRunning.store(true);
    EXPECT_EQ(AudioThreadMain(), plat::WaveResult::NoDevice);
    EXPECT_FALSE(audioReady.load());
    EXPECT_TRUE(va::Events().empty());

    // The same through the start and stop steps: the join returns.
    StartAudio(thread);
    StopAudio(thread);
    EXPECT_FALSE(audioReady.load());
    EXPECT_FALSE(thread.joinable());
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
