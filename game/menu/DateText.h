#pragma once
// The one text form the menu stores dates in, whatever the device's culture: the refill stamp
// ("2026-12-23 14:05:09") and the sign-in date ("2026-12-23"). Writer and reader agree on it, so a
// text written on one phone reads back on any other.
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Clock.h"

namespace game {

// "YYYY-MM-DD HH:MM:SS", to whole seconds.
std::string ToDateTimeText(const engine::LocalDateTime& when);
// Reads only that form; nullopt for anything else, including times that do not exist.
std::optional<engine::LocalDateTime> ParseDateTimeText(std::string_view text);

// "YYYY-MM-DD": the first ten characters of the date-and-time form.
std::string ToDateText(const engine::LocalDateTime& when);
// Reads "YYYY-MM-DD", or a whole date-and-time text of which only the date is taken; the result
// stands at midnight. nullopt for anything else, including dates that do not exist.
std::optional<engine::LocalDateTime> ParseDateText(std::string_view text);

}  // namespace game
