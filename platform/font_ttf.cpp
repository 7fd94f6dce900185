// Glyphs on Linux: fontconfig chooses the face, SDL2_ttf (FreeType) renders it.
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>

#include "platform/font_source.h"

namespace plat::font_source {

struct FaceRec {
    TTF_Font* font = nullptr;
};

namespace {

bool fontconfigShared = false;

// fontconfig's caches go with the process, not as leaks, unless another
// library still holds them.
void FinishFontconfig() {
    if (!fontconfigShared) FcFini();
}

bool InitLibraries() {
    static const bool ok = [] {
        if (FcInit() != FcTrue) return false;
        std::atexit(FinishFontconfig);
        return TTF_WasInit() || TTF_Init() == 0;
    }();
    return ok;
}

}  // namespace

void ShareFontconfig() { fontconfigShared = true; }

namespace {

struct Match {
    std::string file;
    int index = 0;
    std::string face;
};

// fontconfig's best face for the family list at the OpenType weight.
bool MatchFace(const std::vector<std::string>& families, int weight, Match& out) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    for (const std::string& family : families)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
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

// Where Debian installs the faces of the program's family list, for when
// fontconfig names none that opens (its configuration missing or empty, its
// cache out of date): the program then still has text.
struct InstalledFace {
    const char* family;
    int weight;
    const char* file;
};
constexpr InstalledFace kInstalledFaces[] = {
    {"Open Sans", 400, "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"},
    {"Open Sans", 600, "/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf"},
    {"Noto Sans", 400, "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
    {"Noto Sans", 500, "/usr/share/fonts/truetype/noto/NotoSans-Medium.ttf"},
    {"Noto Sans", 600, "/usr/share/fonts/truetype/noto/NotoSans-SemiBold.ttf"},
    {"DejaVu Sans", 400, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans", 700, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
};

bool SameFamily(const std::string& a, const char* b) { return SDL_strcasecmp(a.c_str(), b) == 0; }

// The installed files to try, best first: for each asked family in turn its
// faces nearest the weight (the lighter of two as near, as fontconfig does),
// then every other face, since any text beats none.
std::vector<const InstalledFace*> InstalledCandidates(const std::vector<std::string>& families,
                                                      int weight) {
    std::vector<const InstalledFace*> order;
    auto addFamily = [&](auto belongs) {
        std::vector<const InstalledFace*> faces;
        for (const InstalledFace& f : kInstalledFaces)
            if (belongs(f) && std::find(order.begin(), order.end(), &f) == order.end())
                faces.push_back(&f);
        std::stable_sort(faces.begin(), faces.end(), [weight](auto* a, auto* b) {
            const int da = std::abs(a->weight - weight), db = std::abs(b->weight - weight);
            return da != db ? da < db : a->weight < b->weight;
        });
        order.insert(order.end(), faces.begin(), faces.end());
    };
    for (const std::string& family : families)
        addFamily([&](const InstalledFace& f) { return SameFamily(family, f.family); });
    addFamily([](const InstalledFace&) { return true; });
    return order;
}

std::string FaceName(TTF_Font* font) {
    const char* family = TTF_FontFaceFamilyName(font);
    const char* style = TTF_FontFaceStyleName(font);
    std::string name = family ? family : "";
    if (style) name += std::string(name.empty() ? "" : " ") + style;
    return name;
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

bool Open(const std::vector<std::string>& families, int cellHeight, int weight,
          OpenedFace& out) {
    if (!InitLibraries()) return false;
    Match match;
    TTF_Font* font = nullptr;
    if (MatchFace(families, weight, match))
        font = TTF_OpenFontIndexDPI(match.file.c_str(), cellHeight, match.index, 72, 72);
    if (font) {
        out.name = std::move(match.face);
    } else {
        for (const InstalledFace* f : InstalledCandidates(families, weight)) {
            font = TTF_OpenFontDPI(f->file, cellHeight, 72, 72);
            if (font) break;
        }
        if (!font) return false;
        out.name = FaceName(font);
    }
    out.face = new FaceRec{font};
    out.lineHeight = SizeToCellHeight(font, cellHeight);
    return true;
}

void Close(Face face) {
    if (face == nullptr) return;
    TTF_CloseFont(face->font);
    delete face;
}

void Render(Face face, const std::string& utf8, Coverage& out) {
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(face->font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return;
    SDL_Surface* argb = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? rendered
                            : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb) {
        out.width = argb->w;
        out.height = argb->h;
        out.coverage.resize(std::size_t(out.width) * std::size_t(out.height));
        for (int y = 0; y < out.height; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(argb->pixels) + std::size_t(y) * argb->pitch);
            for (int x = 0; x < out.width; ++x)
                out.coverage[std::size_t(y) * out.width + x] = std::uint8_t(row[x] >> 24);
        }
        if (argb != rendered) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(rendered);
}

}  // namespace plat::font_source
