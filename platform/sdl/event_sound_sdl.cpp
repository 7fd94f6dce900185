// Event sounds through the desktop's sound service (libcanberra). The context is
// made once, on first use; once it cannot be opened or a sound fails to play, no
// sound is tried again, so a machine without sound (or without the sound theme)
// pays for the failure, and its driver's complaints, once.
#include <canberra.h>

#include <cstdint>

#include "platform/event_sound.h"
#include "platform/sdl/quiet.h"

namespace plat {
namespace {

ca_context* context = nullptr;
bool unavailable = false;
constexpr std::uint32_t kEventSoundId = 1;  // our one sound at a time

const char* EventIdFor(std::string_view alias) {
    if (alias == "SystemAsterisk") return "dialog-information";
    return nullptr;
}

bool OpenContext() {
    if (context != nullptr) return true;
    if (unavailable) return false;
    sdl::SilenceLibraries();
    if (ca_context_create(&context) != CA_SUCCESS) {
        context = nullptr;
        unavailable = true;
        return false;
    }
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Ondrel", nullptr);
    if (ca_context_open(context) != CA_SUCCESS) {
        ca_context_destroy(context);
        context = nullptr;
        unavailable = true;
        return false;
    }
    return true;
}

}  // namespace

void PlayEventSound(std::string_view alias) {
    const char* eventId = EventIdFor(alias);
    if (eventId == nullptr || unavailable || !OpenContext()) return;
    int playing = 0;
    if (ca_context_playing(context, kEventSoundId, &playing) == CA_SUCCESS && playing) return;
    // Asynchronous: returns once the request is handed over.
    if (ca_context_play(context, kEventSoundId, CA_PROP_EVENT_ID, eventId, nullptr) != CA_SUCCESS)
        unavailable = true;
}

}  // namespace plat
