/*
 * Keeps the latest saved word and the latest failure, each with the tick at which it was set, and
 * builds the status texts from them and from the recording's progress. Nothing clears a message
 * here: the readers compare its age with the limit on each call, so it simply stops being
 * returned.
 */
#include "display/output_status.h"

#include <cstdio>
#include <utility>

#include "audio/mixer.h"
#include "display/canvas_notice.h"
#include "platform/window.h"


namespace {

bool Fresh(const std::string& text, std::uint64_t atMs) {
    // Empty text is never fresh, which covers the state before any message, when the stamp is
    // still 0. At exactly 5000 ms the message has expired.
    return !text.empty() && plat::TickCount() - atMs < kOutputMessageMs;
}

}  // namespace

void ShowSavedMessage(std::string text) {
    outputStatus.saved = std::move(text);
    outputStatus.savedAtMs = plat::TickCount();
}

void ShowOutputFailure(std::string text) {
    outputStatus.failure = std::move(text);
    outputStatus.failureAtMs = plat::TickCount();
}

namespace {

// Minutes are padded only when hours stand before them: 3725 s gives "1:02:05", 65 s gives "1:05".
std::string SecondsText(std::uint64_t seconds) {
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", (unsigned long long)(seconds / 3600),
                      (unsigned long long)(seconds / 60 % 60), (unsigned long long)(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu", (unsigned long long)(seconds / 60),
                      (unsigned long long)(seconds % 60));
    }
    return text;
}

}  // namespace

std::string DurationText(std::uint64_t frames) {
    return SecondsText(frames / std::uint64_t(kAudioSampleRate));
}

std::string LengthText(std::uint64_t frames) {
    const std::uint64_t rate = kAudioSampleRate;
    // Adding half a second of frames before the whole division rounds to nearest: 9.6 s gives
    // "0:10", 9.4 s "0:09".
    return SecondsText((frames + rate / 2) / rate);
}

std::string RecordingStatusText(const RecordingProgress& progress) {
    std::string text = "Recording " + DurationText(progress.frames);
    if (progress.droppedFrames > 0) {
        char lost[64];
        std::snprintf(lost, sizeof lost, " (%.1f s silent: disk too slow)",
                      double(progress.droppedFrames) / kAudioSampleRate);
        text += lost;
    }
    return text;
}

std::string StatusOutputText() {
    // A running recording hides a saved word without erasing it.
    if (RecordingActive()) return RecordingStatusText(CurrentRecordingProgress());
    if (Fresh(outputStatus.saved, outputStatus.savedAtMs)) return outputStatus.saved;
    return {};
}

std::string_view FreshOutputFailure() {
    // The view points into the stored string, so use it before the next ShowOutputFailure replaces
    // that text.
    return Fresh(outputStatus.failure, outputStatus.failureAtMs) ? std::string_view(outputStatus.failure)
                                                                 : std::string_view{};
}

