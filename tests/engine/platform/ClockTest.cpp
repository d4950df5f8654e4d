/*
 * Pins down the calendar arithmetic of LocalDateTime and the two modes of Clock: following the
 * system, or holding a set time that moves only through Advance. The date tests go from text to
 * fields to seconds and back, so an error in either direction shows up.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

using engine::LocalDateTime;

TEST(LocalDateTime, ReadsAndWritesItsTextForm) {
    // Includes a leap day, both sides of the start of 1970, and the end of 2100, a year divisible
    // by four that has no leap day.
    for (const char* text : {"2026-01-01 09:00:00", "2024-02-29 23:59:59", "1970-01-01 00:00:00", "1969-12-31 23:59:59",
                             "2100-12-31 12:30:05"}) {
        auto parsed = LocalDateTime::Parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->ToText(), text);
        EXPECT_EQ(LocalDateTime::FromSeconds(parsed->ToSeconds()), *parsed) << text;
    }
}

TEST(LocalDateTime, RefusesTextsThatAreNoDateAndTime) {
    // Each text breaks one thing: a day or month out of range, an hour or minute too large, a
    // wrong separator, a missing digit or field, a trailing space, a letter.
    for (const char* text : {"2026-02-29 09:00:00", "2026-04-31 09:00:00", "2026-13-01 09:00:00", "2026-00-10 09:00:00",
                             "2026-01-01 24:00:00", "2026-01-01 09:60:00", "2026-01-01T09:00:00", "2026-1-01 09:00:00",
                             "2026-01-01 09:00", "2026-01-01 09:00:00 ", "2026-01-0a 09:00:00", ""}) {
        EXPECT_FALSE(LocalDateTime::Parse(text)) << text;
    }
}

TEST(LocalDateTime, SecondsCountAcrossDaysAndYears) {
    auto a = *LocalDateTime::Parse("2025-12-31 23:59:30");
    auto b = *LocalDateTime::Parse("2026-01-01 00:00:30");
    EXPECT_EQ(b.ToSeconds() - a.ToSeconds(), 60);
    EXPECT_EQ(LocalDateTime::Parse("2026-03-01 00:00:00")->ToSeconds() - LocalDateTime::Parse("2026-02-28 00:00:00")->ToSeconds(),
              86400);
}

TEST(Clock, SetClockMovesOnlyWhenAdvancedAndFramesAddUpToWholeSeconds) {
    engine::Engine engine;
    auto& clock = engine.Service<engine::Clock>();
    clock.Set({2026, 1, 1, 9, 0, 0});
    engine.Tick(1.0f / 60.0f);  // frames alone do not move a set clock
    EXPECT_EQ(clock.Now().ToText(), "2026-01-01 09:00:00");

    // 3600 frames of 1/60 s are exactly one minute, not one second short.
    for (int i = 0; i < 3600; ++i) clock.Advance(1.0 / 60.0);
    EXPECT_EQ(clock.Now().ToText(), "2026-01-01 09:01:00");

    // 32461 s is 9 h (32400) plus 60 s plus 1 s, so 09:01:00 falls back past midnight and the new
    // year.
    clock.Advance(-32461);
    EXPECT_EQ(clock.Now().ToText(), "2025-12-31 23:59:59");
    // Half a second does not show in the text but must be kept: the second half completes it and
    // rolls the year over.
    clock.Advance(0.5);
    EXPECT_EQ(clock.Now().ToText(), "2025-12-31 23:59:59");
    clock.Advance(0.5);
    EXPECT_EQ(clock.Now().ToText(), "2026-01-01 00:00:00");
}

TEST(Clock, FollowsTheSystemUntilSet) {
    engine::Engine engine;
    auto& clock = engine.Service<engine::Clock>();
    EXPECT_FALSE(clock.IsSet());
    clock.Advance(1e9);  // ignored: the system clock is not ours to move
    EXPECT_GT(clock.Now().year, 2020);
    EXPECT_LT(clock.Now().year, 2200);
    clock.Set({2030, 6, 1, 0, 0, 0});
    clock.UseSystemClock();
    EXPECT_NE(clock.Now().year, 2030);
}

}  // namespace
