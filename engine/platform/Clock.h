#pragma once
// The local date and time the game sees. On the desktop and the phone it is the system's local
// clock; tests and the scenario runner set it and move it along with their frames, so day
// changes and refill timers can be played through without waiting.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    // "YYYY-MM-DD HH:MM:SS"
    std::string ToText() const;
    // Reads the ToText form; nullopt for anything else, including dates that do not exist.
    static std::optional<LocalDateTime> Parse(std::string_view text);
    // Seconds since 1970-01-01 00:00:00 on the same local calendar (no time zone involved), so
    // differences between two local times are plain subtractions.
    long long ToSeconds() const;
    static LocalDateTime FromSeconds(long long seconds);

    bool operator==(const LocalDateTime&) const = default;
};

class Clock {
public:
    explicit Clock(Engine&) {}

    // To the whole second; the stamps the game stores are written to whole seconds.
    LocalDateTime Now() const;
    // The same moment to the fraction of a second, in seconds on the scale of
    // LocalDateTime::ToSeconds: a span against a stored stamp comes out in fractions, so
    // "past 300 s" is the first frame past it, not the first whole second past it.
    double NowSeconds() const;

    // From here on the clock shows `when` and only moves through Advance.
    void Set(const LocalDateTime& when);
    // Moves a set clock by `seconds` (negative goes back); fractions add up across calls.
    // Ignored while the clock follows the system.
    void Advance(double seconds);
    // Back to the system's local clock.
    void UseSystemClock();
    bool IsSet() const { return seconds_.has_value(); }

private:
    // While set: whole local seconds since 1970 and the fraction of the next one. Kept apart so
    // sixty frames of 1/60 s make exactly one second, however far from 1970 the clock stands.
    std::optional<long long> seconds_;
    double fraction_ = 0;
};

}  // namespace engine
