#include "display/frame.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "demo_frame.h"
#include "display/canvas_notice.h"
#include "display_fixture.h"
#include "platform/headless/headless.h"

namespace {

class FrameTest : public DisplayTest {
protected:
    static constexpr plat::Rect kClient{0, 0, 1280, 860};
    void SetUp() override {
        DisplayTest::SetUp();
        LayoutWindow(1280, 860);  // canvas {264, 16, 1264, 812}, status bar from 824
    }
};

TEST_F(FrameTest, WindowBackgroundShowsBetweenPanelCanvasAndStatusBar) {
    ComposeFrame(surface, kClient);
    EXPECT_EQ(surface.At(255, 300), Px(colours::kWindowBackground));
    EXPECT_EQ(surface.At(600, 818), Px(colours::kWindowBackground));
    EXPECT_EQ(surface.At(1270, 300), Px(colours::kWindowBackground));
    EXPECT_EQ(surface.At(240, 300), Px(colours::kPanelBackground));
    EXPECT_EQ(surface.At(247, 300), Px(colours::kDivider));
    EXPECT_EQ(surface.At(263, 300), Px(colours::kCanvasFrame));
    EXPECT_EQ(surface.At(600, 300), kImagePixel);
    EXPECT_EQ(surface.At(600, 850), Px(colours::kStatusBackground));
}

// The hint stands below right of the pointer, or on its left and above it
// where the window's edge or the status bar would cut it; whole either way.
TEST_F(FrameTest, TooltipBesideTheLastMousePointIsDrawnWhole) {
    UseFonts();
    interaction.tooltipVisible = true;
    struct Case {
        plat::Point mouse;
        bool left, above;  // where of the pointer it stands
    };
    const Case cases[] = {
        {{600, 400}, false, false},
        {{600, statusRect.top - 20}, false, true},   // the status bar is below
        {{kClient.right - 60, 400}, true, false},     // the window's edge is near
        {{kClient.right - 60, statusRect.top - 20}, true, true},
    };
    for (const Case& c : cases) {
        interaction.lastMousePoint = c.mouse;
        ComposeFrame(surface, kClient);
        const auto box = BoundsOf(surface, colours::kTooltipBox);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Height(), 30) << c.mouse.x << "," << c.mouse.y;
        EXPECT_LE(box->right, kClient.right);
        EXPECT_LE(box->bottom, statusRect.top);
        EXPECT_EQ(c.left ? box->right : box->left, c.left ? c.mouse.x - 14 : c.mouse.x + 14);
        EXPECT_EQ(c.above ? box->bottom : box->top, c.above ? c.mouse.y - 14 : c.mouse.y + 14);
        const auto text = TextBounds(surface, colours::kTooltipText, Px(colours::kTooltipBox), *box);
        ASSERT_TRUE(text) << c.mouse.x << "," << c.mouse.y;
        EXPECT_GE(text->left, box->left + 8);
        EXPECT_LE(text->right, box->right - 6);
        EXPECT_GT(text->Width(), 100);
    }

    interaction.tooltipVisible = false;
    ComposeFrame(surface, kClient);
    EXPECT_FALSE(BoundsOf(surface, colours::kTooltipBox));
}

// Whether the notice shows in its box: the box's colour around the text's,
// and the text within the box.
bool NoticeShown(const plat::Surface& s, int line, const char* text, NoticeCorner corner) {
    const plat::Rect box = CanvasNoticeArea(line, text, corner);
    const plat::Rect inside = plat::Inflate(box, -1, -1);
    const auto ink = TextBounds(s, colours::kNoticeText, Px(colours::kNoticeBox), inside);
    // The box ends exactly where this text's box does.
    const int midY = (box.top + box.bottom) / 2;
    const int edgeX = corner == NoticeCorner::Left ? box.right - 1 : box.left;
    const int pastX = corner == NoticeCorner::Left ? box.right : box.left - 1;
    if (s.At(edgeX, midY) != Px(colours::kNoticeEdge) || s.At(pastX, midY) == Px(colours::kNoticeBox))
        return false;
    return CountPixels(s, inside, colours::kNoticeBox) > inside.Width() * inside.Height() / 2 &&
           CountPixels(s, box, colours::kNoticeEdge) >= 2 * box.Width() && ink &&
           ink->Width() > box.Width() / 2;
}

