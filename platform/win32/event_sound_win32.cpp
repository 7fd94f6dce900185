// Event sounds through the system's sound aliases. SND_NOSTOP gives way to a
// sound of ours still playing; a missing alias or device stays silent.
#include "platform/win32/windows_api.h"

#include "platform/event_sound.h"
#include "platform/font_source.h"

namespace plat {

void PlayEventSound(std::string_view alias) {
    const std::u16string u16 = Utf8ToUtf16(alias);
    const std::wstring wide(u16.begin(), u16.end());
    PlaySoundW(wide.c_str(), nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
}

}  // namespace plat
