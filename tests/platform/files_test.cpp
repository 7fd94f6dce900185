// Whole-file reads refuse what is not a small regular file without hanging;
// atomic writes replace a file whole, keep its mode and links, and leave
// nothing behind when they fail.
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("ondrel-file-io-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Paths cross the layer as UTF-8, whatever the system's narrow code page.
    static fs::path FromUtf8(const std::string& utf8) {
        return fs::path(std::u8string(utf8.begin(), utf8.end()));
    }
    std::string Path(const char* name) const {
        const std::u8string u8 = (folder / FromUtf8(name)).u8string();
        return std::string(u8.begin(), u8.end());
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(FromUtf8(path), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::size_t EntryCount() const {
        return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path folder;
};

TEST_F(FileIo, AWriteCreatesOrReplacesTheFileWholeAndLeavesNothingBeside) {
    std::string error;
    const std::string path = Path("scène.ondrel");  // UTF-8 names too
    ASSERT_TRUE(plat::WriteFileAtomically(path, "first, and longer", error)) << error;
    EXPECT_EQ(Contents(path), "first, and longer");
    ASSERT_TRUE(plat::WriteFileAtomically(path, "second", error)) << error;
    EXPECT_EQ(Contents(path), "second");
    EXPECT_EQ(EntryCount(), 1u);

    std::string text;
    ASSERT_TRUE(plat::ReadWholeFile(path, 100, text, error)) << error;
    EXPECT_EQ(text, "second");
    EXPECT_EQ(plat::FileNameOf(path), "scène.ondrel");
}

TEST_F(FileIo, AFailedWriteSaysWhyAndChangesNothing) {
    std::string error;
    const std::string sub = Path("sub");
    fs::create_directories(sub);
    EXPECT_FALSE(plat::WriteFileAtomically(sub, "x", error));
    EXPECT_EQ(error, "is a folder");
    EXPECT_TRUE(fs::is_directory(sub));

    error.clear();
    EXPECT_FALSE(plat::WriteFileAtomically(Path("missing/lab.ondrel"), "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(EntryCount(), 1u);  // only sub/
    EXPECT_TRUE(fs::is_empty(sub));
}

TEST_F(FileIo, ReadsRefuseMissingLargeAndOtherThanRegularFiles) {
    std::string error, text = "stale";
    EXPECT_FALSE(plat::ReadWholeFile(Path("none.ondrel"), 100, text, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(text.empty());

    EXPECT_FALSE(plat::ReadWholeFile(folder.string(), 100, text, error));

    const std::string big = Path("big.ondrel");
    std::ofstream(big) << std::string(3u << 20, 'x');
    EXPECT_FALSE(plat::ReadWholeFile(big, 2u << 20, text, error));
    EXPECT_EQ(error, "larger than 2 MB");
    EXPECT_TRUE(text.empty());

    const std::string empty = Path("empty.ondrel");
    std::ofstream(empty).flush();
    EXPECT_TRUE(plat::ReadWholeFile(empty, 100, text, error)) << error;
    EXPECT_TRUE(text.empty());
}

#ifndef _WIN32
TEST_F(FileIo, APipeIsRefusedAtOnceAndAReplacedFileKeepsItsModeAndLink) {
    std::string error, text;
    const std::string pipe = Path("pipe.ondrel");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(plat::ReadWholeFile(pipe, 100, text, error));  // no writer: must not wait
    EXPECT_EQ(error, "not a regular file");

    const std::string target = Path("target.ondrel");
    const std::string link = Path("link.ondrel");
    std::ofstream(target) << "old";
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    fs::create_symlink(target, link);
    ASSERT_TRUE(plat::WriteFileAtomically(link, "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(target), "new");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

}  // namespace
