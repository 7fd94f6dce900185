// The audio thread allocates nothing once the stream runs: every allocation of
// the whole test program goes through the counting operator new below, which
// counts only on the thread that has asked for it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/stream.h"
#include "platform/headless/virtual_audio.h"

namespace {

thread_local bool countOnThisThread = false;
std::atomic<long> countedAllocations{0};

}  // namespace

// The replacement pairs malloc with free, which GCC cannot see through once it
// has inlined the callers' new and delete.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (countOnThisThread) countedAllocations.fetch_add(1);
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace va = plat::virtual_audio;

// A thousand blocks streamed while the scene changes under the mixer as it does
// in use: sources added and deleted up to the limit (each change restarting the
// oscillators with a cross-fade), gains moving, mute and volume changing, the
// way of hearing switched, and as many distinct tones heard in Waves, each
// coming and going with its frequency.
TEST(AudioThreadAllocation, NoneOnceTheStreamRuns) {
    va::Reset();
    ResetMixer();
    int writes = 0;
    va::SetObserver([&](va::Op op, const plat::WaveBuffer*) {
        // On the audio thread: from the end of priming to the start of shutdown.
        if (op == va::Op::Write && ++writes == kAudioBufferCount) countOnThisThread = true;
        if (op == va::Op::Reset) countOnThisThread = false;
    });
    std::thread thread;
    StartAudio(thread);
    ASSERT_TRUE(va::WaitForQueued(kAudioBufferCount, 10000));

    std::mt19937 rng(3);
    std::uniform_int_distribution<int> count(0, kMaxSources);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int block = 0; block < 1000; ++block) {
        if (block % 50 == 0) {
            std::lock_guard guard(audioLock);
            const int n = block == 500 ? kMaxSources : count(rng);
            audioSnapshot.sources.assign(n, SoundSource{10, 10, 100 + 1400 * unit(rng), 0.5, 0, 0});
            audioSnapshot.gains.assign(n, SourceGain{0.3 / (n + 1), 0.2 / (n + 1)});
            audioSnapshot.hearing = (block / 100) % 2 ? Hearing::Paths : Hearing::Waves;
            audioSnapshot.tones.clear();
            const double lowest = 60 + 100 * unit(rng);
            for (int j = 0; j < n; ++j)
                audioSnapshot.tones.push_back({lowest + 1400.0 * j / n, 0.3 / (n + 1), 0.1 / (n + 1),
                                               -0.2 / (n + 1), 0.2 / (n + 1)});
        } else if (block % 7 == 0) {
            std::lock_guard guard(audioLock);
            for (SourceGain& g : audioSnapshot.gains) g.left *= 0.97;
            audioSnapshot.earLeft = unit(rng) - 0.5;
        }
        if (block % 30 == 0) muted.store(!muted.load());
        if (block % 11 == 0) volume.store(unit(rng));
        va::TakeFrames(kAudioBlockFrames);
        ASSERT_TRUE(va::WaitForQueued(kAudioBufferCount, 10000)) << block;
    }
    StopAudio(thread);
    va::Reset();
    muted.store(false);
    volume.store(0.92);
    {
        std::lock_guard guard(audioLock);
        audioSnapshot = AudioSnapshot{};
    }
    EXPECT_EQ(countedAllocations.load(), 0);
}

}  // namespace
