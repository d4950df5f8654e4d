/*
 * Checks the conversion between LocalDateTime and its two text forms, a date and a date with time,
 * in both directions. The functions are called without any fixture or set-up, and text that a
 * reader refuses comes back as an empty optional.
 */
#include "game/menu/DateText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
using engine::LocalDateTime;
using game::ParseDateText;
using game::ParseDateTimeText;
using game::ToDateText;
using game::ToDateTimeText;

TEST(DateTextTest, WritesBothFormsWithLeadingZerosAndReadsThemBack) {
    struct Case {
        LocalDateTime when;
        const char* dateTime;
        const char* date;
    };
    // Single-digit parts show the leading zeros, midnight and the last second of a day cover the
    // ends of the clock, and 2028 is a leap year, so its 29 February is valid.
    const Case cases[] = {
        {{2026, 12, 23, 14, 5, 9}, "2026-12-23 14:05:09", "2026-12-23"},
        {{2026, 1, 2, 0, 0, 0}, "2026-01-02 00:00:00", "2026-01-02"},
        {{2028, 2, 29, 23, 59, 59}, "2028-02-29 23:59:59", "2028-02-29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dateTime);
        EXPECT_EQ(ToDateTimeText(c.when), c.dateTime);
        EXPECT_EQ(ParseDateTimeText(c.dateTime), c.when);
        EXPECT_EQ(ToDateText(c.when), c.date);
        // The date form carries no time, so reading it back gives midnight: 14:05:09 becomes
        // 00:00:00.
        EXPECT_EQ(ParseDateText(c.date), (LocalDateTime{c.when.year, c.when.month, c.when.day, 0, 0, 0}));
    }
}

TEST(DateTextTest, ReadsOnlyTheOneFixedForm) {
    struct Case {
        const char* text;
        std::optional<LocalDateTime> date;      // ParseDateText
        std::optional<LocalDateTime> dateTime;  // ParseDateTimeText
    };
    // Each text goes through both readers. A bare date is refused by the date-and-time reader,
    // while the date reader takes either form but checks all of it: "2026-12-23 24:00:00" gives no
    // day, although its first ten characters are a valid date. The calendar counts as well, so 29
    // February is refused in 2027.
    const Case cases[] = {
        {"2026-12-23", LocalDateTime{2026, 12, 23, 0, 0, 0}, std::nullopt},
        // A whole date-and-time text gives its day.
        {"2026-12-23 14:05:09", LocalDateTime{2026, 12, 23, 0, 0, 0}, LocalDateTime{2026, 12, 23, 14, 5, 9}},
        {"", std::nullopt, std::nullopt},
        {"2026-2-03", std::nullopt, std::nullopt},
        {"2026/12/23", std::nullopt, std::nullopt},
        {"23.12.2026", std::nullopt, std::nullopt},
        {"12/23/2026", std::nullopt, std::nullopt},
        // Other cultures' general date-and-time forms.
        {"12/23/2026 2:05:09 PM", std::nullopt, std::nullopt},
        {"2026/12/23 14:05:09", std::nullopt, std::nullopt},
        {"23.12.2026 14:05:09", std::nullopt, std::nullopt},
        {"2026-12-23 ", std::nullopt, std::nullopt},
        {"2026-12-23T14:05:09", std::nullopt, std::nullopt},
        {"2026-12-23 14:05", std::nullopt, std::nullopt},
        {"2026-12-23 24:00:00", std::nullopt, std::nullopt},
        {"2026-12-23 14:60:09", std::nullopt, std::nullopt},
        {"2026-02-30", std::nullopt, std::nullopt},
        {"2027-02-29", std::nullopt, std::nullopt},
        {"2026-13-01", std::nullopt, std::nullopt},
        {"2026-00-10", std::nullopt, std::nullopt},
        {"20a6-12-23", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDateText(c.text), c.date);
        EXPECT_EQ(ParseDateTimeText(c.text), c.dateTime);
    }
}

}  // namespace
