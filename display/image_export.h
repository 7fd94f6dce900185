// Pictures of the window as PNG files: the canvas as it is drawn (the field,
// walls, markers and what is drawn with them) or the whole window, at the
// display scale, written through a file beside the target that replaces it
// only when complete.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/geometry.h"
#include "platform/surface.h"
#include "platform/window.h"

// The part of the window a canvas picture shows, in logical pixels: the image
// with its frame and the legend under it.
plat::Rect CanvasImageArea();

// What the window shows now: the canvas, or the whole client area.
plat::Surface CaptureCanvasImage(plat::Window window);
plat::Surface CaptureWindowImage(plat::Window window);

// Writes the image (its device pixels, 0x00RRGGBB) as an 8-bit RGB PNG. On
// failure the file at the path is as it was, and error says why.
bool WritePngFile(const std::string& utf8Path, const plat::Surface& image, std::string& error,
                  const plat::ReplaceOptions& options = {});
