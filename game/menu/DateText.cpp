/*
 * Converts dates to and from fixed text, with the date-only functions built on the date-and-time
 * ones so that one parser does the checking.
 */
#include "game/menu/DateText.h"

namespace game {

namespace {
constexpr std::size_t kDateLength = 10;  // "YYYY-MM-DD"
}

std::string ToDateTimeText(const engine::LocalDateTime& when) { return when.ToText(); }

std::optional<engine::LocalDateTime> ParseDateTimeText(std::string_view text) {
    return engine::LocalDateTime::Parse(text);
}

std::string ToDateText(const engine::LocalDateTime& when) { return ToDateTimeText(when).substr(0, kDateLength); }

std::optional<engine::LocalDateTime> ParseDateText(std::string_view text) {
    std::optional<engine::LocalDateTime> parsed;
    // A bare date gets midnight appended to fit the full parser: "2026-12-23" is read as
    // "2026-12-23 00:00:00".
    if (text.size() == kDateLength)
        parsed = ParseDateTimeText(std::string(text) + " 00:00:00");
    else
        parsed = ParseDateTimeText(text);
    if (!parsed) return std::nullopt;
    // Drops the time of a full text, so two stamps from the same day give equal results.
    return engine::LocalDateTime{parsed->year, parsed->month, parsed->day, 0, 0, 0};
}

}  // namespace game
