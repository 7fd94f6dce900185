// Reading the list of addresses a drop brings: what is a file here and what is
// not, and why.
#include "platform/drop.h"

#include <gtest/gtest.h>

namespace {

using plat::DropKind;

// Each address is parsed on its own, so a row tests one rule. The scheme compares without regard
// to case, and a file address may have an empty host, localhost or this computer's name. One with
// a host but no path is BadAddress, not NotLocal.
TEST(UriList, FilesHereAreDecodedAndEverythingElseSaysWhatItIs) {
    struct Case {
        const char* uri;
        DropKind kind;
        // Empty for all kinds but File, so the rows also check that a refused address hands on no
        // path.
        const char* path;
    };
    const Case cases[] = {
        {"file:///home/u/room.ondrel", DropKind::File, "/home/u/room.ondrel"},
        {"file:///home/u/my%20room%C3%A9.ondrel", DropKind::File, "/home/u/my room\xC3\xA9.ondrel"},
        {"FILE://localhost/tmp/a.ondrel", DropKind::File, "/tmp/a.ondrel"},
        {"file://LabPC/tmp/a.ondrel", DropKind::File, "/tmp/a.ondrel"},  // this computer's name
        {"file:/tmp/a.ondrel", DropKind::File, "/tmp/a.ondrel"},
        {"file://elsewhere/tmp/a.ondrel", DropKind::NotLocal, ""},
        {"https://example.org/a.ondrel", DropKind::NotLocal, ""},
        {"sftp://host/tmp/a.ondrel", DropKind::NotLocal, ""},
        // An escaped NUL would cut the name to another file's; an escaped '/'
        // would make a name into folders.
        {"file:///tmp/a.ondrel%00.txt", DropKind::BadAddress, ""},
        {"file:///tmp/a%2Fb.ondrel", DropKind::BadAddress, ""},
        {"file:///tmp/a%2", DropKind::BadAddress, ""},
        {"file:///tmp/a%zz.ondrel", DropKind::BadAddress, ""},
        {"file:///tmp/a.ondrel#part", DropKind::BadAddress, ""},
        {"file://host-only", DropKind::BadAddress, ""},
        {"file:relative.ondrel", DropKind::BadAddress, ""},
        {"/tmp/a.ondrel", DropKind::BadAddress, ""},  // a path, not an address
        {"a.ondrel", DropKind::BadAddress, ""},
    };
    for (const Case& c : cases) {
        // The name is given in lower case while the table says LabPC, so that row holds only if
        // hosts compare without regard to case.
        const auto items = plat::ParseUriList(c.uri, "labpc");
        // A refused address must still give an item; stopping here also keeps items[0] from being
        // read in an empty list.
        ASSERT_EQ(items.size(), 1u) << c.uri;
        EXPECT_EQ(items[0].kind, c.kind) << c.uri;
        EXPECT_EQ(items[0].path, c.path) << c.uri;
    }
}

TEST(UriList, ARawNulOrControlCharacterNamesNoFile) {
    using namespace std::string_literals;
    for (const std::string& uri : {"file:///tmp/a.ondrel\0.txt"s, "file:///tmp/a\tb.ondrel"s}) {
        const auto items = plat::ParseUriList(uri, "");
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].kind, DropKind::BadAddress);
    }
}

TEST(UriList, LinesAreItemsInOrderAndCommentsAndBlankLinesAreNone) {
    // Lines end in CRLF or a bare LF, and the last has no end at all: five lines, less one comment
    // and one blank, give three items.
    const auto items = plat::ParseUriList(
        "# from a file manager\r\nfile:///a.ondrel\r\n\r\nhttps://x/\nfile:///b.ondrel", "");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].path, "/a.ondrel");
    EXPECT_EQ(items[1].kind, DropKind::NotLocal);
    EXPECT_EQ(items[2].path, "/b.ondrel");
    EXPECT_TRUE(plat::ParseUriList("# nothing\r\n", "").empty());
}

}  // namespace
