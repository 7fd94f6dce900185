// Reads a 16-bit PCM WAV file back for the tests, checking every header field
// against the file's own length.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// After a failed check valid stays false and samples empty, though channels and sampleRate may
// already be filled in.
struct WavContents {
    bool valid = false;
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// Little-endian: bytes 80 BB 00 00 give 0xBB80, or 48000. Each byte is widened to unsigned before
// its shift, as a plain int would overflow at 24 bits. The caller makes sure that at + 3 is inside
// the vector.
inline std::uint32_t ReadU32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
inline std::uint16_t ReadU16(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

// A file whose header does not match its length, or is not 16-bit PCM, comes
// back invalid, with the failures reported.
inline WavContents ParseWav(const std::vector<unsigned char>& b) {
    WavContents w;
    // Must come before the reads below, which index up to byte 43 unchecked. A missing file
    // arrives here as 0 bytes.
    if (b.size() < 44) {
        ADD_FAILURE() << "a WAV file of " << b.size() << " bytes";
        return w;
    }
    const std::uint32_t dataBytes = ReadU32(b, 40);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(ReadU32(b, 4), 36 + dataBytes);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(ReadU32(b, 16), 16u);
    EXPECT_EQ(ReadU16(b, 20), 1);  // PCM
    w.channels = ReadU16(b, 22);
    w.sampleRate = static_cast<int>(ReadU32(b, 24));
    EXPECT_EQ(ReadU32(b, 28), std::uint32_t(w.sampleRate) * 2u * std::uint32_t(w.channels));
    EXPECT_EQ(ReadU16(b, 32), 2 * w.channels);
    EXPECT_EQ(ReadU16(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(b.size(), 44 + std::size_t(dataBytes)) << "the header must count every byte";
    EXPECT_EQ(dataBytes % (2u * std::uint32_t(w.channels)), 0u) << "whole frames only";
    // The EXPECT lines do not return, so every mismatch is reported before this point. It asks the
    // running test whether any check has failed, and stops before the sizes are used for copying.
    if (::testing::Test::HasFailure()) return w;
    w.samples.resize(dataBytes / 2);
    // Copies the bytes as they lie, which relies on a little-endian host. An empty vector's data()
    // may be null, which memcpy does not allow even for zero bytes.
    if (dataBytes > 0) std::memcpy(w.samples.data(), b.data() + 44, dataBytes);
    w.valid = true;
    return w;
}

// The error_code overload does not throw: a file that cannot be measured gives an empty vector,
// which ParseWav then reports.
inline std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::vector<unsigned char> bytes(error ? 0 : size);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

inline WavContents ReadWav(const std::filesystem::path& path) { return ParseWav(ReadFileBytes(path)); }

// A folder of its own under the system's temporary one, removed afterwards.
struct ScratchFolder {
    std::filesystem::path path;
    // Needs a running test, since current_test_info() is null outside one. The clock's count keeps
    // repeated runs of the same test apart.
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               ("ondrel-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // A test may have taken rights away from the folder, which would stop the removal. Both
        // calls take an error_code so that the destructor does not throw.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};