// One device notice, else "MUTED" at the top right; the source-limit notice
// below a device notice, or in its place.
TEST_F(FrameTest, CanvasNoticesFollowTheDeviceMuteAndARefusedSource) {
    UseFonts();
    using State = AudioDeviceState;
    struct Case {
        State state;
        bool isMuted, limit;
        const char* device;  // the device notice on line 0, if any
        bool mutedShown;
        int limitLine;  // -1: none
        bool stalled = false;  // no buffer back for over a second
        bool openHung = false;  // inside a device's open for over a second
    };
    const Case cases[] = {
        {State::Opening, false, false, "Initializing audio...", false, -1},
        {State::Opening, true, false, "Initializing audio...", false, -1},
        {State::NoDevice, true, false, "No audio device", false, -1},
        {State::NoDevice, false, true, "No audio device", false, 1},
        {State::Playing, true, false, nullptr, true, -1},
        {State::Playing, false, false, nullptr, false, -1},
        {State::Playing, true, true, nullptr, true, 0},
        {State::Playing, true, false, "Audio device not responding", false, -1, true},
        {State::Playing, false, true, "Audio device not responding", false, 1, true},
        {State::NoDevice, false, false, "No audio device", false, -1, true},
        // An open that does not return: at start, and when trying again.
        {State::Opening, false, false, "Audio device not responding", false, -1, false, true},
        {State::NoDevice, true, true, "Audio device not responding", false, 1, false, true},
    };
    const char* kLimit = "Source limit reached (2048)";
    for (const Case& c : cases) {
        audioDeviceState = c.state;
        audioDeviceProgressMs = kDeviceResponding;
        if (c.stalled) StallDevice();
        audioDeviceOpening = c.openHung;
        audioDeviceOpenSinceMs = AudioClockMs() - 1500;
        muted = c.isMuted;
        interaction.sourceLimitRefused = c.limit;
        interaction.sourceLimitRefusedMs = plat::TickCount();
        ComposeFrame(surface, kClient);
        const int line = static_cast<int>(&c - cases);
        for (const char* device :
             {"Initializing audio...", "No audio device", "Audio device not responding"}) {
            const bool want = c.device != nullptr && std::string(c.device) == device;
            EXPECT_EQ(NoticeShown(surface, 0, device, NoticeCorner::Left), want) << line << device;
        }
        EXPECT_EQ(NoticeShown(surface, 0, "MUTED", NoticeCorner::Right), c.mutedShown) << line;
        EXPECT_EQ(NoticeShown(surface, 0, kLimit, NoticeCorner::Left), c.limitLine == 0) << line;
        EXPECT_EQ(NoticeShown(surface, 1, kLimit, NoticeCorner::Left), c.limitLine == 1) << line;
        // Nothing else of the notices' colours anywhere.
        const int boxes = (c.device != nullptr) + c.mutedShown + c.limit;
        EXPECT_EQ(CountPixels(surface, kClient, colours::kNoticeBox) > 0, boxes > 0) << line;
    }
    audioDeviceOpening = false;
    // The limit notice goes after a few seconds.
    audioDeviceState = State::Playing;
    audioDeviceProgressMs = kDeviceResponding;
    muted = false;
    interaction.sourceLimitRefused = true;
    interaction.sourceLimitRefusedMs = plat::TickCount();
    plat::headless::Advance(kSourceLimitNoticeMs);
    ComposeFrame(surface, kClient);
    EXPECT_EQ(CountPixels(surface, kClient, colours::kNoticeBox), 0);
}

// The boxes sit at the image's corners, stacked with a gap, and whatever lies
// under a notice (source markers, walls) shows nowhere inside its box.
TEST_F(FrameTest, NoticeBoxesStackAtTheImageCornersAndHideWhatLiesBeneath) {
    UseFonts();
    const plat::Rect first = CanvasNoticeArea(0, "No audio device");
    const plat::Rect second = CanvasNoticeArea(1, "Source limit reached (2048)");
    const plat::Rect right = CanvasNoticeArea(0, "MUTED", NoticeCorner::Right);
    EXPECT_EQ(first.left, canvasRect.left + 12);
    EXPECT_EQ(first.top, canvasRect.top + 12);
    EXPECT_EQ(second.left, first.left);
    EXPECT_GT(second.top, first.bottom);
    EXPECT_LE(second.top, first.bottom + 6);
    EXPECT_EQ(right.right, canvasRect.right - 12);
    EXPECT_EQ(right.top, first.top);
    EXPECT_GE(first.Height(), plat::MeasureText(controlPanel.mediumFont, "No audio device").y + 4);

    // Sources all along the notices' rows, and a wall band across them.
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 20; ++y) scene.sources.push_back({double(x), double(y), 440, 0.5, 0, 0});
    audioDeviceState = AudioDeviceState::NoDevice;
    interaction.sourceLimitRefused = true;
    interaction.sourceLimitRefusedMs = plat::TickCount();
    ComposeFrame(surface, kClient);
    for (const plat::Rect& box : {first, second}) {
        const plat::Rect inside = plat::Inflate(box, -1, -1);
        EXPECT_EQ(CountPixels(surface, inside, colours::kSourceMarker), 0);
        EXPECT_EQ(CountPixels(surface, inside, colours::kGridLine), 0);
    }
    // The markers still show around the boxes.
    EXPECT_GT(CountPixels(surface, {canvasRect.left, second.bottom + 2, canvasRect.left + 300,
                                    second.bottom + 40}, colours::kSourceMarker), 100);
}

