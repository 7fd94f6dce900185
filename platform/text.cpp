// Fonts and their run cache. The glyphs come from the system's font source; a run
// of text is rendered once into an anti-aliased coverage mask and kept, so steady
// frames only blend cached masks in whatever colour they are drawn.
#include "platform/text.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/font_source.h"
#include "platform/image_rows.h"
#include "platform/text_encoding.h"

namespace plat {

namespace {

using Run = font_source::Coverage;

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Runs kept per font before the cache starts afresh. The program draws a few
// dozen distinct texts; the status line changes a few times a second.
constexpr std::size_t kRunCacheLimit = 512;

// The wide-string overloads convert into this buffer, which keeps its capacity.
std::string& ScratchUtf8() {
    static thread_local std::string buffer;
    return buffer;
}

}  // namespace

std::vector<std::string> SplitFamilies(std::string_view families) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= families.size()) {
        std::size_t comma = families.find(',', start);
        if (comma == std::string_view::npos) comma = families.size();
        std::string_view name = families.substr(start, comma - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (!name.empty()) names.emplace_back(name);
        start = comma + 1;
    }
    return names;
}

// One face opened at one size, with the runs rendered in it.
struct SizedFace {
    font_source::Face source = nullptr;
    int lineHeight = 0;
    std::unordered_map<std::string, Run, StringHash, std::equal_to<>> runs;
};

// The font at its own cell height, and the same face opened at the cell height
// times each display scale it has been drawn at, so text is rasterised sharp
// at every scale rather than enlarged.
struct FontRec : SizedFace {
    std::string face;
    std::vector<std::string> families;
    int cellHeight = 0;
    int weight = 0;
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
    font_source::OpenedFace opened;
    if (!font_source::Open(f->families, ToDevice(f->cellHeight, scale), f->weight, opened)) return f;
    auto face = std::make_unique<SizedFace>();
    face->source = opened.face;
    face->lineHeight = opened.lineHeight;
    SizedFace* made = face.get();
    f->scaled.emplace_back(scale, std::move(face));
    return made;
}

const Run* FindOrRender(SizedFace* f, std::string_view utf8) {
    if (auto it = f->runs.find(utf8); it != f->runs.end()) return &it->second;
    if (f->runs.size() >= kRunCacheLimit) f->runs.clear();
    std::string key(utf8);
    Run run;
    if (!key.empty()) font_source::Render(f->source, key, run);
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
    if (cellHeight <= 0) return nullptr;
    font_source::OpenedFace opened;
    std::vector<std::string> names = SplitFamilies(families);
    if (!font_source::Open(names, cellHeight, weight, opened)) return nullptr;
    auto* f = new FontRec;
    f->source = opened.face;
    f->face = std::move(opened.name);
    f->lineHeight = opened.lineHeight;
    f->families = std::move(names);
    f->cellHeight = cellHeight;
    f->weight = weight;
    LiveFonts().insert(f);
    return f;
}

void DeleteFont(Font f) {
    if (!LiveFonts().erase(f)) return;
    font_source::Close(f->source);
    for (auto& scaled : f->scaled) font_source::Close(scaled.second->source);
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
        RevealImageRows(s, target);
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
    WideToUtf8(text, utf8);
    DrawText(s, f, topLeft, c, std::string_view(utf8));
}

namespace {
int measureScale = kScaleOne;
}  // namespace

void SetTextMeasureScale(int scale) { measureScale = std::clamp(scale, kScaleMin, kScaleMax); }

// Measured as drawn at the main window's scale, so what is laid out after a text
// or around it fits the text the window shows: the face at a larger size is
// hinted otherwise and is not exactly the scale times as wide.
Point MeasureText(Font f, std::string_view utf8) {
    if (!f) return {};
    if (utf8.empty()) return {0, f->lineHeight};
    if (measureScale == kScaleOne) {
        const Run* run = FindOrRender(f, utf8);
        return {run->width, run->height};
    }
    const Run* run = FindOrRender(FaceAt(f, measureScale), utf8);
    return {ToLogicalSize(run->width, measureScale), ToLogicalSize(run->height, measureScale)};
}

Point MeasureText(Font f, std::wstring_view text) {
    std::string& utf8 = ScratchUtf8();
    WideToUtf8(text, utf8);
    return MeasureText(f, std::string_view(utf8));
}

}  // namespace plat
