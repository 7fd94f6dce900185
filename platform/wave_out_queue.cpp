/*
 * Keeps a first-in, first-out list of caller-owned buffers between the thread that writes them and
 * the playback side that drains them. A buffer is prepared once, then pushed, drained and handed
 * back, and may be pushed again without a new prepare. The links live inside the buffers, so
 * queuing allocates nothing, but a queued buffer must neither move nor be freed.
 */
#include "platform/wave_out_queue.h"

#include <algorithm>
#include <cstring>

namespace plat {

WaveResult WaveQueuePrepare(WaveBuffer* b) {
    if (b == nullptr || b->data == nullptr) return WaveResult::Error;
    b->prepared = true;
    return WaveResult::Ok;
}

WaveResult WaveQueueUnprepare(WaveQueue& q, WaveBuffer* b) {
    if (b == nullptr) return WaveResult::Error;
    {
        std::lock_guard guard(q.lock);
        if (b->queued) return WaveResult::Error;
    }
    b->prepared = false;
    return WaveResult::Ok;
}

WaveResult WaveQueuePush(WaveQueue& q, WaveBuffer* b) {
    // The prepared flag belongs to the caller's thread, so it is read before the lock is taken.
    if (b == nullptr || !b->prepared) return WaveResult::Error;
    std::lock_guard guard(q.lock);
    if (b->queued) return WaveResult::Error;
    b->done.store(false);
    b->queued = true;
    b->framesTaken = 0;
    b->next = nullptr;
    if (q.tail != nullptr) {
        q.tail->next = b;
    } else {
        q.head = b;
    }
    q.tail = b;
    return WaveResult::Ok;
}

// Under q.lock. The done store comes last: once it is seen, the owner may
// refill the buffer, so nothing of it is read afterwards. The owner's wait
// looks at the flag under the same lock, so waking it here is never too early.
static void Retire(WaveQueue& q, WaveBuffer* b) {
    q.head = b->next;
    if (q.head == nullptr) q.tail = nullptr;
    b->queued = false;
    b->next = nullptr;
    b->done.store(true);
    q.returned.notify_all();
}

int WaveQueueDrain(WaveQueue& q, std::int16_t* out, int frames) {
    std::lock_guard guard(q.lock);
    int taken = 0;
    while (taken < frames && q.head != nullptr) {
        WaveBuffer* b = q.head;
        // With 40 frames left in this buffer and 64 asked for, 40 are copied here and the next
        // turn takes 24 from the following buffer.
        const int n = std::min(b->frames - b->framesTaken, frames - taken);
        if (n > 0) {
            std::memcpy(out + static_cast<std::size_t>(taken) * q.channels,
                        b->data + static_cast<std::size_t>(b->framesTaken) * q.channels,
                        static_cast<std::size_t>(n) * q.channels * sizeof(std::int16_t));
            b->framesTaken += n;
            taken += n;
        }
        // Outside the copy's condition, so that a buffer of zero frames is retired too; otherwise
        // the loop would never get past it.
        if (b->framesTaken >= b->frames) Retire(q, b);
    }
    if (taken < frames) {
        std::memset(out + static_cast<std::size_t>(taken) * q.channels, 0,
                    static_cast<std::size_t>(frames - taken) * q.channels * sizeof(std::int16_t));
        // Counted once per call, however many frames were missing.
        q.underruns.fetch_add(1);
    }
    return taken;
}

void WaveQueueReturnAll(WaveQueue& q) {
    std::lock_guard guard(q.lock);
    while (q.head != nullptr) Retire(q, q.head);
}

int WaveQueueLength(WaveQueue& q) {
    std::lock_guard guard(q.lock);
    int n = 0;
    for (const WaveBuffer* b = q.head; b != nullptr; b = b->next) ++n;
    return n;
}

bool AnyWaveBufferDone(const WaveBuffer* buffers, int count) {
    for (int i = 0; i < count; ++i) {
        if (buffers[i].done.load()) return true;
    }
    return false;
}

bool WaveQueueWaitForDone(WaveQueue& q, WaveBuffer* buffers, int count,
                          std::chrono::milliseconds timeout) {
    std::unique_lock lock(q.lock);
    // The flags are looked at before the first sleep and after each wake, so a stray wake does not
    // end the wait; false means the time ran out.
    return q.returned.wait_for(lock, timeout, [&] { return AnyWaveBufferDone(buffers, count); });
}

}  // namespace plat