// A notice naming a file of the longest name a system takes still fits the
// image: its middle gives way, so what failed and why stay in view, and no
// character is cut in two.
TEST_F(FrameTest, ANoticeWiderThanTheImageIsShortenedFromTheMiddle) {
    UseFonts();
    LayoutWindow(800, 639);
    audioDeviceState = AudioDeviceState::Playing;
    audioDeviceProgressMs = kDeviceResponding;
    const plat::Font font = controlPanel.mediumFont;
    std::string utf8Name;
    for (std::size_t i = 0; i < 120; ++i) utf8Name += "\xC3\xA9";  // 'é', two bytes each
    for (const std::string& longName : {std::string(236, 'a') + ".ondrel", utf8Name + ".ondrel"}) {
        const std::string text = "Cannot save " + longName + ": Permission denied";
        const std::string shown = ShortenedToWidth(font, text, 400);
        EXPECT_LE(plat::MeasureText(font, shown).x, 400);
        EXPECT_GT(plat::MeasureText(font, shown).x, 340);
        EXPECT_EQ(shown.rfind("Cannot save ", 0), 0u) << shown;
        EXPECT_EQ(shown.substr(shown.size() - 26), ".ondrel: Permission denied") << shown;
        EXPECT_NE(shown.find("\u2026"), std::string::npos);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (static_cast<unsigned char>(shown[i]) != 0xC3) continue;
            EXPECT_EQ(static_cast<unsigned char>(shown[i + 1]), 0xA9) << i;
        }

        interaction.fileNotice = text;
        interaction.fileNoticeMs = plat::TickCount();
        ComposeFrame(surface, {0, 0, 800, 639});
        const plat::Rect box = CanvasNoticeArea(0, text);
        EXPECT_LE(box.right, canvasRect.right - 12);
        EXPECT_TRUE(NoticeShown(surface, 0, text.c_str(), NoticeCorner::Left));
    }
    EXPECT_EQ(ShortenedToWidth(font, "No audio device", 400), "No audio device");
}

TEST_F(FrameTest, TinyClientAreasComposeWithoutFailing) {
    UseFonts();
    interaction.tooltipVisible = true;
    audioDeviceState = AudioDeviceState::NoDevice;
    for (auto [w, h] : {std::pair{200, 120}, {1, 1}, {0, 0}, {0, 300}}) {
        LayoutWindow(w, h);
        plat::Surface small;
        small.Resize(w, h);
        ComposeFrame(small, {0, 0, w, h});
        if (w > 0 && h > 0) {
            EXPECT_EQ(small.At(w - 1, h - 1), Px(colours::kStatusBackground));
        }
    }
}

std::intptr_t PaintingProc(plat::Window w, const plat::Message& m) {
    switch (m.kind) {
        case plat::MsgKind::Paint: PaintFrame(w); return 0;
        case plat::MsgKind::EraseBackground: return 1;
        case plat::MsgKind::Size: LayoutWindow(m.width, m.height); return 0;
        default: return plat::DefWindowProc(w, m);
    }
}

