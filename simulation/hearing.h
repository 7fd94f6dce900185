// How the listener hears the scene. Waves: every source frequency as loud, and
// in the phase, at each ear as the field brings it there. Paths: each source's
// tone along the straight path through the walls, swelled by the field at the
// ears. Chosen in the Output group, kept in scene files and in the settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class Hearing : std::uint8_t { Waves = 0, Paths = 1 };
inline constexpr int kHearingCount = 2;

// The words scene files and the settings file use: "waves", "paths".
std::string_view HearingKey(Hearing hearing);
std::optional<Hearing> HearingFromKey(std::string_view key);
