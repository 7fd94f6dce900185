// What the window says about recordings and saved pictures: the status bar's
// "Recording 0:12" while one runs, a short word there after a file is saved,
// and a notice on the canvas for a while when one could not be.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "audio/recording.h"
#include "platform/surface.h"

// How long a saved word or a failure notice stays.
constexpr std::uint64_t kOutputMessageMs = 5000;

struct OutputStatus {
    std::string saved;  // "Saved take.wav (0:12)"
    std::uint64_t savedAtMs = 0;
    std::string failure;  // "Cannot save picture.png: Permission denied"
    std::uint64_t failureAtMs = 0;
};

extern OutputStatus& outputStatus;  // in the display's record (display/state.h)

// Both stamped with the layer's clock now; each replaces the one before.
void ShowSavedMessage(std::string text);
void ShowOutputFailure(std::string text);

// "0:07", "12:30", "1:02:03" for frames at the output rate: the whole seconds
// gone by, as a running clock shows them.
std::string DurationText(std::uint64_t frames);
// The same to the nearest second, for a finished file's length: "0:10" for 9.96 s.
std::string LengthText(std::uint64_t frames);
// "Recording 0:12", and how much of it the writer fell behind by
// ("Recording 0:12 (0.4 s silent: disk too slow)").
std::string RecordingStatusText(const RecordingProgress& progress);

// The status bar's word, if any: the recording under way, else a saved word
// that is still fresh. Empty when there is none.
std::string StatusOutputText();

// The failure notice while it is fresh, for the canvas; empty otherwise.
std::string_view FreshOutputFailure();
