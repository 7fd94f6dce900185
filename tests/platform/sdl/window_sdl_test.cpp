// The SDL backend on a real X display: the window opens with its UTF-8 title and
// a presented frame is what a screenshot of the screen shows. Skipped without a
// display unless ONDREL_REQUIRE_DISPLAY is set (the run under Xvfb sets it).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/window.h"

using namespace plat;

namespace {

constexpr const char* kTitle = "Ondrel layer check — ·";

std::intptr_t PatternProc(Window w, const Message& m) {
    if (m.kind != MsgKind::Paint) return DefWindowProc(w, m);
    Surface& s = BeginPaint(w);
    FillRect(s, {0, 0, s.width, s.height}, Rgb(12, 16, 28));
    FillRect(s, {20, 20, 120, 80}, Rgb(255, 0, 0));
    FillRect(s, {200, 100, 260, 160}, Rgb(0, 200, 90));
    EndPaint(w);
    return 0;
}

std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::uint32_t At(int x, int y) const {
        const std::size_t i = (std::size_t(y) * width + x) * 3;
        return (std::uint32_t(rgb[i]) << 16) | (std::uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
    }
};

// Reads a binary PPM with a maximum value of 255.
Image ReadPpm(const std::string& path) {
    Image img;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> img.width >> img.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) return {};
    img.rgb.resize(std::size_t(img.width) * img.height * 3);
    in.read(reinterpret_cast<char*>(img.rgb.data()), std::streamsize(img.rgb.size()));
    return img;
}

TEST(SdlWindow, OpensWithItsTitleAndShowsThePresentedFrame) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        if (std::getenv("ONDREL_REQUIRE_DISPLAY") != nullptr) FAIL() << "no DISPLAY";
        GTEST_SKIP() << "no X display";
    }
    ASSERT_TRUE(RegisterClass("Pattern", PatternProc));
    Window w = CreateMainWindow("Pattern", kTitle, 640, 400);
    ASSERT_NE(w, nullptr) << LastWindowError();

    // Let the window map and settle, painting as the loop asks.
    const std::uint64_t end = TickCount() + 700;
    Message m;
    while (TickCount() < end) {
        if (PeekMessage(m)) {
            TranslateMessage(m);
            DispatchMessage(m);
        } else {
            SDL_Delay(5);
        }
    }

    const std::string id = CommandOutput("xdotool search --name 'Ondrel layer check' | head -n 1");
    ASSERT_FALSE(id.empty()) << "xdotool found no window with the title";
    EXPECT_EQ(CommandOutput("xdotool getwindowname " + id), kTitle);

    const std::string dir = std::getenv("ONDREL_SCREENSHOT_DIR") != nullptr
                                ? std::getenv("ONDREL_SCREENSHOT_DIR")
                                : ".";
    const std::string ppm = dir + "/sdl_window.ppm";
    ASSERT_EQ(std::system(("import -window root -depth 8 ppm:" + ppm).c_str()), 0);
    // The PNG is for a person to look at; the test reads the PPM.
    if (std::system(("convert " + ppm + " " + dir + "/sdl_window.png").c_str()) != 0)
        std::printf("no PNG copy of the screenshot\n");
    std::printf("screenshot: %s/sdl_window.png\n", dir.c_str());
    const Image shot = ReadPpm(ppm);
    ASSERT_GT(shot.width, 0);

    const Point o = ClientToScreen(w, {0, 0});
    struct Probe {
        Point p;
        std::uint32_t rgb;
    };
    const Probe probes[] = {
        {{5, 5}, 0x0C101C},      {{20, 20}, 0xFF0000},  {{119, 79}, 0xFF0000},
        {{120, 79}, 0x0C101C},   {{200, 100}, 0x00C85A}, {{259, 159}, 0x00C85A},
        {{639, 399}, 0x0C101C},
    };
    for (const Probe& pr : probes) {
        const int x = o.x + pr.p.x, y = o.y + pr.p.y;
        ASSERT_TRUE(x >= 0 && y >= 0 && x < shot.width && y < shot.height);
        EXPECT_EQ(shot.At(x, y), pr.rgb) << "at client " << pr.p.x << "," << pr.p.y;
    }
    DestroyWindow(w);
    EXPECT_FALSE(IsWindow(w));
}

}  // namespace

namespace {

// Without any display the program must learn that no window can be opened,
// not run on a screenless driver it did not ask for.
TEST(SdlNoDisplay, CreateMainWindowFailsWithAReason) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(RegisterClass("Plain", DefWindowProc));
    EXPECT_EQ(CreateMainWindow("Plain", "x", 100, 100), nullptr);
    EXPECT_NE(LastWindowError(), "");
}

}  // namespace
