// The rows of the stretched image (image_rows.h) in memory shared with the X
// server, which repeats each row down the frame rows showing it: the program
// writes each image row once however many frame rows show it. UI thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/image_rows.h"

namespace plat::sdl {

// Rows of width pixels, `rows` of them, stride pixels apart, in memory the
// server reads; nullptr when the window is not on X or the server shares no
// memory with the program (asked once).
std::uint32_t* X11ImageRowMemory(SDL_Window* window, int width, int rows, int& stride);
// Puts the plan's rows on the window, two requests for each band of frame rows
// showing one image row; what is put after them lands on top.
// areaLeft is the frame column of the rows' first pixel.
void X11PutImageRows(const std::vector<RowPut>& rows, int areaLeft);
// Waits until the server has done all it was sent, so that the rows may change.
void X11WaitForServer();
// Before the window goes.
void X11ForgetImageRows();

}  // namespace plat::sdl
