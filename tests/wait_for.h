// Waiting in a test for another thread (the audio thread, a device's playback)
// to reach a state: polls the condition until it holds or the time is up.
#pragma once

#include <chrono>
#include <thread>

namespace test_wait {

// Whether pred() held within timeout. Polls every 200 microseconds, so a
// condition that holds only briefly is still likely to be seen.
template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace test_wait
