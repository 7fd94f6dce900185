// Glyphs on Windows: the first installed face of the family list as a GDI font
// whose cell height is the line height asked for, rendered anti-aliased in grey
// (not sub-pixel: the coverage is blended in any colour later) as white on black
// into a memory bitmap, whose brightness is the coverage.
#include "platform/win32/windows_api.h"

#include <cctype>
#include <cstring>

#include "platform/font_source.h"
#include "platform/text_encoding.h"

namespace plat::font_source {

struct FaceRec {
    HFONT font = nullptr;
    int lineHeight = 0;  // rows of every run: the cell height
    int overhang = 0;  // how far glyphs may reach past the advance of the run
};

namespace {

// The drawing context that fonts are measured and rendered in; UI thread only,
// kept for the life of the process.
HDC TextDc() {
    static HDC dc = [] {
        HDC made = CreateCompatibleDC(nullptr);
        if (made != nullptr) {
            SetBkMode(made, TRANSPARENT);
            SetTextColor(made, RGB(255, 255, 255));
            SetTextAlign(made, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        }
        return made;
    }();
    return dc;
}

int CALLBACK NoteFamilyFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one face is enough
}

bool FamilyInstalled(HDC dc, const std::wstring& family) {
    if (family.empty() || family.size() >= LF_FACESIZE) return false;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(query.lfFaceName, family.c_str(), (family.size() + 1) * sizeof(wchar_t));
    bool found = false;
    EnumFontFamiliesExW(dc, &query, NoteFamilyFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

std::vector<const char*> StyledNamesFor(int weight) {
    if (weight >= 550 && weight < 650) return {"Semibold", "SemiBold"};
    if (weight >= 450 && weight < 550) return {"Medium"};
    return {};
}

HFONT MakeFont(const std::wstring& family, int cellHeight, int weight) {
    LOGFONTW lf{};
    lf.lfHeight = cellHeight;  // positive: the cell height, ascent plus descent
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    std::memcpy(lf.lfFaceName, family.c_str(), (family.size() + 1) * sizeof(wchar_t));
    return CreateFontIndirectW(&lf);
}

TEXTMETRICW MetricsOf(HDC dc, HFONT font) {
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    return metrics;
}

bool EndsWithWord(const std::string& name, const std::string& word) {
    if (name.size() <= word.size()) return false;
    const std::size_t at = name.size() - word.size();
    if (name[at - 1] != ' ') return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[at + i])) !=
            std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

const char* WeightName(LONG weight) {
    if (weight < 450) return "Regular";
    if (weight < 550) return "Medium";
    if (weight < 650) return "SemiBold";
    return "Bold";
}

}  // namespace

bool Open(const std::vector<std::string>& families, int cellHeight, int weight,
          OpenedFace& out) {
    HDC dc = TextDc();
    if (dc == nullptr || families.empty() || cellHeight <= 0) return false;
    std::wstring chosen;
    // A styled family holds that one weight; asking it for more would make GDI
    // embolden it on top.
    int requestedWeight = weight;
    for (const std::string& family : families) {
        // GDI lists a family's faces beyond regular and bold as families of
        // their own ("Open Sans Semibold"); those come first for their weight.
        for (const char* styled : StyledNamesFor(weight)) {
            std::wstring wide = Utf8ToWide(family + " " + styled);
            if (FamilyInstalled(dc, wide)) {
                chosen = std::move(wide);
                requestedWeight = FW_NORMAL;
                break;
            }
        }
        if (chosen.empty() && FamilyInstalled(dc, Utf8ToWide(family))) chosen = Utf8ToWide(family);
        if (!chosen.empty()) break;
    }
    // None installed: the system's substitute for the first name.
    if (chosen.empty()) chosen = Utf8ToWide(families.front());
    if (chosen.size() >= LF_FACESIZE) return false;

    // GDI rounds the ascent and the descent separately, so a cell height may
    // come out a pixel taller than asked (Open Sans has none of 16 px): the
    // largest request that fits the cell is taken, and its runs are padded to
    // the cell height below the descent.
    HFONT font = nullptr;
    TEXTMETRICW metrics{};
    for (int asked = cellHeight; asked >= (3 * cellHeight) / 4 && asked > 0; --asked) {
        HFONT candidate = MakeFont(chosen, asked, requestedWeight);
        if (candidate == nullptr) continue;
        const TEXTMETRICW m = MetricsOf(dc, candidate);
        if (m.tmHeight <= cellHeight) {
            font = candidate;
            metrics = m;
            break;
        }
        DeleteObject(candidate);
    }
    if (font == nullptr) return false;

    HGDIOBJ previous = SelectObject(dc, font);
    wchar_t faceName[LF_FACESIZE] = {};
    const int faceLength = GetTextFaceW(dc, LF_FACESIZE, faceName);
    SelectObject(dc, previous);

    out.face = new FaceRec{font, cellHeight, int(metrics.tmOverhang) + cellHeight / 4};
    std::string name;
    for (int i = 0; i < faceLength && faceName[i] != 0; ++i) {
        // Face names are ASCII in practice; anything else shows as '?'.
        name.push_back(faceName[i] < 0x80 ? char(faceName[i]) : '?');
    }
    const std::string weightName =
        WeightName(requestedWeight == weight ? metrics.tmWeight : LONG(weight));
    if (!EndsWithWord(name, weightName)) name += " " + weightName;
    out.name = std::move(name);
    out.lineHeight = cellHeight;
    return true;
}

void Close(Face face) {
    if (face == nullptr) return;
    DeleteObject(face->font);
    delete face;
}

void Render(Face face, const std::string& utf8, Coverage& out) {
    HDC dc = TextDc();
    if (dc == nullptr) return;
    const std::wstring text = Utf8ToWide(utf8);
    HGDIOBJ previousFont = SelectObject(dc, face->font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    // The bitmap is wider than the advance by the overhang a last glyph may
    // have; the run is then cut at the last column that holds ink.
    const int width = int(extent.cx) + face->overhang;
    const int height = face->lineHeight;
    if (width <= 0 || height <= 0) {
        SelectObject(dc, previousFont);
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        SelectObject(dc, previousFont);
        return;
    }
    std::memset(bits, 0, std::size_t(width) * std::size_t(height) * 4);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    TextOutW(dc, 0, 0, text.c_str(), int(text.size()));
    GdiFlush();

    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    int used = int(extent.cx);
    for (int y = 0; y < height; ++y)
        for (int x = used; x < width; ++x)
            if ((pixels[std::size_t(y) * width + x] & 0xFFFFFF) != 0) used = x + 1;
    out.width = used;
    out.height = height;
    out.coverage.resize(std::size_t(used) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < used; ++x) {
            // Grey anti-aliasing gives equal channels; green is taken.
            out.coverage[std::size_t(y) * used + x] =
                std::uint8_t((pixels[std::size_t(y) * width + x] >> 8) & 0xFF);
        }

    SelectObject(dc, previousBitmap);
    SelectObject(dc, previousFont);
    DeleteObject(bitmap);
}

void ShareFontconfig() {}

}  // namespace plat::font_source
