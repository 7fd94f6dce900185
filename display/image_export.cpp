#include "display/image_export.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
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

struct PngSink {
    std::FILE* file = nullptr;
    int error = 0;
};

void WriteToSink(void* context, void* data, int size) {
    auto* sink = static_cast<PngSink*>(context);
    if (sink->error != 0 || size <= 0) return;
    errno = 0;
    if (std::fwrite(data, 1, std::size_t(size), sink->file) != std::size_t(size)) {
        sink->error = errno != 0 ? errno : EIO;
    }
}

std::filesystem::path PathOf(const std::string& utf8Path) {
    return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

// Moves the finished file over the target, which may exist already.
bool ReplaceFile(const std::string& from, const std::string& to, std::string& error) {
    std::error_code e;
    std::filesystem::rename(PathOf(from), PathOf(to), e);
    if (e && std::filesystem::exists(PathOf(to))) {
        // Where a rename does not replace a file, the old one goes first.
        std::error_code ignored;
        std::filesystem::remove(PathOf(to), ignored);
        e.clear();
        std::filesystem::rename(PathOf(from), PathOf(to), e);
    }
    if (!e) return true;
    error = e.message();
    std::error_code ignored;
    std::filesystem::remove(PathOf(from), ignored);
    return false;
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

bool WritePngFile(const std::string& utf8Path, const plat::Surface& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "there is nothing to save";
        return false;
    }
    std::vector<std::uint8_t> rgb(std::size_t(image.width) * std::size_t(image.height) * 3);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            *out++ = std::uint8_t(row[x] >> 16);
            *out++ = std::uint8_t(row[x] >> 8);
            *out++ = std::uint8_t(row[x]);
        }
    }
    const std::string partPath = utf8Path + ".part";
    errno = 0;
    PngSink sink;
    sink.file = plat::OpenFileForWriting(partPath);
    if (sink.file == nullptr) {
        error = plat::FileErrorText(errno != 0 ? errno : EIO);
        return false;
    }
    const int encoded = stbi_write_png_to_func(WriteToSink, &sink, image.width, image.height, 3,
                                               rgb.data(), image.width * 3);
    errno = 0;
    if (std::fclose(sink.file) != 0 && sink.error == 0) sink.error = errno != 0 ? errno : EIO;
    if (encoded == 0 || sink.error != 0) {
        error = encoded == 0 ? "out of memory" : plat::FileErrorText(sink.error);
        std::error_code ignored;
        std::filesystem::remove(PathOf(partPath), ignored);
        return false;
    }
    return ReplaceFile(partPath, utf8Path, error);
}
