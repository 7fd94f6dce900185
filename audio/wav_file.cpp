/*
 * Builds the header and sends all sample writes through AppendBytes, which counts what arrived by
 * how far the file grew. OpenWav must come first, as it resets the counters the other calls read
 * and writes a header for zero bytes; UpdateWavHeader later patches the two sizes from the count.
 * The first error stays in the writer and stops further appends, yet CloseWav still patches, trims
 * and commits what is there.
 */
#include "audio/wav_file.h"

#include <algorithm>

namespace {

// Low byte first whatever the machine's own order, as RIFF wants: 0x1234 is stored as 34 12.
void PutU16(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* at, std::uint32_t v) {
    PutU16(at, v & 0xFFFF);
    PutU16(at + 2, v >> 16);
}

// 4 for stereo. It is used as a divisor, so channels must not be 0.
std::uint32_t FrameBytes(const WavWriter& writer) {
    return 2u * static_cast<std::uint32_t>(writer.format.channels);
}

// The first failure is the one reported.
bool Fail(WavWriter& writer) {
    if (writer.error.empty())
        writer.error = writer.file.error.empty() ? "cannot write the file" : writer.file.error;
    return false;
}

// Whole frames only, so the header never counts half of one.
std::uint32_t HeaderDataBytes(const WavWriter& writer) {
    return static_cast<std::uint32_t>(writer.dataBytes / FrameBytes(writer) * FrameBytes(writer));
}

// Writes bytes (whole frames) and counts what reached the file.
bool AppendBytes(WavWriter& writer, const void* bytes, std::uint64_t count) {
    if (!writer.error.empty() || writer.full) return false;
    // The min keeps the unsigned subtraction from wrapping if dataBytes is ever above
    // maxDataBytes.
    const std::uint64_t room = writer.maxDataBytes - std::min(writer.maxDataBytes, writer.dataBytes);
    // Rounded down to whole frames: with 10 bytes of room in stereo, 8 are taken.
    const std::uint64_t take = std::min(count, room / FrameBytes(writer) * FrameBytes(writer));
    const std::uint64_t before = writer.file.size;
    const bool ok = plat::AppendToReplacement(writer.file, bytes, std::size_t(take));
    writer.dataBytes += writer.file.size - before;
    if (!ok) return Fail(writer);
    // Being full leaves error empty, so CloseWav can still succeed. A write that fits exactly
    // returns true, and only the next one sets full.
    if (take < count) {
        writer.full = true;
        return false;
    }
    return true;
}

}  // namespace

std::array<std::uint8_t, kWavHeaderBytes> WavHeader(const WavFormat& format,
                                                    std::uint32_t dataBytes) {
    const std::uint32_t channels = static_cast<std::uint32_t>(format.channels);
    const std::uint32_t rate = static_cast<std::uint32_t>(format.sampleRate);
    const std::uint32_t blockAlign = channels * 2;
    std::array<std::uint8_t, kWavHeaderBytes> h{};
    std::copy_n("RIFF", 4, h.begin());
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the samples.
    PutU32(&h[4], 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    PutU32(&h[16], 16);  // the PCM format chunk's size
    PutU16(&h[20], 1);   // PCM
    PutU16(&h[22], channels);
    PutU32(&h[24], rate);
    PutU32(&h[28], rate * blockAlign);
    PutU16(&h[32], blockAlign);
    PutU16(&h[34], 16);
    std::copy_n("data", 4, h.begin() + 36);
    PutU32(&h[40], dataBytes);
    return h;
}

bool OpenWav(WavWriter& writer, const std::string& utf8Path, const WavFormat& format,
             bool replaceReadOnly) {
    writer.path = utf8Path;
    writer.format = format;
    writer.dataBytes = 0;
    writer.error.clear();
    writer.full = false;
    const auto header = WavHeader(format, 0);
    plat::ReplaceOptions options;
    options.replaceReadOnly = replaceReadOnly;
    options.removeStaleTemporaries = false;
    if (plat::BeginReplacement(utf8Path, writer.file, options) &&
        plat::AppendToReplacement(writer.file, header.data(), header.size()))
        return true;
    Fail(writer);
    plat::AbandonReplacement(writer.file);
    return false;
}

bool AppendWavFrames(WavWriter& writer, const std::int16_t* frames, std::uint64_t frameCount) {
    return AppendBytes(writer, frames, frameCount * FrameBytes(writer));
}

bool AppendWavSilence(WavWriter& writer, std::uint64_t frameCount) {
    static const std::int16_t zeros[4096] = {};
    // 2048 stereo frames a piece, so 5000 frames go out as 2048, 2048 and 904.
    const std::uint64_t chunk = sizeof zeros / FrameBytes(writer);
    while (frameCount > 0) {
        const std::uint64_t n = std::min(frameCount, chunk);
        if (!AppendWavFrames(writer, zeros, n)) return false;
        frameCount -= n;
    }
    return true;
}

bool UpdateWavHeader(WavWriter& writer) {
    const auto header = WavHeader(writer.format, HeaderDataBytes(writer));
    // Offsets 4 and 40 hold the RIFF and data sizes, the only fields that change as samples
    // arrive.
    if (plat::OverwriteInReplacement(writer.file, 4, &header[4], 4) &&
        plat::OverwriteInReplacement(writer.file, 40, &header[40], 4))
        return true;
    return Fail(writer);
}

bool CloseWav(WavWriter& writer) {
    if (writer.file.handle == -1) return false;
    bool ok = UpdateWavHeader(writer);
    // A write that failed part-way may have left part of a frame.
    const std::uint64_t whole = kWavHeaderBytes + HeaderDataBytes(writer);
    // With 4002 stereo bytes counted, the header says 4000 and the file is cut to 4044.
    if (writer.file.size != whole && !plat::TruncateReplacement(writer.file, whole)) ok = Fail(writer);
    if (!plat::CommitReplacement(writer.file)) ok = Fail(writer);
    // The error check catches an append that failed earlier, even when every closing step worked.
    return ok && writer.error.empty();
}
