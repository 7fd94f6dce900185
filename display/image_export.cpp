/*
 * Copies part or all of a window into a surface and turns a surface into a PNG file. The two
 * capture functions differ only in the rectangle they ask for. Saving packs the pixels into RGB
 * bytes, encodes them into a string in memory and only then passes that string to the platform's
 * file writer, so a failure before that step never touches the target.
 */
#include "display/image_export.h"

#include <cstdint>
#include <string>
#include <vector>

#include "display/canvas.h"
#include "display/layout.h"
#include "display/legend.h"
#include "platform/files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

// The encoder hands the file over in pieces; it is written whole, once complete.
void AppendToBuffer(void* context, void* data, int size) {
    if (size > 0)
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
}

}  // namespace

// The image in its frame, and the legend under it when there is room for one.
plat::Rect CanvasImageArea() { return plat::Union(CanvasFrameArea(), LegendArea()); }

plat::Surface CaptureCanvasImage(plat::Window window) {
    return plat::CopyWindowImage(window, CanvasImageArea());
}

plat::Surface CaptureWindowImage(plat::Window window) {
    return plat::CopyWindowImage(window, plat::GetClientRect(window));
}

bool WritePngFile(const std::string& utf8Path, const plat::Surface& image, std::string& error,
                  const plat::ReplaceOptions& options) {
    if (image.width <= 0 || image.height <= 0) {
        error = "there is nothing to save";
        return false;
    }
    // Widened before multiplying, so the byte count is not worked out in int.
    std::vector<std::uint8_t> rgb(std::size_t(image.width) * std::size_t(image.height) * 3);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.Row(y);
        // Drops the top byte and puts red first: 0x00123456 becomes the bytes 12, 34, 56 in hex.
        for (int x = 0; x < image.width; ++x) {
            *out++ = std::uint8_t(row[x] >> 16);
            *out++ = std::uint8_t(row[x] >> 8);
            *out++ = std::uint8_t(row[x]);
        }
    }
    std::string png;
    // Rows are packed without padding, so the stride is exactly three bytes per pixel.
    if (stbi_write_png_to_func(AppendToBuffer, &png, image.width, image.height, 3, rgb.data(),
                               image.width * 3) == 0) {
        error = "out of memory";
        return false;
    }
    return plat::WriteFileAtomically(utf8Path, png, error, options);
}
