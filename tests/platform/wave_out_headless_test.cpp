/*
 * Tests the wave-out calls against a simulated device whose playback moves on when a test calls
 * va::TakeFrames, so results can be compared sample by sample. A buffer is prepared, written,
 * handed back by playing or by a reset, then unprepared before the device closes. The va::
 * functions act on state shared by the whole process: they inject stalls, refusals and device
 * loss, and record what was played. Since that state outlives a test, each one starts from
 * va::Reset.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/headless/virtual_audio.h"
#include "platform/wave_out.h"
#include "tests/wait_for.h"

namespace {

namespace va = plat::virtual_audio;
using plat::WaveResult;

// Holds stereo frames as interleaved samples that count up from value, so a captured sample tells
// its buffer and position: Block(3, 100) holds 100 to 105, and its frame 1 is 102, 103. The header
// points into samples, so that vector must not be resized afterwards.
struct Block {
    std::vector<std::int16_t> samples;
    plat::WaveBuffer header;
    Block(int frames, std::int16_t value) : samples(2 * frames) {
        for (int i = 0; i < 2 * frames; ++i) samples[i] = static_cast<std::int16_t>(value + i);
        header.data = samples.data();
        header.frames = frames;
    }
};

class VirtualWaveOutTest : public ::testing::Test {
protected:
    // The reset comes first because an earlier test's device state would otherwise decide whether
    // the open succeeds. A failed assertion here keeps the test body from running.
    void SetUp() override {
        va::Reset();
        ASSERT_EQ(plat::WaveOpen(&device, plat::WaveFormat{}), WaveResult::Ok);
    }
    // Runs even when an assertion ended the body early, so injected faults do not reach the next
    // test.
    void TearDown() override { va::Reset(); }
    plat::WaveDevice device = nullptr;
};

TEST_F(VirtualWaveOutTest, PlaysBuffersInWriteOrderAcrossTakes) {
    Block a(3, 100), b(2, 200);
    ASSERT_EQ(plat::WavePrepare(device, &a.header), WaveResult::Ok);
    ASSERT_EQ(plat::WavePrepare(device, &b.header), WaveResult::Ok);
    ASSERT_EQ(plat::WaveWrite(device, &b.header), WaveResult::Ok);
    ASSERT_EQ(plat::WaveWrite(device, &a.header), WaveResult::Ok);

    EXPECT_EQ(va::TakeFrames(3), 3);  // b whole, then a's first frame
    EXPECT_TRUE(b.header.done.load());
    EXPECT_FALSE(a.header.done.load());
    // The return value counts only frames that came from buffers. The two missing frames are
    // captured as four zero samples and make up a single underrun.
    EXPECT_EQ(va::TakeFrames(4), 2);  // the rest of a, then silence
    EXPECT_TRUE(a.header.done.load());
    EXPECT_EQ(plat::WaveUnderrunCount(device), 1u);

    const std::vector<std::int16_t> expected{200, 201, 202, 203, 100, 101,  // b, a's frame 0
                                             102, 103, 104, 105, 0,   0, 0, 0};
    EXPECT_EQ(va::Capture(), expected);
}

TEST_F(VirtualWaveOutTest, ResetHandsBackEveryQueuedBuffer) {
    Block a(4, 1), b(4, 2);
    plat::WavePrepare(device, &a.header);
    plat::WavePrepare(device, &b.header);
    plat::WaveWrite(device, &a.header);
    plat::WaveWrite(device, &b.header);
    // Leaves a partly played, so the reset has to hand back both a started and an untouched
    // buffer.
    va::TakeFrames(1);
    ASSERT_EQ(plat::WaveReset(device), WaveResult::Ok);
    EXPECT_TRUE(a.header.done.load());
    EXPECT_TRUE(b.header.done.load());
    EXPECT_EQ(va::QueuedBuffers(), 0);

    // A rewritten buffer plays from its start again.
    plat::WaveWrite(device, &a.header);
    EXPECT_FALSE(a.header.done.load());
    // Drops the frame taken before the reset. The capture then shows where the replay began: 1, 2
    // is frame 0, while a kept position would give 3, 4.
    va::ClearCapture();
    va::TakeFrames(1);
    EXPECT_EQ(va::Capture(), (std::vector<std::int16_t>{1, 2}));
}

TEST_F(VirtualWaveOutTest, RefusesCallsThatDoNotFitTheBufferState) {
    Block a(2, 0);
    EXPECT_EQ(plat::WaveWrite(device, &a.header), WaveResult::Error) << "not prepared";
    plat::WavePrepare(device, &a.header);
    plat::WaveWrite(device, &a.header);
    EXPECT_EQ(plat::WaveWrite(device, &a.header), WaveResult::Error) << "still queued";
    EXPECT_EQ(plat::WaveUnprepare(device, &a.header), WaveResult::Error) << "still queued";
    EXPECT_EQ(plat::WaveClose(device), WaveResult::Error) << "still queued";
    // Takes the buffer out of the queue, which is what lets the unprepare and close refused above
    // succeed now.
    plat::WaveReset(device);
    EXPECT_EQ(plat::WaveUnprepare(device, &a.header), WaveResult::Ok);
    EXPECT_EQ(plat::WaveClose(device), WaveResult::Ok);
    EXPECT_FALSE(va::IsOpen());
}

// Does without the fixture, whose SetUp would already have opened the device.
TEST(VirtualWaveOut, OpenFailsWhenToldOrForAnotherSampleFormat) {
    va::Reset();
    plat::WaveDevice device = nullptr;
    EXPECT_EQ(plat::WaveOpen(&device, plat::WaveFormat{48000, 2, 8}), WaveResult::BadFormat);
    va::SetOpenFails(true);
    EXPECT_EQ(plat::WaveOpen(&device, plat::WaveFormat{}), WaveResult::NoDevice);
    EXPECT_EQ(device, nullptr);
    EXPECT_FALSE(va::IsOpen());
    va::Reset();
}

// Waits (up to ten seconds) until n device calls are blocked in a stall.
bool WaitForBlockedCalls(int n) {
    return test_wait::WaitFor([n] { return va::BlockedCalls() == n; });
}

TEST_F(VirtualWaveOutTest, StalledDeviceBlocksEveryCallUntilReleasedOrReset) {
    Block a(2, 10);
    // Prepared before the stall begins, so that the write is the call that blocks.
    plat::WavePrepare(device, &a.header);
    va::SetStalled(true);

    // Released: the blocked write goes through; nothing played meanwhile.
    WaveResult written = WaveResult::Error;
    // The result starts as Error so that Ok can only come from the call; it is read after the
    // join, which makes the thread's write visible.
    std::thread writer([&] { written = plat::WaveWrite(device, &a.header); });
    ASSERT_TRUE(WaitForBlockedCalls(1));
    EXPECT_EQ(va::TakeFrames(2), 0);
    va::SetStalled(false);
    writer.join();
    EXPECT_EQ(written, WaveResult::Ok);
    EXPECT_EQ(va::TakeFrames(2), 2);

    // Reset while blocked: the call gives up, and so does an open.
    va::SetStalled(true);
    WaveResult closed = WaveResult::Ok;
    WaveResult opened = WaveResult::Ok;
    std::thread closer([&] { closed = plat::WaveClose(device); });
    std::thread opener([&] {
        plat::WaveDevice other = nullptr;
        opened = plat::WaveOpen(&other, plat::WaveFormat{});
    });
    // Both calls must be inside the stall before the reset, since one arriving later would not be
    // a blocked call giving up.
    ASSERT_TRUE(WaitForBlockedCalls(2));
    va::Reset();
    closer.join();
    opener.join();
    EXPECT_EQ(closed, WaveResult::Error);
    EXPECT_EQ(opened, WaveResult::NoDevice);
    EXPECT_EQ(va::BlockedCalls(), 0);
}

TEST_F(VirtualWaveOutTest, RefusedWritesQueueNothingUntilLifted) {
    Block a(2, 10);
    plat::WavePrepare(device, &a.header);
    va::SetWritesRefused(true);
    EXPECT_EQ(plat::WaveWrite(device, &a.header), WaveResult::Error);
    EXPECT_EQ(va::QueuedBuffers(), 0);
    EXPECT_FALSE(plat::WaveDeviceLost(device));
    va::SetWritesRefused(false);
    EXPECT_EQ(plat::WaveWrite(device, &a.header), WaveResult::Ok);
    // A timeout of 0 checks the queue without waiting.
    EXPECT_TRUE(va::WaitForQueued(1, 0));
}

TEST_F(VirtualWaveOutTest, LostDeviceStopsPlayingAndAFreshOneOpensOnceItIsBack) {
    Block a(2, 10), b(2, 20);
    plat::WavePrepare(device, &a.header);
    plat::WavePrepare(device, &b.header);
    plat::WaveWrite(device, &a.header);
    EXPECT_FALSE(plat::WaveDeviceLost(device));

    va::SetDevicePresent(false);
    EXPECT_TRUE(plat::WaveDeviceLost(device));
    EXPECT_EQ(va::TakeFrames(2), 0);
    EXPECT_EQ(plat::WaveWrite(device, &b.header), WaveResult::NoDevice);
    EXPECT_FALSE(a.header.done.load()) << "a lost device keeps its queue until reset";
    // The lost device still shuts down in order; a new one cannot be opened yet.
    EXPECT_EQ(plat::WaveReset(device), WaveResult::Ok);
    EXPECT_TRUE(a.header.done.load());
    EXPECT_EQ(plat::WaveUnprepare(device, &a.header), WaveResult::Ok);
    EXPECT_EQ(plat::WaveClose(device), WaveResult::Ok);
    EXPECT_EQ(plat::WaveOpen(&device, plat::WaveFormat{}), WaveResult::NoDevice);

    va::SetDevicePresent(true);
    ASSERT_EQ(plat::WaveOpen(&device, plat::WaveFormat{}), WaveResult::Ok);
    EXPECT_FALSE(plat::WaveDeviceLost(device));
    // This buffer was last prepared for the device that has since been closed.
    plat::WavePrepare(device, &b.header);
    EXPECT_EQ(plat::WaveWrite(device, &b.header), WaveResult::Ok);
    EXPECT_EQ(va::TakeFrames(2), 2);
}

TEST_F(VirtualWaveOutTest, WaitForQueuedReturnsOnceAnotherThreadHasWritten) {
    Block a(2, 10);
    plat::WavePrepare(device, &a.header);
    EXPECT_FALSE(va::WaitForQueued(1, 0));
    std::thread writer([&] {
        // Gives the main thread time to start waiting first; the expected result is the same if it
        // does not.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        plat::WaveWrite(device, &a.header);
    });
    EXPECT_TRUE(va::WaitForQueued(1, 10000));
    writer.join();
    // Two frames come from the buffer and the third finds the queue empty, hence one underrun.
    va::TakeFrames(3);
    EXPECT_EQ(va::Underruns(), 1u);
}

}  // namespace
