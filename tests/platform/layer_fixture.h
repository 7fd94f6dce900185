// Shared set-up for the window-layer tests: a fresh headless layer, a recording
// window class and a main window with two children.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/window.h"

namespace layer_test {

struct Seen {
    plat::MsgKind kind;
    plat::Window window;
    plat::Message message;
};

inline std::vector<Seen> seen;
// Runs inside the recording procedure for each message; DefWindowProc follows
// unless it returns true.
inline std::function<bool(const plat::Message&)> onMessage;

inline std::intptr_t RecordingProc(plat::Window w, const plat::Message& m) {
    seen.push_back({m.kind, w, m});
    if (onMessage && onMessage(m)) return 0;
    return plat::DefWindowProc(w, m);
}

inline std::vector<plat::MsgKind> KindsFor(plat::Window w) {
    std::vector<plat::MsgKind> kinds;
    for (const Seen& s : seen)
        if (s.window == w) kinds.push_back(s.kind);
    return kinds;
}

inline int Count(plat::MsgKind kind, plat::Window w = nullptr) {
    int n = 0;
    for (const Seen& s : seen)
        if (s.kind == kind && (w == nullptr || s.window == w)) ++n;
    return n;
}

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::Reset();
        seen.clear();
        onMessage = nullptr;
        ASSERT_TRUE(plat::RegisterClass("Rec", RecordingProc));
        main = plat::CreateMainWindow("Rec", "Main", 400, 300);
        ASSERT_NE(main, nullptr);
        left = plat::CreateChildWindow("Rec", "left", main, 1, {10, 10, 110, 60});
        right = plat::CreateChildWindow("Rec", "right", main, 2, {200, 10, 300, 60});
        plat::headless::RunPending();  // the first paint
        seen.clear();
    }
    void TearDown() override {
        onMessage = nullptr;
        plat::headless::Reset();
    }

    plat::Window main = nullptr;
    plat::Window left = nullptr;
    plat::Window right = nullptr;
};

}  // namespace layer_test
