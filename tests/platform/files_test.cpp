// Whole-file reads refuse what is not a small regular file without hanging;
// every write goes to a file of its own beside the target and replaces the
// target whole, keeping its mode, owner, links and names, and a failed or
// interrupted one leaves the target and everything beside it as they were
// (and what an interrupted one left goes with the next).
#include "platform/files.h"

#include <gtest/gtest.h>

#include "platform/files_system.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("ondrel-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
#ifdef _WIN32
        // The library's own walk does not take paths beyond 260 characters.
        fs::remove_all(L"\\\\?\\" + fs::absolute(folder).wstring(), ignored);
#endif
        fs::remove_all(folder, ignored);
    }

    // Paths cross the layer as UTF-8, whatever the system's narrow code page.
    static fs::path FromUtf8(const std::string& utf8) {
        return fs::path(std::u8string(utf8.begin(), utf8.end()));
    }
    static std::string Utf8(const fs::path& path) {
        const std::u8string u8 = path.u8string();
        return std::string(u8.begin(), u8.end());
    }
    std::string Path(const char* name) const { return Utf8(folder / FromUtf8(name)); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(FromUtf8(path), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const std::string& path, const std::string& text) {
        std::ofstream(FromUtf8(path), std::ios::binary) << text;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(Utf8(e.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

TEST_F(Files, AWriteCreatesOrReplacesTheFileWholeAndLeavesNothingBeside) {
    std::string error;
    const std::string path = Path("scène.ondrel");  // UTF-8 names too
    ASSERT_TRUE(plat::WriteFileAtomically(path, "first, and longer", error)) << error;
    EXPECT_EQ(Contents(path), "first, and longer");
    ASSERT_TRUE(plat::WriteFileAtomically(path, "second", error)) << error;
    EXPECT_EQ(Contents(path), "second");
    EXPECT_EQ(Entries(), std::vector<std::string>{"scène.ondrel"});

    std::string text;
    ASSERT_TRUE(plat::ReadWholeFile(path, 100, text, error)) << error;
    EXPECT_EQ(text, "second");
    EXPECT_EQ(plat::FileNameOf(path), "scène.ondrel");
    EXPECT_EQ(plat::FileNameOf("take.wav"), "take.wav");
}

TEST_F(Files, AFailedWriteSaysWhyAndChangesNothing) {
    // Files a save must never touch: one named as an older writer's
    // temporary file was, and the folder's other contents.
    Put(Path("shot.png.part"), "a user's own file");
    const std::string sub = Path("shot.png");
    fs::create_directories(sub);
    Put(Path("shot.png/inside"), "kept");
    struct Case {
        std::string path;
        std::string error;  // empty: the system's words, whatever they are
    };
    std::vector<Case> cases = {{sub, "is a folder"}, {Path("missing/lab.ondrel"), ""}};
#ifndef _WIN32
    const std::string pipe = Path("pipe.ondrel");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    cases.push_back({pipe, "not a regular file"});
#endif
    const std::vector<std::string> before = Entries();
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(plat::WriteFileAtomically(c.path, "x", error)) << c.path;
        if (c.error.empty()) EXPECT_FALSE(error.empty()) << c.path;
        else EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Contents(Path("shot.png.part")), "a user's own file");
    EXPECT_EQ(Contents(Path("shot.png/inside")), "kept");
}

TEST_F(Files, AReplacementLeavesTheTargetAloneUntilCommittedAndNothingWhenDropped) {
    const std::string target = Path("take.wav");
    Put(target, "the old take");
    {
        plat::FileReplacement file;
        ASSERT_TRUE(plat::BeginReplacement(target, file)) << file.error;
        ASSERT_TRUE(plat::AppendToReplacement(file, "HEADER new take", 15));
        ASSERT_TRUE(plat::OverwriteInReplacement(file, 0, "header", 6));
        ASSERT_TRUE(plat::AppendToReplacement(file, " and more", 9));
        EXPECT_EQ(file.size, 24u);
        EXPECT_EQ(Contents(target), "the old take");
        EXPECT_EQ(Contents(file.temporary), "header new take and more");
        ASSERT_TRUE(plat::TruncateReplacement(file, 15));
        ASSERT_TRUE(plat::CommitReplacement(file)) << file.error;
        EXPECT_TRUE(file.temporary.empty());
    }
    EXPECT_EQ(Contents(target), "header new take");
    {
        plat::FileReplacement dropped;
        ASSERT_TRUE(plat::BeginReplacement(target, dropped));
        ASSERT_TRUE(plat::AppendToReplacement(dropped, "half", 4));
    }
    EXPECT_EQ(Contents(target), "header new take");
    EXPECT_EQ(Entries(), std::vector<std::string>{"take.wav"});
}

TEST_F(Files, ReadsRefuseMissingLargeAndOtherThanRegularFiles) {
    std::string error, text = "stale";
    EXPECT_FALSE(plat::ReadWholeFile(Path("none.ondrel"), 100, text, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(text.empty());

    EXPECT_FALSE(plat::ReadWholeFile(Utf8(folder), 100, text, error));
    EXPECT_EQ(error, "is a folder");

    const std::string big = Path("big.ondrel");
    Put(big, std::string(3u << 20, 'x'));
    EXPECT_FALSE(plat::ReadWholeFile(big, 2u << 20, text, error));
    EXPECT_EQ(error, "larger than 2 MB");
    EXPECT_TRUE(text.empty());

    const std::string empty = Path("empty.ondrel");
    Put(empty, "");
    EXPECT_TRUE(plat::ReadWholeFile(empty, 100, text, error)) << error;
    EXPECT_TRUE(text.empty());
}

TEST_F(Files, ALongPathIsWrittenAndReadLikeAnyOther) {
    // Beyond the 260 characters Windows once allowed a path.
    fs::path deep = folder;
    for (int i = 0; i < 6; ++i) deep /= std::string(50, char('a' + i));
    fs::create_directories(deep);
    const std::string path = Utf8(deep / "scene.ondrel");
    ASSERT_GT(path.size(), 300u);
    std::string error, text;
    ASSERT_TRUE(plat::WriteFileAtomically(path, "deep", error)) << error;
    ASSERT_TRUE(plat::WriteFileAtomically(path, "deeper", error)) << error;
    ASSERT_TRUE(plat::ReadWholeFile(path, 100, text, error)) << error;
    EXPECT_EQ(text, "deeper");
}

// Saving over a file keeps what protects it. A read-only file is refused as a
// plain write would refuse it, until the user says to replace it; it is
// read-only still after.
TEST_F(Files, AReadOnlyFileIsRefusedUntilTheUserSaysToReplaceIt) {
    const std::string path = Path("kept.ondrel");
    Put(path, "old");
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(FromUtf8(path), readOnly);
    std::string error;
    EXPECT_FALSE(plat::WriteFileAtomically(path, "new", error));
    EXPECT_EQ(error, plat::kReadOnlyTarget);
    EXPECT_EQ(Contents(path), "old");
    plat::ReplaceOptions replace;
    replace.replaceReadOnly = true;
    ASSERT_TRUE(plat::WriteFileAtomically(path, "new", error, replace)) << error;
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(fs::status(FromUtf8(path)).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(Entries(), std::vector<std::string>{"kept.ondrel"});
    fs::permissions(FromUtf8(path), fs::perms::owner_write, fs::perm_options::add);
}

// A file with other names is written where it stands, so every name sees the
// new contents and the names stay one file; a recording's file too.
TEST_F(Files, AFileWithOtherNamesIsWrittenInPlaceAndKeepsThemAll) {
    const std::string path = Path("room.ondrel"), other = Path("also room.ondrel");
    Put(path, "the old scene, longer than the new");
    fs::create_hard_link(FromUtf8(path), FromUtf8(other));
    // Wine makes the links but counts one name for every file.
    const std::uintmax_t names = fs::hard_link_count(FromUtf8(path));
    std::string error;
    ASSERT_TRUE(plat::WriteFileAtomically(other, "new scene", error)) << error;
    EXPECT_EQ(Contents(path), "new scene");
    EXPECT_EQ(fs::hard_link_count(FromUtf8(path)), names);
    {
        plat::FileReplacement take;
        ASSERT_TRUE(plat::BeginReplacement(path, take)) << take.error;
        ASSERT_TRUE(plat::AppendToReplacement(take, "a take", 6));
        EXPECT_EQ(Contents(other), "new scene");  // nothing changes before the commit
        ASSERT_TRUE(plat::CommitReplacement(take)) << take.error;
    }
    EXPECT_EQ(Contents(other), "a take");
    EXPECT_EQ(fs::hard_link_count(FromUtf8(other)), names);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"also room.ondrel", "room.ondrel"}));
}

// The longest name a file may have (255 bytes) still leaves room for the
// temporary file's: a long name is cut, between characters, in its name.
TEST_F(Files, ANameOfTheLongestLengthIsSaved) {
    std::string accented;
    for (int i = 0; i < 120; ++i) accented += "\xC3\xA9";  // 'é'
    for (const std::string& name : {std::string(236, 'a') + ".ondrel", accented + ".ondrel"}) {
        SCOPED_TRACE(name.size());
        std::string error;
        ASSERT_TRUE(plat::WriteFileAtomically(Path(name.c_str()), "first", error)) << error;
        ASSERT_TRUE(plat::WriteFileAtomically(Path(name.c_str()), "second", error)) << error;
        EXPECT_EQ(Contents(Path(name.c_str())), "second");
        const std::string temporary = plat::files_system::TemporaryBeside(name, 4294967295ul, 99);
        EXPECT_LE(temporary.size(), 255u);
        unsigned long owner = 0;
        EXPECT_TRUE(plat::files_system::IsTemporaryOf(temporary, name, owner));
        EXPECT_EQ(owner, 4294967295ul);
        for (std::size_t i = 0; i < temporary.size(); ++i) {
            if (static_cast<unsigned char>(temporary[i]) != 0xC3) continue;
            EXPECT_EQ(static_cast<unsigned char>(temporary[i + 1]), 0xA9) << i;
        }
    }
    EXPECT_EQ(Entries().size(), 2u);
}

#ifdef _WIN32
TEST_F(Files, AFileAnotherProgramHoldsOpenForWritingIsStillRead) {
    const std::string path = Path("open.ondrel");
    Put(path, "shared");
    std::ofstream holder(FromUtf8(path), std::ios::app);  // open for writing meanwhile
    ASSERT_TRUE(holder.is_open());
    std::string error, text;
    EXPECT_TRUE(plat::ReadWholeFile(path, 100, text, error)) << error;
    EXPECT_EQ(text, "shared");
}
#else
TEST_F(Files, APipeIsRefusedAtOnceAndAReplacedFileKeepsItsModeAndLink) {
    std::string error, text;
    const std::string pipe = Path("pipe.ondrel");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(plat::ReadWholeFile(pipe, 100, text, error));  // no writer: must not wait
    EXPECT_EQ(error, "not a regular file");

    const std::string target = Path("target.ondrel");
    const std::string link = Path("link.ondrel");
    Put(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    fs::create_symlink(target, link);
    ASSERT_TRUE(plat::WriteFileAtomically(link, "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(target), "new");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The owner and group of a replaced file stay; where the system would not let
// a new file take them (a file of another user), the file is written in place.
TEST_F(Files, TheOwnerAndGroupStayOrTheFileIsWrittenInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to be root to give files away";
    const std::string path = Path("shared.ondrel");
    Put(path, "old");
    ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
    std::string error;
    ASSERT_TRUE(plat::WriteFileAtomically(path, "new", error)) << error;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);

    // Another user, allowed to write root's file but not to make one root's.
    ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string ignored;
        _exit(setgid(65534) == 0 && setuid(65534) == 0 &&
                      plat::WriteFileAtomically(path, "theirs", ignored)
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Contents(path), "theirs");
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"shared.ondrel"});
}

// A link whose file is not there yet makes that file where the link points,
// and stays a link; a link into a missing folder, or a loop of links, is
// refused with the reason.
TEST_F(Files, ALinkWhoseFileIsNotThereMakesItThere) {
    fs::create_symlink("made.ondrel", folder / "link.ondrel");
    fs::create_symlink(folder / "missing" / "lab.ondrel", folder / "astray.ondrel");
    fs::create_symlink("loop-b.ondrel", folder / "loop-a.ondrel");
    fs::create_symlink("loop-a.ondrel", folder / "loop-b.ondrel");
    std::string error;
    ASSERT_TRUE(plat::WriteFileAtomically(Path("link.ondrel"), "made", error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder / "link.ondrel"));
    EXPECT_EQ(Contents(Path("made.ondrel")), "made");
    const std::vector<std::string> before = Entries();
    for (const char* name : {"astray.ondrel", "loop-a.ondrel"}) {
        EXPECT_FALSE(plat::WriteFileAtomically(Path(name), "x", error)) << name;
        EXPECT_EQ(error, plat::FileErrorText(name[0] == 'a' ? ENOENT : ELOOP));
    }
    EXPECT_EQ(Entries(), before);
}

// What saves killed before they ended left beside their target goes with the
// next save of that target: the temporaries of processes no longer running,
// of that target only; a recording keeps them, as each is a take cut short.
TEST_F(Files, WhatKilledSavesLeftBesideATargetGoesWithItsNextSave) {
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
    const std::string longName = std::string(240, 'l') + ".wav";
    const std::vector<std::string> stale = {".room.ondrel." + dead + "-0.tmp",
                                            ".room.ondrel." + dead + "-7.tmp",
                                            "." + std::string(236, 'l') + "." + dead + "-0.tmp"};
    const std::vector<std::string> kept = {".room.ondrel." + alive + "-0.tmp",
                                           ".other.ondrel." + dead + "-0.tmp",
                                           ".room.ondrel.x-0.tmp", ".room.ondrel." + dead + "-0.tmp~"};
    for (const auto& names : {stale, kept})
        for (const std::string& name : names) Put(Path(name.c_str()), "left");
    std::string error;
    plat::ReplaceOptions recording;
    recording.removeStaleTemporaries = false;
    ASSERT_TRUE(plat::WriteFileAtomically(Path("room.ondrel"), "take", error, recording)) << error;
    EXPECT_TRUE(fs::exists(FromUtf8(Path(stale[0].c_str()))));
    ASSERT_TRUE(plat::WriteFileAtomically(Path("room.ondrel"), "scene", error)) << error;
    ASSERT_TRUE(plat::WriteFileAtomically(Path(longName.c_str()), "long", error)) << error;
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(FromUtf8(Path(name.c_str())))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(FromUtf8(Path(name.c_str())))) << name;
}

// A save killed at any moment leaves the target as the old file or the new
// one, whole: a child saves two large texts in turn until it is killed.
TEST_F(Files, AWriteKilledAtAnyMomentLeavesTheOldFileOrTheNewWhole) {
    const std::string target = Path("room.ondrel");
    const std::string a(300000, 'a'), b(200000, 'b');
    std::string error;
    ASSERT_TRUE(plat::WriteFileAtomically(target, a, error)) << error;
    const unsigned seed = std::random_device{}();
    std::printf("kill delays from seed %u\n", seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int kill = 0; kill < 25; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (std::uint64_t i = 0;; ++i) {
                std::string ignored;
                plat::WriteFileAtomically(target, i % 2 ? a : b, ignored);
            }
        }
        usleep(useconds_t(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = Contents(target);
        ASSERT_TRUE(now == a || now == b) << "kill " << kill << ": " << now.size() << " bytes";
    }
    // The next save takes away what the killed ones left.
    ASSERT_TRUE(plat::WriteFileAtomically(target, a, error)) << error;
    EXPECT_EQ(Entries(), std::vector<std::string>{"room.ondrel"});
}
#endif

}  // namespace
