/*
 * Writes WAV files into a scratch folder and reads them back with ReadWav, which holds the header
 * against the file's real length. The usual path is OpenWav, appends of frames or silence, then
 * CloseWav; until the close the samples sit in w.file.temporary and the target name is left alone.
 * UpdateWavHeader brings the header up to date in between, so the temporary can be read in
 * mid-recording. Other tests force the path to end early: a byte limit, a target that cannot be
 * created and, outside Windows, a write the system cuts short.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "audio/wav_file.h"
#include "tests/audio/wav_reader.h"

namespace {

// Interleaved stereo in which each sample is one more than the last, so a lost, repeated or
// swapped sample shows up in a comparison. Ramp(7, -500) gives 14 samples, -500 to -487.
std::vector<std::int16_t> Ramp(int frames, int from) {
    std::vector<std::int16_t> s(2 * std::size_t(frames));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(from + int(i));
    return s;
}

TEST(WavHeader, FieldsForStereo48kHz) {
    const auto h = WavHeader(WavFormat{48000, 2}, 4096);
    const std::vector<unsigned char> bytes(h.begin(), h.end());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence 36 plus
    // the data.
    EXPECT_EQ(ReadU32(bytes, 4), 36u + 4096u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(ReadU32(bytes, 16), 16u);
    EXPECT_EQ(ReadU16(bytes, 20), 1);
    EXPECT_EQ(ReadU16(bytes, 22), 2);
    EXPECT_EQ(ReadU32(bytes, 24), 48000u);
    // 48000 frames a second times 4 bytes a frame (two channels of two bytes).
    EXPECT_EQ(ReadU32(bytes, 28), 192000u);
    EXPECT_EQ(ReadU16(bytes, 32), 4);
    EXPECT_EQ(ReadU16(bytes, 34), 16);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(ReadU32(bytes, 40), 4096u);
    // The largest file the header can describe.
    const auto big = WavHeader(WavFormat{48000, 2}, std::uint32_t(kWavMaxDataBytes));
    // This sum is taken in 32 bits and would wrap unnoticed for too high a limit, so the next line
    // also holds it against the largest 32-bit value.
    EXPECT_EQ(ReadU32({big.begin(), big.end()}, 4), 36u + std::uint32_t(kWavMaxDataBytes));
    EXPECT_LE(36 + kWavMaxDataBytes, 0xFFFFFFFFull);
}

TEST(WavWriter, FramesAndSilenceComeBackInOrder) {
    ScratchFolder folder;
    WavWriter w;
    ASSERT_TRUE(OpenWav(w, folder.File("take.wav"), WavFormat{48000, 2}));
    // Empty but valid from the start, under its own name until closed.
    EXPECT_TRUE(ReadWav(w.file.temporary).valid);
    EXPECT_TRUE(ReadWav(w.file.temporary).samples.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.File("take.wav")));
    const auto a = Ramp(1024, 1);
    const auto b = Ramp(7, -500);
    ASSERT_TRUE(AppendWavFrames(w, a.data(), 1024));
    ASSERT_TRUE(AppendWavSilence(w, 3000));  // more than one chunk of zeros
    ASSERT_TRUE(AppendWavFrames(w, b.data(), 7));
    // Silence counts as frames like any other: 4031 in all.
    EXPECT_EQ(WavFrames(w), 1024u + 3000u + 7u);
    ASSERT_TRUE(CloseWav(w));

    const WavContents c = ReadWav(folder.File("take.wav"));
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.channels, 2);
    EXPECT_EQ(c.sampleRate, 48000);
    std::vector<std::int16_t> want = a;
    // The wanted size is in samples, not frames: 2048 from the first ramp, 6000 zeros for 3000
    // stereo frames, then 14 from the second.
    want.resize(want.size() + 2 * 3000, 0);
    want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(c.samples, want);
}

TEST(WavWriter, APathIsUtf8OnEverySystem) {
    ScratchFolder folder;
    // A hex escape takes in every hex digit after it; the space and the dot end \xBC and \xAA
    // here, so a letter from a to f could not stand in their place.
    const std::string name = "Aufnahme \xC3\xBC \xE2\x99\xAA.wav";  // "Aufnahme ü ♪.wav"
    // File("") ends in a separator, so the UTF-8 name can be joined as plain bytes without passing
    // through a filesystem::path, which would read it in the system's own narrow encoding.
    const std::string path = folder.File("") + name;  // the folder's own path is ASCII
    WavWriter w;
    ASSERT_TRUE(OpenWav(w, path, WavFormat{48000, 2})) << w.error;
    ASSERT_TRUE(CloseWav(w));
    // A u8string is taken as UTF-8 on every platform, so this looks for the real name
    // independently of the writer.
    EXPECT_TRUE(std::filesystem::exists(folder.path / std::u8string(name.begin(), name.end())));
    EXPECT_EQ(plat::FileNameOf(path), name);
}

TEST(WavWriter, HeaderIsTrueAfterEveryRefresh) {
    // A file cut short (the program killed) keeps the last refreshed header.
    ScratchFolder folder;
    WavWriter w;
    ASSERT_TRUE(OpenWav(w, folder.File("cut.wav"), WavFormat{48000, 2}));
    const auto a = Ramp(500, 3);
    ASSERT_TRUE(AppendWavFrames(w, a.data(), 500));
    ASSERT_TRUE(UpdateWavHeader(w));
    // ReadWav accepts only a header that matches the file's length, so all 500 frames must have
    // reached the file by now, not just the new sizes.
    EXPECT_EQ(ReadWav(w.file.temporary).samples, a);
    ASSERT_TRUE(AppendWavFrames(w, a.data(), 500));  // and writing goes on at the end
    ASSERT_TRUE(CloseWav(w));
    EXPECT_EQ(ReadWav(folder.File("cut.wav")).samples.size(), 2u * 1000u);
}

TEST(WavWriter, StopsAtTheSizeLimitWithAValidFile) {
    ScratchFolder folder;
    WavWriter w;
    // The limit is in bytes: 1500 stereo frames of 4 bytes.
    w.maxDataBytes = 4 * 1500;
    ASSERT_TRUE(OpenWav(w, folder.File("full.wav"), WavFormat{48000, 2}));
    const auto a = Ramp(1024, 1);
    EXPECT_TRUE(AppendWavFrames(w, a.data(), 1024));
    EXPECT_FALSE(AppendWavFrames(w, a.data(), 1024));  // only 476 more fit
    // The refused append still wrote the 476 frames that fit, 1024 + 476 = 1500. A full file sets
    // this flag and leaves the error empty, and CloseWav still succeeds, unlike after a failed
    // write.
    EXPECT_TRUE(w.full);
    EXPECT_EQ(w.error, "");
    EXPECT_FALSE(AppendWavSilence(w, 10));
    EXPECT_EQ(WavFrames(w), 1500u);
    EXPECT_TRUE(CloseWav(w));
    EXPECT_EQ(ReadWav(folder.File("full.wav")).samples.size(), 2u * 1500u);
}

TEST(WavWriter, ARecordingOverAnEarlierOneLeavesItWholeUntilClosed) {
    ScratchFolder folder;
    const std::string path = folder.File("take.wav");
    const auto old = Ramp(300, 7);
    WavWriter first;
    ASSERT_TRUE(OpenWav(first, path, WavFormat{48000, 2}));
    ASSERT_TRUE(AppendWavFrames(first, old.data(), 300));
    ASSERT_TRUE(CloseWav(first));

    WavWriter second;
    ASSERT_TRUE(OpenWav(second, path, WavFormat{48000, 2}));
    // Shorter than the old take, so any tail left over from that one would make the file longer
    // than its header says.
    const auto fresh = Ramp(100, -9);
    ASSERT_TRUE(AppendWavFrames(second, fresh.data(), 100));
    ASSERT_TRUE(UpdateWavHeader(second));
    EXPECT_EQ(ReadWav(path).samples, old);
    ASSERT_TRUE(CloseWav(second));
    EXPECT_EQ(ReadWav(path).samples, fresh);
    // Counts the folder's entries: one means that neither take left its temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WavWriter, FilesThatCannotBeCreatedSaySoAndLeaveNothing) {
    ScratchFolder folder;
    // A folder already holds the target name, so no file can take its place; the other path lies
    // in a folder that does not exist.
    std::filesystem::create_directory(folder.path / "take.wav");
    std::vector<std::string> paths = {folder.File("gone/take.wav"), folder.File("take.wav")};
#ifndef _WIN32
    if (geteuid() != 0) {  // permissions do not hold for root
        std::filesystem::create_directory(folder.path / "read-only");
        std::filesystem::permissions(folder.path / "read-only", std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::owner_exec);
        paths.push_back(folder.File("read-only/take.wav"));
    }
#endif
    for (const std::string& path : paths) {
        WavWriter w;
        EXPECT_FALSE(OpenWav(w, path, WavFormat{48000, 2})) << path;
        EXPECT_FALSE(w.error.empty()) << path;
        EXPECT_EQ(w.file.handle, -1);
        // Closing a writer that never opened must report failure as well.
        EXPECT_FALSE(CloseWav(w));
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.path / "take.wav"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path / "take.wav"));
}

#ifndef _WIN32
TEST(WavWriter, AWriteThatFailsPartWayLeavesAValidFileOfWholeFrames) {
    // The file-size limit stands in for a disk that fills up: the write that
    // crosses it is cut short in the middle of a frame, the next one fails.
    ScratchFolder folder;
    // By default this signal ends the process; ignored, it lets the write return EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Room for the header, three blocks of 1024 frames and 6 bytes more: one whole frame and half
    // of the next. Only the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = 44 + 4096 * 3 + 6;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    WavWriter w;
    // Results are kept in variables until the old limit is back, because a failed ASSERT returns
    // at once and would leave the small limit on the whole process.
    bool opened = OpenWav(w, folder.File("short.wav"), WavFormat{48000, 2});
    const auto a = Ramp(1024, 1);
    int appended = 0;
    while (opened && appended < 10 && AppendWavFrames(w, a.data(), 1024)) ++appended;
    const bool closed = opened && CloseWav(w);
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(opened);
    EXPECT_EQ(appended, 3);
    EXPECT_EQ(w.error, std::strerror(EFBIG));
    EXPECT_FALSE(closed);  // the recording is reported as cut short
    // Although CloseWav returned false, the file must be there under its final name.
    const WavContents c = ReadWav(folder.File("short.wav"));
    ASSERT_TRUE(c.valid);
    // Three blocks and the one frame of the fourth that fitted whole.
    ASSERT_EQ(c.samples.size(), 2u * (3 * 1024 + 1));
    EXPECT_EQ(std::vector<std::int16_t>(c.samples.begin(), c.samples.begin() + 2048), a);
    // Sample 6144 is the left channel of frame 3072, the first frame of the fourth block.
    EXPECT_EQ(c.samples[2 * 3072], a[0]);
}
#endif

}  // namespace
