// Whole-file reads refuse what is not a small regular file without hanging;
// every write goes to a file of its own beside the target and replaces the
// target whole, keeping its mode and links, and a failed or interrupted one
// leaves the target and everything beside it as they were.
#include "platform/files.h"

#include <gtest/gtest.h>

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
}
#endif

}  // namespace
