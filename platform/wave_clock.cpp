// The stream's clock and pauses on a real device: the steady clock and sleeps.
#include <thread>

#include "platform/wave_out.h"

namespace plat {

std::uint64_t WaveClockMs() {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

void WavePause(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

void WaveAwaitStream(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

}  // namespace plat