TEST_F(FrameTest, PaintShowsTheComposedFrameOnlyWhereInvalidated) {
    UseFonts();
    plat::headless::Reset();
    mainWindow = CreateTestMainWindow(1280, 860, PaintingProc, "FramePaintTestMain");
    ASSERT_TRUE(mainWindow);
    plat::InvalidateRect(mainWindow, nullptr);
    plat::UpdateWindow(mainWindow);
    ComposeFrame(surface, kClient);
    {
        const plat::Surface& shown = plat::headless::PresentedFrame();
        ASSERT_EQ(shown.width, 1280);
        ASSERT_EQ(shown.height, 860);
        EXPECT_TRUE(shown.pixels == surface.pixels);
    }

    // A new source and another status line, but only the status bar is repainted.
    scene.sources.push_back({96, 58, 440, 0.5, 0, 0});
    const plat::Rect bar = statusRect;
    plat::InvalidateRect(mainWindow, &bar);
    plat::UpdateWindow(mainWindow);
    ComposeFrame(surface, kClient);
    const plat::Surface& shown = plat::headless::PresentedFrame();
    EXPECT_EQ(CountPixels(shown, canvasRect, colours::kSourceMarker), 0);
    int barDiffers = 0;
    for (int y = bar.top; y < bar.bottom; ++y)
        for (int x = bar.left; x < bar.right; ++x) barDiffers += shown.At(x, y) != surface.At(x, y);
    EXPECT_EQ(barDiffers, 0);

    // Too small for the canvas, then minimised: the paints still run.
    for (auto [w, h] : {std::pair{120, 60}, {0, 0}}) {
        plat::headless::Resize(w, h);
        plat::headless::RunPending();
        plat::InvalidateRect(mainWindow, nullptr);
        plat::UpdateWindow(mainWindow);
    }
    plat::headless::Reset();
    mainWindow = nullptr;
}

// Random scene, pointer and notice states, each followed by a few random
// invalidations and a paint: inside every invalidated rectangle the screen shows
// what a whole-frame composition gives, and outside the area painted nothing
// has changed. Both with the frame in the layer's memory and drawn straight
// into the backend's (whose rows are longer than the frame is wide), and at
// display scales whose pens reach past the device pixels of their logical ones.
struct PartialPaintCase {
    bool lend;
    double scale;
    const char* name;
};

void PrintTo(const PartialPaintCase& c, std::ostream* os) { *os << c.name; }

// The first wrong pixel of row y of a partial paint, or -1: inside an invalid
// rectangle the screen shows the whole frame's pixel, elsewhere in the painted
// box either that or the one from before, and outside the box the one from
// before. Only this thread touches the frames, so the thread checker is not
// asked to watch each of their pixels here (it made the test take minutes);
// nothing instrumented is called from the loop either, as the compiler would
// not inline it here.
__attribute__((no_sanitize("thread"))) int FirstWrongPixel(
    const std::uint32_t* shownRow, const std::uint32_t* wholeRow, const std::uint32_t* beforeRow, int y,
    int width, const plat::Rect* invalid, int invalidCount, plat::Rect painted) {
    const bool rowPainted = y >= painted.top && y < painted.bottom;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = shownRow[x];
        if (p == wholeRow[x] && p == beforeRow[x]) continue;  // right wherever it lies
        bool inside = false;
        for (int i = 0; i < invalidCount; ++i) {
            const plat::Rect& r = invalid[i];
            inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        }
        const bool inPainted = rowPainted && x >= painted.left && x < painted.right;
        const bool ok = inside      ? p == wholeRow[x]
                        : inPainted ? p == wholeRow[x] || p == beforeRow[x]
                                    : p == beforeRow[x];
        if (!ok) return x;
    }
    return -1;
}

class PartialPaint : public FrameTest, public ::testing::WithParamInterface<PartialPaintCase> {};

