// The one place text changes encoding: UTF-8 (what the program keeps and
// passes around) to and from UTF-16 (what Windows takes) and wide strings
// (UTF-16 on Windows, UTF-32 elsewhere). Malformed input becomes U+FFFD, so
// no conversion fails and none loses the text around a bad byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// The next code point of utf8 from i, which moves past it; U+FFFD for a
// malformed, overlong or truncated sequence (one byte is skipped then).
std::uint32_t NextCodePoint(std::string_view utf8, std::size_t& i);
// Appends cp as UTF-8; a surrogate or a value beyond U+10FFFF as U+FFFD.
void AppendUtf8(std::string& out, std::uint32_t cp);
// The code point of a UTF-16 surrogate pair.
constexpr std::uint32_t CombineSurrogates(std::uint32_t high, std::uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

std::u16string Utf8ToUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// Wide text, whatever wchar_t's width.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
// The same into a string that keeps its capacity, for text drawn every frame.
void WideToUtf8(std::wstring_view wide, std::string& out);

// Text from outside (a file's name, an argument) as one line to show: every
// control character (line breaks, escapes) becomes '?', so it can neither
// break a line nor play tricks on a terminal.
std::string PrintableLine(std::string_view text);

// A UTF-8 path as the standard library's paths take it, and back.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace plat
