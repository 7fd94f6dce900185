// Wave output over the system's wave device. Each WaveBuffer is backed by a
// WAVEHDR of the device's; the device's completion callback, which runs once
// the system has set WHDR_DONE, sets the buffer's done flag and signals an
// event, so callers poll the flag or wait for it exactly as on the other
// backends.
#include "platform/win32/windows_api.h"

#include <cwchar>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "platform/text_encoding.h"
#include "platform/wave_out.h"
#include "platform/win32/top_level.h"

namespace plat {

struct WaveDeviceRec {
    HWAVEOUT handle = nullptr;
    int channels = 2;
    // The caller's thread only: the header behind each prepared buffer.
    std::unordered_map<WaveBuffer*, std::unique_ptr<WAVEHDR>> headers;
    std::atomic<int> inFlight{0};          // written and not yet handed back
    std::atomic<bool> resetting{false};    // from a reset to the next write: no underruns
    std::atomic<std::uint64_t> underruns{0};
    HANDLE returned = nullptr;  // auto-reset event: a buffer was handed back
    bool lost = false;  // the caller's thread only
};

namespace {

// Runs on the system's audio thread; only touches atomics.
void CALLBACK OnDeviceMessage(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR) {
    if (msg != WOM_DONE) return;
    auto* device = reinterpret_cast<WaveDeviceRec*>(instance);
    auto* header = reinterpret_cast<WAVEHDR*>(param1);
    auto* buffer = reinterpret_cast<WaveBuffer*>(header->dwUser);
    // The device played its last queued buffer with nothing written behind it.
    if (device->inFlight.fetch_sub(1) == 1 && !device->resetting.load())
        device->underruns.fetch_add(1);
    buffer->done.store(true);  // the owner may refill the buffer now
    SetEvent(device->returned);  // one of the few calls a wave callback may make
}

// Results that say the device itself is gone (unplugged, its driver ended), not
// that a call was wrong.
bool DeviceGone(MMRESULT r) {
    return r == MMSYSERR_NODRIVER || r == MMSYSERR_BADDEVICEID || r == MMSYSERR_NODRIVERCB ||
           r == MMSYSERR_INVALHANDLE;
}

// The system's name of wave device `id`, in UTF-8; empty when it has none.
std::string DeviceName(UINT id) {
    WAVEOUTCAPSW caps{};
    if (waveOutGetDevCapsW(id, &caps, sizeof caps) != MMSYSERR_NOERROR) return {};
    return WideToUtf8(std::wstring_view(caps.szPname, wcsnlen(caps.szPname, std::size(caps.szPname))));
}

// The device of that name, or the wave mapper (the default device) for an
// empty name; false when no device has it.
bool FindDevice(std::string_view name, UINT& id) {
    id = WAVE_MAPPER;
    if (name.empty()) return true;
    const UINT count = waveOutGetNumDevs();
    for (UINT i = 0; i < count; ++i) {
        if (DeviceName(i) == name) {
            id = i;
            return true;
        }
    }
    return false;
}

WAVEHDR* HeaderOf(WaveDevice d, WaveBuffer* b) {
    auto it = d->headers.find(b);
    return it == d->headers.end() ? nullptr : it->second.get();
}

}  // namespace

WaveResult WaveOpen(WaveDevice* out, const WaveFormat& format, std::string_view deviceName) {
    *out = nullptr;
    if (!WaveFormatSupported(format)) {
        return WaveResult::BadFormat;
    }
    WAVEFORMATEX wf{};
    wf.wFormatTag = WAVE_FORMAT_PCM;
    wf.nChannels = WORD(format.channels);
    wf.nSamplesPerSec = DWORD(format.sampleRate);
    wf.wBitsPerSample = 16;
    wf.nBlockAlign = WORD(format.channels * 2);
    wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
    wf.cbSize = 0;

    UINT id = WAVE_MAPPER;
    if (!FindDevice(deviceName, id)) return WaveResult::NoDevice;
    auto device = std::make_unique<WaveDeviceRec>();
    device->channels = format.channels;
    device->returned = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (device->returned == nullptr) return WaveResult::NoDevice;
    const MMRESULT opened =
        waveOutOpen(&device->handle, id, &wf,
                    reinterpret_cast<DWORD_PTR>(&OnDeviceMessage),
                    reinterpret_cast<DWORD_PTR>(device.get()), CALLBACK_FUNCTION);
    if (opened != MMSYSERR_NOERROR) {
        CloseHandle(device->returned);
        return opened == WAVERR_BADFORMAT ? WaveResult::BadFormat : WaveResult::NoDevice;
    }
    *out = device.release();
    return WaveResult::Ok;
}

// The system counts its wave devices afresh at each call, so a device plugged
// in or out shows at the next look.
void WaveListDevices(std::vector<std::string>& names) {
    const UINT count = waveOutGetNumDevs();
    std::size_t n = 0;
    for (UINT i = 0; i < count; ++i) {
        std::string name = DeviceName(i);
        if (name.empty()) continue;
        if (n == names.size()) names.emplace_back();
        names[n++] = name;
    }
    names.resize(n);
}

WaveResult WavePrepare(WaveDevice d, WaveBuffer* b) {
    if (d == nullptr || b == nullptr || b->data == nullptr || b->frames <= 0)
        return WaveResult::Error;
    WAVEHDR* header = HeaderOf(d, b);
    if (header == nullptr) {
        header = d->headers.emplace(b, std::make_unique<WAVEHDR>()).first->second.get();
    } else if ((header->dwFlags & WHDR_INQUEUE) != 0) {
        return WaveResult::Error;
    } else if ((header->dwFlags & WHDR_PREPARED) != 0) {
        waveOutUnprepareHeader(d->handle, header, sizeof(WAVEHDR));
    }
    *header = WAVEHDR{};
    header->lpData = reinterpret_cast<LPSTR>(b->data);
    header->dwBufferLength = DWORD(b->frames) * DWORD(d->channels) * sizeof(std::int16_t);
    header->dwUser = reinterpret_cast<DWORD_PTR>(b);
    if (waveOutPrepareHeader(d->handle, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        d->headers.erase(b);
        return WaveResult::Error;
    }
    b->prepared = true;
    return WaveResult::Ok;
}

WaveResult WaveWrite(WaveDevice d, WaveBuffer* b) {
    if (d == nullptr) return WaveResult::Error;
    WAVEHDR* header = HeaderOf(d, b);
    if (header == nullptr || (header->dwFlags & WHDR_INQUEUE) != 0) return WaveResult::Error;
    d->resetting.store(false);
    b->done.store(false);
    header->dwFlags &= ~DWORD(WHDR_DONE);
    d->inFlight.fetch_add(1);
    const MMRESULT written = waveOutWrite(d->handle, header, sizeof(WAVEHDR));
    if (written != MMSYSERR_NOERROR) {
        d->inFlight.fetch_sub(1);
        if (DeviceGone(written)) d->lost = true;
        return d->lost ? WaveResult::NoDevice : WaveResult::Error;
    }
    return WaveResult::Ok;
}

WaveResult WaveReset(WaveDevice d) {
    if (d == nullptr) return WaveResult::Error;
    d->resetting.store(true);
    const MMRESULT reset = waveOutReset(d->handle);
    // Every header is back once the reset returns; the callbacks that say so
    // may still be on their way, so the flags are set here too.
    for (auto& [buffer, header] : d->headers)
        if ((header->dwFlags & WHDR_DONE) != 0) buffer->done.store(true);
    return reset == MMSYSERR_NOERROR ? WaveResult::Ok : WaveResult::Error;
}

WaveResult WaveUnprepare(WaveDevice d, WaveBuffer* b) {
    if (d == nullptr) return WaveResult::Error;
    WAVEHDR* header = HeaderOf(d, b);
    if (header == nullptr) return WaveResult::Error;
    if (waveOutUnprepareHeader(d->handle, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        return WaveResult::Error;  // still queued
    d->headers.erase(b);
    b->prepared = false;
    return WaveResult::Ok;
}

WaveResult WaveClose(WaveDevice d) {
    if (d == nullptr) return WaveResult::Error;
    for (auto& entry : d->headers)
        if ((entry.second->dwFlags & WHDR_INQUEUE) != 0) return WaveResult::Error;
    for (auto& [buffer, header] : d->headers) {
        waveOutUnprepareHeader(d->handle, header.get(), sizeof(WAVEHDR));
        buffer->prepared = false;
    }
    d->headers.clear();
    if (waveOutClose(d->handle) != MMSYSERR_NOERROR) return WaveResult::Error;
    CloseHandle(d->returned);
    delete d;
    return WaveResult::Ok;
}

bool WaveWaitForDone(WaveDevice d, WaveBuffer* buffers, int count,
                     std::chrono::milliseconds timeout) {
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
    for (;;) {
        // The callback sets the flag before the event, so a buffer handed back
        // after this look leaves the event set and the wait returns at once.
        bool done = false;
        for (int i = 0; i < count; ++i) done = done || buffers[i].done.load();
        if (done || d == nullptr) return done;
        const ULONGLONG now = GetTickCount64();
        if (now >= until) return false;
        if (WaitForSingleObject(d->returned, DWORD(until - now)) == WAIT_FAILED) return false;
    }
}

bool WaveDeviceLost(WaveDevice d) { return d != nullptr && d->lost; }

std::uint64_t WaveUnderrunCount(WaveDevice d) {
    return d != nullptr ? d->underruns.load() : 0;
}

}  // namespace plat
