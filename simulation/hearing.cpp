/*
 * Turns a Hearing into its key and back through one table, whose order must follow the enum's
 * values.
 */
#include "simulation/hearing.h"

namespace {
constexpr std::string_view kKeys[kHearingCount] = {"waves", "paths"};
}  // namespace

std::string_view HearingKey(Hearing hearing) {
    // Any value but 1 gives "waves", so the index stays inside the table.
    return kKeys[static_cast<int>(hearing) == 1 ? 1 : 0];
}

std::optional<Hearing> HearingFromKey(std::string_view key) {
    for (int i = 0; i < kHearingCount; ++i)
        if (key == kKeys[i]) return static_cast<Hearing>(i);
    return std::nullopt;
}
