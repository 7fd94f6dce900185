// Held-key state, updated by the loop as it delivers key input.
#include "platform/keys.h"

#include <array>

#include "platform/backend.h"

namespace plat {
namespace {
std::array<bool, 256> heldKeys{};
}

bool IsKeyHeld(int keyCode) {
    return keyCode >= 0 && keyCode < int(heldKeys.size()) && heldKeys[std::size_t(keyCode)];
}

namespace core {

void SetKeyHeld(int keyCode, bool held) {
    if (keyCode >= 0 && keyCode < int(heldKeys.size())) heldKeys[std::size_t(keyCode)] = held;
}

void ClearHeldKeys() { heldKeys.fill(false); }

}  // namespace core
}  // namespace plat
