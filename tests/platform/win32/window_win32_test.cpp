// The Win32 backend's top-level window under Wine and Xvfb: its registered
// class, title and client size, the system's messages as the layer delivers
// them, and frames shown the right way up. The system's messages are posted
// to the real window, as the system itself would post them.
#include "platform/win32/windows_api.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include "platform/keys.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace plat {
namespace {

constexpr char kClass[] = "ONDREL_BACKEND_TEST";
constexpr char kTitle[] = "Ondrel \xE2\x80\x94 backend test";

std::vector<Message> received;
Colour topColour = Rgb(255, 0, 0);
constexpr int kCountedTimer = 7;
int timerTicks = 0;

std::intptr_t RecordingProc(Window w, const Message& m) {
    switch (m.kind) {
        case MsgKind::Create:
        case MsgKind::Destroy:
        case MsgKind::EraseBackground:
            break;
        case MsgKind::Paint: {
            // Top half in one colour, bottom half blue: a frame shown upside
            // down or shifted reads back wrong.
            Surface& s = BeginPaint(w);
            const Rect client = GetClientRect(w);
            FillRect(s, {0, 0, client.right, client.bottom / 2}, topColour);
            FillRect(s, {0, client.bottom / 2, client.right, client.bottom}, Rgb(0, 0, 255));
            EndPaint(w);
            return 0;
        }
        case MsgKind::Close:  // recorded; the test closes the window itself
            received.push_back(m);
            return 0;
        case MsgKind::Timer:
            if (m.id == kCountedTimer) ++timerTicks;
            return 0;
        default:
            received.push_back(m);
            break;
    }
    return DefWindowProc(w, m);
}

// Lets the layer's loop take everything that has arrived.
void Pump() {
    for (int round = 0; round < 5; ++round) {
        Message m;
        while (PeekMessage(m)) {
            TranslateMessage(m);
            DispatchMessage(m);
        }
        ::Sleep(10);
    }
}

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

class Win32Window : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = RegisterClass(kClass, RecordingProc);
        (void)registered;
        window = CreateMainWindow(kClass, kTitle, 640, 400);
        ASSERT_NE(window, nullptr) << LastWindowError();
        hwnd = ::FindWindowW(L"ONDREL_BACKEND_TEST", nullptr);
        ASSERT_NE(hwnd, nullptr);
        Pump();
        received.clear();
    }
    void TearDown() override {
        if (IsWindow(window)) DestroyWindow(window);
        EXPECT_FALSE(::IsWindow(hwnd));
    }
    // Posts the system messages, pumps, and gives what the window received.
    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> After(std::initializer_list<Posted> messages) {
        for (const Posted& m : messages) ::PostMessageW(hwnd, m.message, m.wParam, m.lParam);
        Pump();
        return std::exchange(received, {});
    }

    Window window = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(Win32Window, OpensWithItsClassTitleAndClientSize) {
    RECT client{};
    ::GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 400);
    wchar_t title[64] = {};
    ::GetWindowTextW(hwnd, title, 64);
    EXPECT_EQ(std::wstring(title), L"Ondrel \u2014 backend test");
    EXPECT_TRUE(::IsWindowVisible(hwnd));
}

TEST_F(Win32Window, PointerMessagesKeepTheirPointsAndAHeldButtonCapturesThePointer) {
    auto got = After({{WM_MOUSEMOVE, 0, Point(100, 50)},
                      {WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 20)}});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, MsgKind::MouseMove);
    EXPECT_EQ(got[0].point, (plat::Point{100, 50}));
    EXPECT_EQ(got[1].kind, MsgKind::LeftDown);
    EXPECT_EQ(got[1].point, (plat::Point{10, 20}));
    EXPECT_EQ(::GetCapture(), hwnd);

    got = After({{WM_LBUTTONUP, 0, Point(700, -5)}, {WM_RBUTTONDOWN, MK_RBUTTON, Point(5, 6)}});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, MsgKind::LeftUp);
    EXPECT_EQ(got[0].point, (plat::Point{700, -5})) << "outside the window while captured";
    EXPECT_EQ(got[1].kind, MsgKind::RightDown);
    After({{WM_RBUTTONUP, 0, Point(5, 6)}});
    EXPECT_EQ(::GetCapture(), nullptr);

    EXPECT_EQ(After({{WM_MOUSELEAVE, 0, 0}}).at(0).kind, MsgKind::MouseLeave);
}

