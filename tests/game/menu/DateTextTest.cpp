#include "game/menu/DateText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
using engine::LocalDateTime;
using game::ParseDateText;
using game::ToDateText;

TEST(DateTextTest, WritesTheDateWithLeadingZerosAndReadsItBackAtMidnight) {
    const LocalDateTime cases[] = {
        {2026, 12, 23, 14, 5, 9},
        {2026, 1, 2, 0, 0, 0},
        {2028, 2, 29, 23, 59, 59},
    };
    for (const auto& when : cases) {
        const std::string text = ToDateText(when);
        SCOPED_TRACE(text);
        ASSERT_EQ(text.size(), 10u);
        EXPECT_EQ(text, when.ToText().substr(0, 10));
        EXPECT_EQ(ParseDateText(text), (LocalDateTime{when.year, when.month, when.day, 0, 0, 0}));
    }
    EXPECT_EQ(ToDateText({2026, 1, 2, 3, 4, 5}), "2026-01-02");
}

TEST(DateTextTest, ReadsOnlyTheOneFixedForm) {
    struct Case {
        const char* text;
        std::optional<LocalDateTime> expected;
    };
    const Case cases[] = {
        {"2026-12-23", LocalDateTime{2026, 12, 23, 0, 0, 0}},
        // A whole date-and-time text gives its day.
        {"2026-12-23 14:05:09", LocalDateTime{2026, 12, 23, 0, 0, 0}},
        {"", std::nullopt},
        {"2026-2-03", std::nullopt},
        {"2026/12/23", std::nullopt},
        {"23.12.2026", std::nullopt},
        {"12/23/2026", std::nullopt},
        {"2026-12-23 ", std::nullopt},
        {"2026-12-23T14:05:09", std::nullopt},
        {"2026-12-23 14:05", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"2027-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"20a6-12-23", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDateText(c.text), c.expected);
    }
}

}  // namespace
