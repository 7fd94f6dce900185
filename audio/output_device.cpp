/*
 * Carries the user's device and latency choices to the audio thread, and the device list,
 * fallbacks and underruns back. Strings and the list are copied under deviceLock, while the
 * latency and the counters are atomics read without it. A new choice, list or fallback raises its
 * counter, so a reader can compare numbers and leave the lock alone while nothing changed.
 */
#include "audio/output_device.h"

#include "audio/mixer.h"

int LatencyMs(AudioLatency latency) {
    const LatencyShape shape = LatencyShapeOf(latency);
    // Half the rate is added before dividing, so the result rounds to the nearest: 2 blocks of 512
    // frames give 1048000 / 48000 = 21.
    return (shape.blocks * shape.frames * 1000 + kAudioSampleRate / 2) / kAudioSampleRate;
}

std::string_view LatencyName(AudioLatency latency) {
    switch (latency) {
        case AudioLatency::Low: return "Low";
        case AudioLatency::Safe: return "Safe";
        case AudioLatency::Normal: break;
    }
    return "Normal";
}

void ChooseAudioLatency(AudioLatency latency) { outputDevice.latency.store(latency); }

AudioLatency ChosenAudioLatency() { return outputDevice.latency.load(); }

void ChooseOutputDevice(std::string_view name) {
    std::lock_guard guard(outputDevice.deviceLock);
    if (outputDevice.chosen == name) return;
    outputDevice.chosen = std::string(name);
    outputDevice.chosenChanges.fetch_add(1);
}

std::string ChosenOutputDevice() {
    std::lock_guard guard(outputDevice.deviceLock);
    return outputDevice.chosen;
}

std::vector<std::string> ListedOutputDevices() {
    std::lock_guard guard(outputDevice.deviceLock);
    return outputDevice.listed;
}

std::uint64_t OutputDeviceListChanges() { return outputDevice.listChanges.load(); }

void AskForOutputDeviceList() { outputDevice.listWanted.store(true); }

std::uint64_t OutputDeviceFallbacks() { return outputDevice.fallbacks.load(); }

std::string AwayOutputDevice() {
    std::lock_guard guard(outputDevice.deviceLock);
    return outputDevice.away;
}

std::uint64_t AudioUnderruns() { return outputDevice.underruns.load(); }

bool TakeChosenOutputDevice(std::string& into, std::uint64_t& seen) {
    const std::uint64_t changes = outputDevice.chosenChanges.load();
    if (changes == seen) return false;
    std::lock_guard guard(outputDevice.deviceLock);
    into = outputDevice.chosen;
    // Read again under the lock, where choices raise it, so that seen belongs to the name just
    // copied; with the first value, a choice made in between would be reported twice.
    seen = outputDevice.chosenChanges.load();
    return true;
}

void PublishOutputDeviceList(const std::vector<std::string>& names) {
    std::lock_guard guard(outputDevice.deviceLock);
    if (outputDevice.listed == names) return;
    outputDevice.listed = names;
    outputDevice.listChanges.fetch_add(1);
}

void ReportFallback(std::string_view away) {
    {
        std::lock_guard guard(outputDevice.deviceLock);
        outputDevice.away = std::string(away);
    }
    // Raised after the name is stored, so whoever sees the new count finds this name or a later
    // one.
    outputDevice.fallbacks.fetch_add(1);
}

void ResetOutputDevice() {
    std::lock_guard guard(outputDevice.deviceLock);
    outputDevice.chosen.clear();
    outputDevice.chosenChanges.store(0);
    outputDevice.latency.store(AudioLatency::Normal);
    outputDevice.listed.clear();
    outputDevice.listChanges.store(0);
    outputDevice.listWanted.store(false);
    outputDevice.away.clear();
    outputDevice.fallbacks.store(0);
    outputDevice.underruns.store(0);
}
