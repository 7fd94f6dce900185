// WAV files of 16-bit PCM: the 44-byte RIFF header, written by hand, and a
// writer that appends frames and keeps the header true for what has reached
// the file, so a file cut short at any point is still a valid WAV of whole
// frames. The file takes its target's place only when closed, so a recording
// over an earlier one leaves that whole until the new one is complete.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/files.h"

constexpr int kWavHeaderBytes = 44;
// The header's sizes are 32-bit: the RIFF size (data + 36) must fit, in whole
// stereo frames.
constexpr std::uint64_t kWavMaxDataBytes = (0xFFFFFFFFull - 36) / 4 * 4;

struct WavFormat {
    int sampleRate = 48000;
    int channels = 2;  // 16-bit signed samples, interleaved
};

// The header of a file of dataBytes bytes of samples.
std::array<std::uint8_t, kWavHeaderBytes> WavHeader(const WavFormat& format,
                                                    std::uint32_t dataBytes);

// A WAV file being written, under a name of its own beside its target until
// it is closed (plat::FileReplacement). Not shared between threads.
struct WavWriter {
    plat::FileReplacement file;
    std::string path;  // the target, UTF-8
    WavFormat format;
    std::uint64_t dataBytes = 0;        // sample bytes that reached the file
    std::uint64_t maxDataBytes = kWavMaxDataBytes;
    std::string error;                  // the first failure, in the system's words
    bool full = false;                  // maxDataBytes reached; nothing more is taken
};

// Starts the file for a UTF-8 path with an empty WAV in it (over a read-only
// file only when replaceReadOnly). False with writer.error set when it cannot
// be created or written; the target is untouched then. What recordings to the
// same path cut short by a crash left beside it is kept: each plays.
bool OpenWav(WavWriter& writer, const std::string& utf8Path, const WavFormat& format,
             bool replaceReadOnly = false);

// Appends interleaved frames, or as many as fit below maxDataBytes. False
// once a write has failed or the file is full; the frames that reached the
// file stay counted.
bool AppendWavFrames(WavWriter& writer, const std::int16_t* frames, std::uint64_t frameCount);
// Appends frameCount frames of silence, in the same way.
bool AppendWavSilence(WavWriter& writer, std::uint64_t frameCount);

// Rewrites the header's sizes for what has reached the file, so a file cut
// short (the program killed) is a valid WAV of what it holds.
bool UpdateWavHeader(WavWriter& writer);

// Updates the header, cuts off any part of a frame a failed write left behind
// and puts the file in its target's place, with whatever reached it. False
// when any of that failed, or an earlier write did (writer.error says why).
bool CloseWav(WavWriter& writer);

// Frames written so far.
inline std::uint64_t WavFrames(const WavWriter& writer) {
    return writer.dataBytes / (2u * static_cast<unsigned>(writer.format.channels));
}
