// The stream's clock and waits on a real device: the steady clock, a sleep
// that a stop cuts short, and plain sleeps.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/wave_out.h"

namespace plat {
namespace {

std::mutex sleeperLock;
std::condition_variable sleeperWake;

}  // namespace

std::uint64_t WaveClockMs() {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

void WaveSleepUntil(std::uint64_t untilMs, const std::function<bool()>& stop) {
    const auto until = std::chrono::steady_clock::time_point(std::chrono::milliseconds(untilMs));
    std::unique_lock lock(sleeperLock);
    sleeperWake.wait_until(lock, until, stop);
}

void WaveWakeSleeper() {
    // Taken once, so that a sleeper that has just found stop() false is
    // already waiting when it is woken.
    { std::lock_guard guard(sleeperLock); }
    sleeperWake.notify_all();
}

void WaveAwaitStream(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

}  // namespace plat
