// Wave output over an SDL2 audio device. SDL pulls frames from its own thread
// through the callback, which drains the written buffers in order.
#include <SDL.h>
#include <signal.h>

#include <algorithm>

#include "platform/wave_out.h"
#include "platform/wave_out_queue.h"
#include "platform/sdl/quiet.h"

namespace plat {

struct WaveDeviceRec {
    SDL_AudioDeviceID id = 0;
    WaveQueue queue;
    bool playing = false;  // caller's thread only
};

namespace {

constexpr int kDeviceChunkFrames = 256;

void FillFromQueue(void* userdata, Uint8* stream, int len) {
    auto* d = static_cast<WaveDeviceRec*>(userdata);
    const int bytesPerFrame = d->queue.channels * static_cast<int>(sizeof(std::int16_t));
    // SDL hands over a buffer allocated for 16-bit samples.
    WaveQueueDrain(d->queue, reinterpret_cast<std::int16_t*>(stream), len / bytesPerFrame);
}

// Pausing waits for a callback in progress, so it is never called with the
// queue's lock held (the callback takes that lock under SDL's own).
void SetPlaying(WaveDeviceRec* d, bool playing) {
    if (d->playing == playing) return;
    SDL_PauseAudioDevice(d->id, playing ? 0 : 1);
    d->playing = playing;
}

// SDL's audio subsystem, counted: each open device holds it, and so does a
// look at the device list for its length.
bool HoldAudioSubsystem() {
    sdl::SilenceLibraries();
    // A device that writes into a pipe (the disk driver on a FIFO) whose reader
    // has gone must fail that write, which loses the device, rather than end
    // the program.
    struct sigaction pipe {};
    if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL) {
        pipe.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &pipe, nullptr);
    }
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

WaveResult WaveOpen(WaveDevice* out, const WaveFormat& format, std::string_view deviceName) {
    *out = nullptr;
    if (!WaveFormatSupported(format)) {
        return WaveResult::BadFormat;
    }
    if (!HoldAudioSubsystem()) return WaveResult::NoDevice;

    auto* d = new WaveDeviceRec;
    d->queue.channels = format.channels;
    SDL_AudioSpec want{};
    want.freq = format.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = kDeviceChunkFrames;
    want.callback = FillFromQueue;
    want.userdata = d;
    SDL_AudioSpec have{};
    const std::string name(deviceName);
    d->id = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, &have, 0);
    if (d->id == 0) {
        delete d;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return WaveResult::NoDevice;
    }
    *out = d;
    return WaveResult::Ok;
}

// SDL keeps the list up to date as devices come and go (its hot-plug
// detection); reading it costs no allocation.
void WaveListDevices(std::vector<std::string>& names) {
    if (!HoldAudioSubsystem()) {
        names.clear();
        return;
    }
    const int count = std::max(SDL_GetNumAudioDevices(0), 0);
    std::size_t n = 0;
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        if (name == nullptr || *name == '\0') continue;
        if (n == names.size()) names.emplace_back();
        names[n++] = name;
    }
    names.resize(n);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

WaveResult WavePrepare(WaveDevice d, WaveBuffer* b) {
    if (d == nullptr) return WaveResult::Error;
    return WaveQueuePrepare(b);
}

WaveResult WaveWrite(WaveDevice d, WaveBuffer* b) {
    if (d == nullptr) return WaveResult::Error;
    const WaveResult r = WaveQueuePush(d->queue, b);
    if (r == WaveResult::Ok) SetPlaying(d, true);
    return r;
}

WaveResult WaveReset(WaveDevice d) {
    if (d == nullptr) return WaveResult::Error;
    SetPlaying(d, false);
    WaveQueueReturnAll(d->queue);
    return WaveResult::Ok;
}

WaveResult WaveUnprepare(WaveDevice d, WaveBuffer* b) {
    if (d == nullptr) return WaveResult::Error;
    return WaveQueueUnprepare(d->queue, b);
}

WaveResult WaveClose(WaveDevice d) {
    if (d == nullptr) return WaveResult::Error;
    if (WaveQueueLength(d->queue) != 0) return WaveResult::Error;
    SDL_CloseAudioDevice(d->id);  // returns once the callback can no longer run
    delete d;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return WaveResult::Ok;
}

bool WaveWaitForDone(WaveDevice d, WaveBuffer* buffers, int count,
                     std::chrono::milliseconds timeout) {
    if (d == nullptr) return AnyWaveBufferDone(buffers, count);
    return WaveQueueWaitForDone(d->queue, buffers, count, timeout);
}

// SDL marks a device it has lost (removed, or its output failing) disabled,
// which it reports as stopped; a device paused by us is never that.
bool WaveDeviceLost(WaveDevice d) {
    return d != nullptr && SDL_GetAudioDeviceStatus(d->id) == SDL_AUDIO_STOPPED;
}

std::uint64_t WaveUnderrunCount(WaveDevice d) {
    return d != nullptr ? d->queue.underruns.load() : 0;
}

}  // namespace plat
