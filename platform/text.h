// Fonts and text. A font is the first installed face of a family list at a weight
// (400, 500, 600), sized so that its line height equals the cell height asked
// for; on a surface of a larger display scale the same face is drawn at the cell
// height times the scale. Text is drawn at its top-left point with a
// transparent background; rendered runs are cached.
#pragma once

#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/surface.h"

namespace plat {

struct FontRec;
using Font = FontRec*;  // nullptr: no font

// The faces asked for user-interface text, best first: the program's fonts and
// the layer's tests all use this list.
inline constexpr std::string_view kUiFontFamilies = "Segoe UI, Open Sans, Noto Sans, DejaVu Sans";

// families: a comma-separated list in order of preference, such as
// kUiFontFamilies. nullptr when no face can be opened.
Font CreateFont(std::string_view families, int cellHeight, int weight);
void DeleteFont(Font f);
bool IsFont(Font f);  // created and not yet deleted

// The chosen face's family and style, and its line height in pixels.
std::string FontFaceName(Font f);
int FontLineHeight(Font f);
// The line height, in device pixels, of the face text is drawn with on a
// surface of that scale (quarters, as Surface::scale).
int FontLineHeightAt(Font f, int scale);

// UTF-8 text. Draws nothing when f is nullptr.
void DrawText(Surface& s, Font f, Point topLeft, Colour c, std::string_view utf8);
void DrawText(Surface& s, Font f, Point topLeft, Colour c, std::wstring_view text);
// Width and height of the run in logical pixels, rounded up from its size as
// drawn at the main window's display scale.
Point MeasureText(Font f, std::string_view utf8);
Point MeasureText(Font f, std::wstring_view text);
// The scale MeasureText measures at (quarters); the window layer sets it to
// the main window's.
void SetTextMeasureScale(int scale);

}  // namespace plat
