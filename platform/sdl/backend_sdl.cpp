// Placeholder SDL backend until it is built: no window can be opened.
#include <SDL.h>

#include "platform/backend.h"
#include "platform/event_sound.h"

namespace plat {
namespace backend {

bool OpenTopLevel(std::string_view, int, int, std::string& error) {
    error = "the SDL backend is not built yet";
    return false;
}
void CloseTopLevel() {}
void SetTitle(std::string_view) {}
void PollInput() {}
bool WaitForInput(int timeoutMs) {
    if (timeoutMs > 0) SDL_Delay(Uint32(timeoutMs));
    return timeoutMs >= 0;
}
std::uint64_t NowMs() { return SDL_GetTicks64(); }
void Present(const Surface&, const Rect&) {}
Point ClientOrigin() { return {}; }

}  // namespace backend

void PlayEventSound(std::string_view) {}

}  // namespace plat
