// Event sounds through the system's sound aliases. SND_NOSTOP gives way to a
// sound of ours still playing; a missing alias or device stays silent.
#include "platform/win32/windows_api.h"

#include "platform/event_sound.h"
#include "platform/text_encoding.h"

namespace plat {

void PlayEventSound(std::string_view alias) {
    const std::wstring wide = Utf8ToWide(alias);
    PlaySoundW(wide.c_str(), nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
}

}  // namespace plat
