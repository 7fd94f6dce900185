/*
 * Checks how a count of audio frames becomes a time text: cut to whole seconds in the status of a
 * running recording, rounded to the nearest second for a saved file. Frame counts are built from
 * kAudioSampleRate, so each case reads as a time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "audio/mixer.h"
#include "display/output_status.h"

namespace {

TEST(OutputStatus, RecordingTextShowsItsLengthAndWhatTheDiskLost) {
    constexpr std::uint64_t s = kAudioSampleRate;
    struct Case {
        std::uint64_t frames, dropped;
        const char* text;
    };
    // Hours appear from 3600 s on and do not wrap at a day: 25 h 2 min 3 s reads 25:02:03.
    const Case cases[] = {
        {0, 0, "Recording 0:00"},
        {s - 1, 0, "Recording 0:00"},  // whole seconds, as a clock shows them
        {12 * s, 0, "Recording 0:12"},
        {(59 * 60 + 59) * s, 0, "Recording 59:59"},
        {3600 * s, 0, "Recording 1:00:00"},
        {(25 * 3600 + 2 * 60 + 3) * s, 0, "Recording 25:02:03"},
        {12 * s, s * 4 / 10, "Recording 0:12 (0.4 s silent: disk too slow)"},
    };
    for (const Case& c : cases) {
        RecordingProgress p;
        p.active = true;
        p.frames = c.frames;
        p.droppedFrames = c.dropped;
        EXPECT_EQ(RecordingStatusText(p), c.text) << c.frames;
    }
}

// A finished file's length is rounded: 9.96 s of sound is "0:10", not the
// "0:09" a clock would still show.
TEST(OutputStatus, ASavedLengthIsRoundedToTheNearestSecond) {
    constexpr std::uint64_t s = kAudioSampleRate;
    struct Case {
        std::uint64_t frames;
        const char* length;
        const char* clock;
    };
    // Half a second rounds up to 0:01, while one frame less stays at 0:00. Rounding can also carry
    // into the hour: 3599.75 s becomes 1:00:00.
    const Case cases[] = {
        {s * 996 / 100, "0:10", "0:09"},
        {s * 94 / 10, "0:09", "0:09"},
        {s / 2, "0:01", "0:00"},
        {s / 2 - 1, "0:00", "0:00"},
        {s * 5995 / 100, "1:00", "0:59"},
        {(3600 * s) - s / 4, "1:00:00", "59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LengthText(c.frames), c.length) << c.frames;
        EXPECT_EQ(DurationText(c.frames), c.clock) << c.frames;
    }
}

}  // namespace
