// The SDL backend's characters: the layer makes those of the keys it knows
// itself; the system's text of any other key reaches a box that takes text,
// and only while one has the focus does the backend ask for it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/window.h"

using namespace plat;

namespace {

std::vector<std::uint32_t> typed;

std::intptr_t Recording(Window w, const Message& m) {
    if (m.kind == MsgKind::Char) typed.push_back(m.ch);
    return DefWindowProc(w, m);
}

void Key(SDL_Keycode sym, const char* text) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.windowID = 0;
    down.key.keysym.sym = sym;
    SDL_PushEvent(&down);
    if (text != nullptr) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        SDL_strlcpy(t.text.text, text, sizeof t.text.text);
        SDL_PushEvent(&t);
    }
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    SDL_PushEvent(&up);
}

void Deliver() {
    Message m;
    while (PeekMessage(m)) {
        TranslateMessage(m);
        DispatchMessage(m);
    }
}

TEST(SdlTextInput, AskedForWhileATextBoxHasTheFocusAndNeverDoubled) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(RegisterClass("Top", DefWindowProc));
    ASSERT_TRUE(RegisterClass("Typing", Recording, {.takesText = true}));
    Window top = CreateMainWindow("Top", "text", 200, 100);
    ASSERT_NE(top, nullptr) << LastWindowError();
    Window box = CreateChildWindow("Typing", "", top, 1, {0, 0, 100, 24});
    EXPECT_FALSE(SDL_IsTextInputActive());
    SetFocus(box);
    EXPECT_TRUE(SDL_IsTextInputActive());

    // A letter and a digit are the layer's; a point, a minus and a key-pad
    // digit come as the system's text.
    Key(SDLK_a, "a");
    Key(SDLK_PERIOD, ".");
    Key(SDLK_5, "5");
    Key(SDLK_MINUS, "-");
    Key(SDLK_KP_7, "7");
    Key(SDLK_LEFT, nullptr);
    Key(SDLK_KP_PERIOD, "\xC2\xB0");  // any text, two bytes of UTF-8: one character
    Deliver();
    EXPECT_EQ(typed, (std::vector<std::uint32_t>{'a', '.', '5', '-', '7', 0xB0}));

    SetFocus(top);
    EXPECT_FALSE(SDL_IsTextInputActive());
    DestroyWindow(top);
}

}  // namespace
