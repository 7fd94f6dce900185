// Fonts chosen by fontconfig and rendered by SDL2_ttf. A run of text is rendered
// once into an anti-aliased coverage mask and kept, so steady frames only blend
// cached masks in whatever colour they are drawn.
#include "platform/text.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat {

namespace {

struct Run {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width * height, 0 = transparent
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Runs kept per font before the cache starts afresh. The program draws a few
// dozen distinct texts; the status line changes a few times a second.
constexpr std::size_t kRunCacheLimit = 512;

// The wide-string overload converts into this buffer, which keeps its capacity.
std::string& ScratchUtf8() {
    static thread_local std::string buffer;
    return buffer;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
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

void ConvertInto(std::string& out, std::wstring_view text) {
    out.clear();
    for (wchar_t ch : text) AppendUtf8(out, std::uint32_t(ch));
}

bool InitLibraries() {
    static const bool ok = [] {
        if (FcInit() != FcTrue) return false;
        std::atexit(FcFini);  // fontconfig's caches go with the process, not as leaks
        return TTF_WasInit() || TTF_Init() == 0;
    }();
    return ok;
}

struct Match {
    std::string file;
    int index = 0;
    std::string face;
};

// fontconfig's best face for the family list at the OpenType weight.
bool MatchFace(std::string_view families, int weight, Match& out) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    std::size_t start = 0;
    while (start <= families.size()) {
        std::size_t comma = families.find(',', start);
        if (comma == std::string_view::npos) comma = families.size();
        std::string_view name = families.substr(start, comma - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (!name.empty()) {
            std::string family(name);
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
        }
        start = comma + 1;
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool ok = false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        out.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcChar8* family = nullptr;
        FcChar8* style = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
            out.face = reinterpret_cast<const char*>(family);
        if (FcPatternGetString(match, FC_STYLE, 0, &style) == FcResultMatch && style)
            out.face +=
                std::string(out.face.empty() ? "" : " ") + reinterpret_cast<const char*>(style);
        ok = true;
    }
    FcPatternDestroy(match);
    return ok;
}

// Sets the size whose line height (TTF_FontHeight, the height of every rendered
// run) equals cellHeight: a whole point size at 72 dpi where one fits, otherwise
// the largest point size below it at a raised resolution.
int SizeToCellHeight(TTF_Font* font, int cellHeight) {
    int below = 1;
    for (int pt = 1; pt <= 4 * cellHeight; ++pt) {
        if (TTF_SetFontSizeDPI(font, pt, 72, 72) != 0) continue;
        int h = TTF_FontHeight(font);
        if (h == cellHeight) return h;
        if (h > cellHeight) break;
        below = pt;
    }
    for (unsigned dpi = 73; dpi <= 144; ++dpi) {
        if (TTF_SetFontSizeDPI(font, below, dpi, dpi) != 0) continue;
        if (TTF_FontHeight(font) >= cellHeight) break;
    }
    return TTF_FontHeight(font);
}

}  // namespace

// One face opened at one size, with the runs rendered in it.
struct SizedFace {
    TTF_Font* font = nullptr;
    int lineHeight = 0;
    std::unordered_map<std::string, Run, StringHash, std::equal_to<>> runs;
};

// The font at its own cell height, and the same face opened at the cell height
// times each display scale it has been drawn at, so text is rasterised sharp
// at every scale rather than enlarged.
struct FontRec : SizedFace {
    std::string face;
    std::string file;
    int index = 0;
    int cellHeight = 0;
    std::vector<std::pair<int, std::unique_ptr<SizedFace>>> scaled;  // by scale in quarters
};

namespace {

std::unordered_set<Font>& LiveFonts() {
    static std::unordered_set<Font> live;
    return live;
}

// The font's face for a surface of the given scale, opened the first time it is
// asked for; the face at 100 % when it cannot be opened.
SizedFace* FaceAt(Font f, int scale) {
    if (scale == kScaleOne) return f;
    for (auto& [q, face] : f->scaled)
        if (q == scale) return face.get();
    const int cell = ToDevice(f->cellHeight, scale);
    TTF_Font* font = TTF_OpenFontIndexDPI(f->file.c_str(), cell, f->index, 72, 72);
    if (!font) return f;
    auto face = std::make_unique<SizedFace>();
    face->font = font;
    face->lineHeight = SizeToCellHeight(font, cell);
    SizedFace* made = face.get();
    f->scaled.emplace_back(scale, std::move(face));
    return made;
}

const Run* FindOrRender(SizedFace* f, std::string_view utf8) {
    if (auto it = f->runs.find(utf8); it != f->runs.end()) return &it->second;
    if (f->runs.size() >= kRunCacheLimit) f->runs.clear();
    std::string key(utf8);
    Run run;
    if (!key.empty()) {
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended(f->font, key.c_str(), SDL_Color{255, 255, 255, 255});
        if (rendered) {
            SDL_Surface* argb =
                rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                    ? rendered
                    : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                run.width = argb->w;
                run.height = argb->h;
                run.coverage.resize(std::size_t(run.width) * std::size_t(run.height));
                for (int y = 0; y < run.height; ++y) {
                    auto* row = reinterpret_cast<const std::uint32_t*>(
                        static_cast<const std::uint8_t*>(argb->pixels) +
                        std::size_t(y) * argb->pitch);
                    for (int x = 0; x < run.width; ++x)
                        run.coverage[std::size_t(y) * run.width + x] = std::uint8_t(row[x] >> 24);
                }
                if (argb != rendered) SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(rendered);
        }
    }
    return &f->runs.emplace(std::move(key), std::move(run)).first->second;
}

inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
    std::uint32_t inv = 255 - a;
    std::uint32_t r = (((src >> 16) & 0xFF) * a + ((dst >> 16) & 0xFF) * inv + 127) / 255;
    std::uint32_t g = (((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * inv + 127) / 255;
    std::uint32_t b = ((src & 0xFF) * a + (dst & 0xFF) * inv + 127) / 255;
    return (r << 16) | (g << 8) | b;
}

}  // namespace

Font CreateFont(std::string_view families, int cellHeight, int weight) {
    if (cellHeight <= 0 || !InitLibraries()) return nullptr;
    Match match;
    if (!MatchFace(families, weight, match)) return nullptr;
    TTF_Font* font = TTF_OpenFontIndexDPI(match.file.c_str(), cellHeight, match.index, 72, 72);
    if (!font) return nullptr;
    auto* f = new FontRec;
    f->font = font;
    f->face = std::move(match.face);
    f->file = std::move(match.file);
    f->index = match.index;
    f->cellHeight = cellHeight;
    f->lineHeight = SizeToCellHeight(font, cellHeight);
    LiveFonts().insert(f);
    return f;
}

void DeleteFont(Font f) {
    if (!LiveFonts().erase(f)) return;
    TTF_CloseFont(f->font);
    for (auto& scaled : f->scaled) TTF_CloseFont(scaled.second->font);
    delete f;
}

bool IsFont(Font f) { return f && LiveFonts().count(f) != 0; }

std::string FontFaceName(Font f) { return f ? f->face : std::string(); }

int FontLineHeight(Font f) { return f ? f->lineHeight : 0; }

int FontLineHeightAt(Font f, int scale) { return IsFont(f) ? FaceAt(f, scale)->lineHeight : 0; }

void DrawText(Surface& s, Font f, Point topLeft, Colour c, std::string_view utf8) {
    if (!f || utf8.empty()) return;
    Rect clips[kMaxClipParts];
    const int clipCount = ClipRects(s, clips);
    // A text wholly outside the clip is not even rendered: a new run (the
    // status line changes often) costs far more than drawing a cached one. Its
    // width is not known before, its height is the line height.
    SizedFace* face = FaceAt(f, s.scale);
    const Point at = ToDevice(Point{topLeft.x + s.origin.x, topLeft.y + s.origin.y}, s.scale);
    const Rect reach{at.x, at.y, s.width, at.y + 2 * face->lineHeight + 1};
    bool reachable = false;
    for (int i = 0; i < clipCount; ++i) reachable = reachable || !Intersect(reach, clips[i]).Empty();
    if (!reachable) return;

    const Run* run = FindOrRender(face, utf8);
    if (run->width == 0) return;
    const Rect placed{at.x, at.y, at.x + run->width, at.y + run->height};
    const std::uint32_t colour = ColourToPixel(c);
    for (int i = 0; i < clipCount; ++i) {
        const Rect target = Intersect(placed, clips[i]);
        for (int y = target.top; y < target.bottom; ++y) {
            const std::uint8_t* cov = run->coverage.data() + std::size_t(y - placed.top) * run->width;
            std::uint32_t* out = s.Row(y);
            for (int x = target.left; x < target.right; ++x) {
                std::uint32_t a = cov[x - placed.left];
                if (a == 255)
                    out[x] = colour;
                else if (a != 0)
                    out[x] = Blend(out[x], colour, a);
            }
        }
    }
}

void DrawText(Surface& s, Font f, Point topLeft, Colour c, std::wstring_view text) {
    std::string& utf8 = ScratchUtf8();
    ConvertInto(utf8, text);
    DrawText(s, f, topLeft, c, std::string_view(utf8));
}

Point MeasureText(Font f, std::string_view utf8) {
    if (!f) return {};
    if (utf8.empty()) return {0, f->lineHeight};
    const Run* run = FindOrRender(f, utf8);
    return {run->width, run->height};
}

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    ConvertInto(out, text);
    return out;
}

}  // namespace plat
