#pragma once
// The one date form the menu stores ("2026-12-23"), whatever the device's culture: the writer and
// the reader below agree on it, so a date written on one phone reads back on any other. Dates and
// times together (the stamina refill stamp) use LocalDateTime::ToText / Parse.
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Clock.h"

namespace game {

// "YYYY-MM-DD": the first ten characters of the date-and-time form.
std::string ToDateText(const engine::LocalDateTime& when);

// Reads "YYYY-MM-DD", or a whole date-and-time text of which only the date is taken; the result
// stands at midnight. nullopt for anything else, including dates that do not exist.
std::optional<engine::LocalDateTime> ParseDateText(std::string_view text);

}  // namespace game
