// The desktop's event sounds.
#pragma once

#include <string_view>

namespace plat {

// Plays a system sound by alias ("SystemAsterisk"), asynchronously; gives way
// when a sound of ours is still playing. Failures are silent and cheap.
void PlayEventSound(std::string_view alias);

}  // namespace plat
