#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/image_export.h"
#include "display/legend.h"
#include "tests/app/program_fixture.h"
#include "tests/audio/wav_reader.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};

Decoded DecodePng(const std::string& path) {
    Decoded d;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &d.width, &d.height, &channels, 3);
    if (data == nullptr) {
        ADD_FAILURE() << path << ": " << stbi_failure_reason();
        return d;
    }
    EXPECT_EQ(channels, 3);
    d.pixels.resize(std::size_t(d.width) * std::size_t(d.height));
    for (std::size_t i = 0; i < d.pixels.size(); ++i) {
        d.pixels[i] = std::uint32_t(data[3 * i]) << 16 | std::uint32_t(data[3 * i + 1]) << 8 | data[3 * i + 2];
    }
    stbi_image_free(data);
    return d;
}

// The presented frame's pixels in a logical rectangle, at the window's scale.
Decoded Shown(const plat::Rect& logical) {
    const plat::Rect r = plat::ToDevice(logical, plat::WindowScale(mainWindow));
    const plat::Surface& frame = headless::PresentedFrame();
    Decoded d{r.Width(), r.Height(), {}};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) d.pixels.push_back(frame.At(x, y));
    return d;
}

class ImageExport : public Program, public ::testing::WithParamInterface<double> {
protected:
    ImageExport() { displayScale = GetParam(); }
};

// The picture is what the screen shows, pixel for pixel, at the display's
// scale: the canvas alone, or the whole window with the panel's controls.
TEST_P(ImageExport, PicturesDecodeToThePixelsShown) {
    headless::RunUntil(headless::Now() + 500);  // the field has spread
    // The canvas picture holds the whole image and the legend under it.
    EXPECT_EQ(plat::Intersect(CanvasImageArea(), canvasRect), canvasRect);
    EXPECT_EQ(plat::Intersect(CanvasImageArea(), LegendArea()), LegendArea());
    EXPECT_FALSE(LegendArea().Empty());
    ScratchFolder folder;
    struct Case {
        const char* name;
        plat::Surface image;
        plat::Rect area;
    };
    const Case cases[] = {{"canvas.png", CaptureCanvasImage(mainWindow), CanvasImageArea()},
                          {"window.png", CaptureWindowImage(mainWindow), plat::GetClientRect(mainWindow)}};
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(WritePngFile(folder.File(c.name), c.image, error)) << error;
        const Decoded png = DecodePng(folder.File(c.name));
        const Decoded shown = Shown(c.area);
        EXPECT_EQ(png.width, plat::ToDevice(c.area.Width(), plat::WindowScale(mainWindow))) << c.name;
        EXPECT_EQ(png.height, shown.height) << c.name;
        EXPECT_TRUE(png.pixels == shown.pixels) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(AtScale, ImageExport, ::testing::Values(1.0, 2.0));

// A picture is written whole beside its target and then put in its place: a
// save that fails leaves the target (a file, a folder of that name) as it was
// and says why, and no save touches any other file.
TEST_F(Program, APictureSaveTouchesNothingButItsTargetAndFailsWithoutHarm) {
    ScratchFolder folder;
    const plat::Surface image = CaptureCanvasImage(mainWindow);
    auto contents = [&](const char* name) {
        const std::vector<unsigned char> bytes = ReadFileBytes(folder.File(name));
        return std::string(bytes.begin(), bytes.end());
    };
    { std::ofstream(folder.File("keep.png.part")) << "a user's own file"; }
    std::string error;
    ASSERT_TRUE(WritePngFile(folder.File("keep.png"), image, error)) << error;
    EXPECT_EQ(contents("keep.png.part"), "a user's own file");
    const std::string saved = contents("keep.png");

    std::filesystem::create_directory(folder.File("shot.png"));
    const struct {
        const char* name;
        const char* error;  // nullptr: the system's words
    } cases[] = {{"shot.png", "is a folder"}, {"gone/x.png", nullptr}};
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(WritePngFile(folder.File(c.name), image, error)) << c.name;
        if (c.error) EXPECT_EQ(error, c.error);
        else EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("shot.png")));
    EXPECT_EQ(contents("keep.png"), saved);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path),
                            std::filesystem::directory_iterator()),
              3);  // keep.png, keep.png.part, shot.png/
}

}  // namespace
