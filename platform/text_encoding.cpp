/*
 * Converts text between UTF-8, UTF-16, wide strings and filesystem paths, and masks control
 * characters in a line. UTF-8 is decoded one code point at a time by NextCodePoint and written by
 * AppendUtf8. Both put U+FFFD in place of what is malformed instead of reporting an error, so the
 * string conversions always carry on to the end of their input. Paths take their bytes through
 * std::u8string without that replacement.
 */
#include "platform/text_encoding.h"

namespace plat {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-16 units (char16_t, or wchar_t on Windows) to UTF-8.
template <typename Unit>
void Utf16Into(std::basic_string_view<Unit> text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = std::uint32_t(text[i]) & 0xFFFF;
        // The bounds test comes before text[i + 1] is read, so a high surrogate at the very end
        // stays alone. The ++i below consumes the low half of a pair.
        if (IsHighSurrogate(cp) && i + 1 < text.size() &&
            IsLowSurrogate(std::uint32_t(text[i + 1]) & 0xFFFF)) {
            cp = CombineSurrogates(cp, std::uint32_t(text[++i]) & 0xFFFF);
        }
        AppendUtf8(out, cp);  // a lone surrogate is replaced there
    }
}

// Relies on cp coming from NextCodePoint, which yields no surrogates and nothing above 0x10FFFF.
// U+1F600 leaves 0xF600 after the subtraction, giving 0xD83D and 0xDE00.
template <typename Unit>
void AppendUtf16(std::basic_string<Unit>& out, std::uint32_t cp) {
    if (cp >= 0x10000) {
        out.push_back(Unit(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(Unit(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
        out.push_back(Unit(cp));
    }
}

}  // namespace

// i must be below utf8.size() on entry. Each return path advances it by at least one byte, which
// is what ends the callers' loops.
std::uint32_t NextCodePoint(std::string_view utf8, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return std::uint8_t(utf8[k]); };
    const std::uint8_t lead = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // Only the lead byte of a cut-off sequence is skipped, so E2 82 at the end gives two
    // replacements.
    if (i + std::size_t(extra) >= utf8.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t b = byte(i + std::size_t(k));
        // The byte that breaks the sequence is not consumed: E2 41 42 decodes to U+FFFD, A, B.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += std::size_t(extra) + 1;
    // least rejects overlong forms: C0 80 decodes to 0, below 0x80, and becomes one replacement
    // for both bytes.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) AppendUtf16(out, NextCodePoint(utf8, i));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    Utf16Into(utf16, out);
    return out;
}

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = NextCodePoint(utf8, i);
        if constexpr (sizeof(wchar_t) == 2) AppendUtf16(out, cp);
        else out.push_back(wchar_t(cp));
    }
    return out;
}

void WideToUtf8(std::wstring_view wide, std::string& out) {
    if constexpr (sizeof(wchar_t) == 2) {
        Utf16Into(wide, out);
    } else {
        out.clear();
        for (const wchar_t c : wide) AppendUtf8(out, std::uint32_t(c));
    }
}

std::string WideToUtf8(std::wstring_view wide) {
    std::string out;
    WideToUtf8(wide, out);
    return out;
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    // The char8_t string makes std::filesystem read the bytes as UTF-8, whatever the platform's
    // narrow encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string PrintableLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed
    // and turn into '?'.
    for (const char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return line;
}

}  // namespace plat
