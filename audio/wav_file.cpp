#include "audio/wav_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/files.h"

namespace {

void PutU16(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* at, std::uint32_t v) {
    PutU16(at, v & 0xFFFF);
    PutU16(at + 2, v >> 16);
}

std::uint32_t FrameBytes(const WavWriter& writer) {
    return 2u * static_cast<std::uint32_t>(writer.format.channels);
}

void Fail(WavWriter& writer) {
    if (writer.error == 0) writer.error = errno != 0 ? errno : EIO;
}

// Whole frames only, so the header never counts half of one.
std::uint32_t HeaderDataBytes(const WavWriter& writer) {
    return static_cast<std::uint32_t>(writer.dataBytes / FrameBytes(writer) * FrameBytes(writer));
}

// Writes bytes (whole frames) and counts what reached the file.
bool AppendBytes(WavWriter& writer, const void* bytes, std::uint64_t count) {
    if (writer.error != 0 || writer.full) return false;
    const std::uint64_t room = writer.maxDataBytes - std::min(writer.maxDataBytes, writer.dataBytes);
    const std::uint64_t take = std::min(count, room / FrameBytes(writer) * FrameBytes(writer));
    errno = 0;
    const std::size_t written = std::fwrite(bytes, 1, take, writer.file);
    writer.dataBytes += written;
    if (written < take) {
        Fail(writer);
        return false;
    }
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

bool StartWav(WavWriter& writer, std::FILE* file, const WavFormat& format) {
    writer.file = file;
    writer.format = format;
    writer.dataBytes = 0;
    writer.error = 0;
    writer.full = false;
    const auto header = WavHeader(format, 0);
    errno = 0;
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size() || std::fflush(file) != 0) {
        Fail(writer);
        return false;
    }
    return true;
}

bool OpenWav(WavWriter& writer, const std::string& utf8Path, const WavFormat& format) {
    writer.path = utf8Path;
    errno = 0;
    std::FILE* file = plat::OpenFileForWriting(utf8Path);
    if (file == nullptr) {
        writer.file = nullptr;
        writer.error = errno != 0 ? errno : EIO;
        return false;
    }
    if (StartWav(writer, file, format)) return true;
    std::fclose(file);
    writer.file = nullptr;
    return false;
}

bool AppendWavFrames(WavWriter& writer, const std::int16_t* frames, std::uint64_t frameCount) {
    return AppendBytes(writer, frames, frameCount * FrameBytes(writer));
}

bool AppendWavSilence(WavWriter& writer, std::uint64_t frameCount) {
    static const std::int16_t zeros[4096] = {};
    const std::uint64_t chunk = sizeof zeros / FrameBytes(writer);
    while (frameCount > 0) {
        const std::uint64_t n = std::min(frameCount, chunk);
        if (!AppendWavFrames(writer, zeros, n)) return false;
        frameCount -= n;
    }
    return true;
}

bool UpdateWavHeader(WavWriter& writer) {
    if (writer.file == nullptr) return false;
    const auto header = WavHeader(writer.format, HeaderDataBytes(writer));
    errno = 0;
    const bool ok = std::fseek(writer.file, 4, SEEK_SET) == 0 &&
                    std::fwrite(&header[4], 1, 4, writer.file) == 4 &&
                    std::fseek(writer.file, 40, SEEK_SET) == 0 &&
                    std::fwrite(&header[40], 1, 4, writer.file) == 4 &&
                    std::fseek(writer.file, 0, SEEK_END) == 0 && std::fflush(writer.file) == 0;
    if (!ok) Fail(writer);
    return ok;
}

bool CloseWav(WavWriter& writer) {
    if (writer.file == nullptr) return false;
    bool ok = UpdateWavHeader(writer);
    if (!writer.path.empty()) {
        errno = 0;
        if (std::fclose(writer.file) != 0) {
            Fail(writer);
            ok = false;
        }
        // A write that failed part-way may have left part of a frame.
        if (writer.dataBytes != HeaderDataBytes(writer) &&
            !plat::TruncateFile(writer.path, kWavHeaderBytes + HeaderDataBytes(writer))) {
            ok = false;
        }
    }
    writer.file = nullptr;
    return ok && writer.error == 0;
}
