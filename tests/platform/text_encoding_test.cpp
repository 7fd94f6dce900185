// Every conversion between UTF-8, UTF-16 and wide text keeps code points beyond
// U+FFFF and turns what is malformed into U+FFFD, losing nothing around it.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(TextEncoding, Utf8AndUtf16KeepCodePointsAndReplaceWhatIsMalformed) {
    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
    };
    const Case cases[] = {
        {"Ondrel \xE2\x80\x94 \xC2\xB7", u"Ondrel \u2014 \u00B7"},
        {"\xF0\x9F\x94\x8A", u"\U0001F50A"},
        {"a\xFF" "b", u"a\uFFFDb"},     // a byte that starts nothing
        {"\xE2\x80", u"\uFFFD\uFFFD"},  // a sequence cut short
        {"\xC0\xAF", u"\uFFFD"},        // an overlong '/'
        {"\xED\xA0\x80", u"\uFFFD"},    // an encoded surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    for (const Case& c : cases) {
        if (c.utf16.find(u'\uFFFD') != std::u16string_view::npos) continue;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);  // and back
    }
    // A lone surrogate, as a Windows file name may hold one.
    EXPECT_EQ(Utf16ToUtf8(u"x\xD83Dy"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(Utf16ToUtf8(u"\xDE0Ax"), "\xEF\xBF\xBDx");
}

TEST(TextEncoding, WideTextGoesBothWaysWhateverItsWidth) {
    const std::wstring wide = L"\U0001F50A\u2014\u00B7a";
    EXPECT_EQ(WideToUtf8(wide), "\xF0\x9F\x94\x8A\xE2\x80\x94\xC2\xB7" "a");
    EXPECT_EQ(Utf8ToWide(WideToUtf8(wide)), wide);
    EXPECT_EQ(PrintableLine("a\nb\x1b[2J\x7f\xc3\xa9"), "a?b?[2J?\xc3\xa9");  // controls only
    std::string kept = "longer text before";
    WideToUtf8(L"\u00B7", kept);
    EXPECT_EQ(kept, "\xC2\xB7");
}

}  // namespace
}  // namespace plat