TEST_P(PartialPaint, MatchesTheWholeFrameInsideTheInvalidArea) {
    UseFonts();
    plat::headless::Reset();
    plat::headless::LendFrameMemory(GetParam().lend);
    plat::headless::SetDisplayScale(GetParam().scale);
    const int q = plat::ScaleQuarters(GetParam().scale);
    auto device = [q](const plat::Rect& r) { return plat::ToDevice(r, q); };
    const plat::Rect deviceClient = device(kClient);
    mainWindow = CreateTestMainWindow(1280, 860, PaintingProc, "FramePaintTestMain");
    ASSERT_TRUE(mainWindow);
    // A panel control for the hover band, hidden so that only the frame shows.
    const plat::Window button =
        plat::CreateChildWindow(plat::kButtonClass, "Clear", mainWindow, IDC_CLEAR, {110, 518, 198, 546});
    plat::ShowWindow(button, false);
    plat::InvalidateRect(mainWindow, nullptr);
    plat::UpdateWindow(mainWindow);

    std::mt19937 random(20260613);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto coin = [&](int percent) { return uniform(0, 99) < percent; };
    auto randomRect = [&] {
        const int x = uniform(-80, 1300), y = uniform(-80, 880);
        const int big = coin(25) ? 900 : 120;
        return plat::Rect{x, y, x + uniform(0, big), y + uniform(0, big)};
    };

    plat::Surface whole;
    whole.scale = q;
    whole.Resize(deviceClient.right, deviceClient.bottom);
    plat::Surface before;  // a copy of its own, also of lent memory
    before.Resize(deviceClient.right, deviceClient.bottom);
    for (int round = 0; round < 150; ++round) {
        for (std::uint32_t& p : scene.pixels)
            if (coin(30)) p = std::uint32_t(random()) & 0x00FFFFFFu;
        scene.sources.clear();
        for (int n = uniform(0, 3); n > 0; --n)
            scene.sources.push_back({double(uniform(0, 191)), double(uniform(0, 115)), 440, 0.5, 0, 0});
        scene.listener = {double(uniform(0, 191)), double(uniform(0, 115)), coin(60)};
        scene.temperature = uniform(-20, 50);
        interaction.tooltipVisible = coin(50);
        interaction.lastMousePoint = {uniform(200, 1300), uniform(0, 880)};
        interaction.buttonDown = interaction.dragInCanvas = coin(40);
        interaction.dragStart = {uniform(0, 191), uniform(0, 115)};
        interaction.dragCurrent = {uniform(0, 191), uniform(0, 115)};
        interaction.hoveredControl = coin(30) ? button : nullptr;
        audioDeviceState = static_cast<AudioDeviceState>(uniform(0, 2));
        muted = coin(50);
        peakLevel = uniform(0, 100) / 100.0;

        std::vector<plat::Rect> invalid;
        for (int n = uniform(1, 3); n > 0; --n) {
            const int pick = uniform(0, 9);
            invalid.push_back(pick == 0 ? canvasRect : pick == 1 ? statusRect : randomRect());
        }
        plat::Rect painted;
        for (const plat::Rect& r : invalid) {
            plat::InvalidateRect(mainWindow, &r);
            painted = plat::Union(painted, plat::Intersect(r, kClient));
        }
        plat::CopySurfacePart(before, plat::headless::PresentedFrame(), deviceClient);
        plat::UpdateWindow(mainWindow);
        ComposeFrame(whole, kClient);

        // Every pixel, row by row, with the rectangles in device pixels worked
        // out once: inside an invalid rectangle the whole frame's, elsewhere in
        // the painted box either, and outside it the frame from before.
        const plat::Surface& shown = plat::headless::PresentedFrame();
        std::vector<plat::Rect> deviceInvalid;
        for (const plat::Rect& r : invalid) deviceInvalid.push_back(device(r));
        const plat::Rect devicePainted = device(painted);
        int wrong = 0;
        for (int y = 0; y < deviceClient.bottom; ++y) {
            const int x = FirstWrongPixel(shown.Row(y), whole.Row(y), before.Row(y), y, deviceClient.right,
                                          deviceInvalid.data(), int(deviceInvalid.size()), devicePainted);
            if (x >= 0 && wrong++ == 0) ADD_FAILURE() << "round " << round << " pixel " << x << "," << y;
        }
        ASSERT_EQ(wrong, 0) << "round " << round;
    }
    plat::DestroyWindow(mainWindow);  // the button's state goes with it
    plat::headless::Reset();
    mainWindow = nullptr;
}

INSTANTIATE_TEST_SUITE_P(FrameMemory, PartialPaint,
                         ::testing::Values(PartialPaintCase{false, 1, "Own"}, PartialPaintCase{true, 1, "Lent"},
                                           PartialPaintCase{false, 1.5, "OwnAt150"},
                                           PartialPaintCase{true, 2, "LentAt200"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Writes the frame as a binary PPM, for looking at.
void WritePpm(const plat::Surface& s, const char* path) {
    FILE* f = std::fopen(path, "wb");
    ASSERT_TRUE(f);
    std::fprintf(f, "P6\n%d %d\n255\n", s.width, s.height);
    for (std::uint32_t p : s.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

TEST_F(FrameTest, DemoSceneAfterThreeSecondsShowsItsMarkersAndStatus) {
    UseFonts();
    LoadDemoAfterThreeSeconds();
    peakLevel = 0.37;
    ComposeFrame(surface, kClient);
    if (const char* path = std::getenv("ONDREL_FRAME_DUMP")) WritePpm(surface, path);

    ASSERT_EQ(scene.sources.size(), 2u);
    ASSERT_TRUE(scene.listener.present);
    EXPECT_GT(CountPixels(surface, canvasRect, colours::kSourceMarker), 2 * 100);
    EXPECT_GT(CountPixels(surface, canvasRect, colours::kListenerMarker), 150);
    // The field has moved: the image is no longer one colour.
    int lit = 0;
    for (std::uint32_t p : scene.pixels) lit += p != 0 && p != kImagePixel;
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(CountPixels(surface, {1144, 836, 1144 + 37 * 120 / 100, 846}, colours::kMeterNormal),
              44 * 10);
}

}  // namespace
