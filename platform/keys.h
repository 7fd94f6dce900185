// Key codes and the held-key state.
#pragma once

namespace plat {

// Letters and digits use their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
namespace key {
inline constexpr int Backspace = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Enter = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Alt = 0x12;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int PageUp = 0x21;
inline constexpr int PageDown = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Delete = 0x2E;
inline constexpr int ContextMenu = 0x5D;  // the menu key beside the right Ctrl
inline constexpr int F1 = 0x70;
inline constexpr int F4 = 0x73;
inline constexpr int F5 = 0x74;
inline constexpr int F6 = 0x75;
inline constexpr int F7 = 0x76;
inline constexpr int F10 = 0x79;
}  // namespace key

// Whether the key is held now, whichever window has the focus. It follows key
// events in the order the loop delivers them (held while its own KeyDown is
// handled, even for a quick tap) and is cleared when the program loses the
// keyboard focus.
bool IsKeyHeld(int keyCode);

}  // namespace plat
