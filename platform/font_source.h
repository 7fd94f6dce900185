// Where glyphs come from: one implementation per system (fontconfig with SDL2_ttf
// on Linux, GDI on Windows). The text module above it owns the run cache, the
// UTF-8 handling and the blending. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::font_source {

struct FaceRec;
using Face = FaceRec*;

struct OpenedFace {
    Face face = nullptr;
    std::string name;    // family and style, e.g. "Open Sans SemiBold"
    int lineHeight = 0;  // the height of every rendered run
};

// A run of text as 8-bit coverage, 0 = transparent, row-major.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// The first installed face of the family list at the weight (400, 500, 600),
// sized so that its line height is cellHeight. False when none can be opened.
bool Open(const std::vector<std::string>& families, int cellHeight, int weight,
          OpenedFace& out);
void Close(Face face);
// Renders non-empty UTF-8 text anti-aliased; leaves out empty when it cannot.
void Render(Face face, const std::string& utf8, Coverage& out);

// Another library of the process (GTK, for the dialogs) holds fontconfig's
// caches too: they are left to the process's end then, as freeing them under
// that library aborts. Does nothing where fontconfig is not used.
void ShareFontconfig();

}  // namespace plat::font_source

namespace plat {

// Shared by the text module and the font sources.
// "Segoe UI, Open Sans" -> {"Segoe UI", "Open Sans"}: trimmed, empty names dropped.
std::vector<std::string> SplitFamilies(std::string_view families);

}  // namespace plat