TEST_F(Win32Window, WheelPartsAddUpToWholeNotches) {
    POINT screen{30, 40};
    ::ClientToScreen(hwnd, &screen);
    const LPARAM at = MAKELPARAM(screen.x, screen.y);
    EXPECT_TRUE(After({{WM_MOUSEWHEEL, MAKEWPARAM(0, 60), at}}).empty());
    auto got = After({{WM_MOUSEWHEEL, MAKEWPARAM(0, 60), at},
                      {WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-240)), at}});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, MsgKind::MouseWheel);
    EXPECT_EQ(got[0].wheel, 1);
    EXPECT_EQ(got[0].point, (plat::Point{30, 40}));
    EXPECT_EQ(got[1].wheel, -2);
}

TEST_F(Win32Window, KeysKeepTheirRepeatAndCharactersComeFromTheLayersTranslation) {
    constexpr LPARAM kWasDown = LPARAM(1) << 30;
    auto got = After({{WM_KEYDOWN, 'W', 1}, {WM_KEYDOWN, 'W', 1 | kWasDown}});
    ASSERT_EQ(got.size(), 4u);  // each KeyDown followed by its character
    EXPECT_EQ(got[0].kind, MsgKind::KeyDown);
    EXPECT_EQ(got[0].key, 'W');
    EXPECT_FALSE(got[0].repeat);
    EXPECT_EQ(got[1].kind, MsgKind::Char);
    EXPECT_EQ(got[1].ch, std::uint32_t('w'));
    EXPECT_TRUE(got[2].repeat);
    EXPECT_TRUE(IsKeyHeld('W'));

    got = After({{WM_KEYUP, 'W', 1}, {WM_KEYDOWN, VK_F4, 1}, {WM_KEYDOWN, VK_NUMLOCK, 1}});
    ASSERT_EQ(got.size(), 2u) << "a key the layer does not know is left out";
    EXPECT_EQ(got[0].kind, MsgKind::KeyUp);
    EXPECT_FALSE(IsKeyHeld('W'));
    EXPECT_EQ(got[1].key, key::F4);

    // Characters the system makes itself (keys the layer has no code for), one
    // beyond U+FFFF in two halves.
    got = After({{WM_CHAR, 0xE9, 1}, {WM_CHAR, 0xD83D, 1}, {WM_CHAR, 0xDD0A, 1}});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].ch, 0xE9u);
    EXPECT_EQ(got[1].ch, 0x1F50Au);

    After({{WM_KEYDOWN, 'D', 1}});
    EXPECT_TRUE(IsKeyHeld('D'));
    After({{WM_KILLFOCUS, 0, 0}});
    EXPECT_FALSE(IsKeyHeld('D')) << "losing the focus lets go of every key";
}

TEST_F(Win32Window, MinimiseResizeAndCloseReachTheWindow) {
    auto got = After({{WM_SIZE, SIZE_MINIMIZED, 0},
                      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 300)},
                      {WM_CLOSE, 0, 0}});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, MsgKind::Size);
    EXPECT_EQ(got[0].width, 0);
    EXPECT_EQ(got[0].height, 0);
    EXPECT_EQ(got[1].width, 500);
    EXPECT_EQ(got[1].height, 300);
    EXPECT_EQ(got[2].kind, MsgKind::Close);
    EXPECT_TRUE(::IsWindow(hwnd)) << "closing is the layer's to decide";
}

// Moving a window with the keyboard (the system menu's Move) runs the system's
// own loop until Escape; the layer's timers must go on meanwhile, as the
// simulation does.
TEST_F(Win32Window, TimersGoOnWhileTheSystemMovesTheWindow) {
    timerTicks = 0;
    SetTimer(window, kCountedTimer, 10);
    std::thread escape([this] {
        ::Sleep(400);
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE, 0);  // returns when the move ends
    const int duringMove = timerTicks;
    escape.join();
    KillTimer(window, kCountedTimer);
    EXPECT_GE(duringMove, 10) << "ticks in the 400 ms the move lasted";
}

TEST_F(Win32Window, FramesAreShownTheRightWayUpAndOnlyTheirDirtyPartChanges) {
    HDC dc = ::GetDC(hwnd);
    auto pixel = [&](int x, int y) { return ::GetPixel(dc, x, y); };  // 0x00BBGGRR
    EXPECT_EQ(pixel(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(pixel(20, 380), RGB(0, 0, 255));

    // Only the top-left corner is painted again, in green.
    topColour = Rgb(0, 255, 0);
    const Rect corner{0, 0, 50, 50};
    InvalidateRect(window, &corner);
    Pump();
    EXPECT_EQ(pixel(20, 20), RGB(0, 255, 0));
    EXPECT_EQ(pixel(100, 20), RGB(255, 0, 0));
    EXPECT_EQ(pixel(20, 380), RGB(0, 0, 255));
    ::ReleaseDC(hwnd, dc);
    topColour = Rgb(255, 0, 0);
}

}  // namespace
}  // namespace plat
