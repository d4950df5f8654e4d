/*
 * Converts between calendar dates and a plain count of seconds, and gives the current local time
 * from the system or from a value set by hand. ToSeconds and FromSeconds rest on the two
 * day-number functions, which must stay exact inverses: Parse accepts a date only if it survives
 * the round trip.
 */
#include "engine/platform/Clock.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Proleptic Gregorian day numbers (days since 1970-01-01), valid for every year we care about.
long long DaysFromCivil(int y, int m, int d) {
    // The year is taken to start in March, which puts the leap day at its very end.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first: -1 gives era -1 and
    // year 399 within it.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month, counted from March as 0: April gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing: day 1460 is the leap day ending year 3, and 1460 -
    // 1 = 1459 gives 3 where 1460 / 365 would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool ReadNumber(std::string_view text, size_t at, size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    for (size_t i = at; i < at + digits; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + at, text.data() + at + digits, out);
    return true;
}

}  // namespace

std::string LocalDateTime::ToText() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buffer;
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    LocalDateTime t;
    if (!ReadNumber(text, 0, 4, t.year) || !ReadNumber(text, 5, 2, t.month) || !ReadNumber(text, 8, 2, t.day) ||
        !ReadNumber(text, 11, 2, t.hour) || !ReadNumber(text, 14, 2, t.minute) || !ReadNumber(text, 17, 2, t.second))
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    // A day past the month's end would roll over into the next month: refuse it instead.
    if (FromSeconds(t.ToSeconds()) != t) return std::nullopt;
    return t;
}

long long LocalDateTime::ToSeconds() const {
    return DaysFromCivil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL + second;
}

LocalDateTime LocalDateTime::FromSeconds(long long seconds) {
    // Rounds to the earlier day so that the rest is never negative: -1 gives day -1 and rest
    // 86399, which is 1969-12-31 23:59:59.
    long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    long long rest = seconds - days * 86400;
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

LocalDateTime Clock::Now() const { return LocalDateTime::FromSeconds(static_cast<long long>(std::floor(NowSeconds()))); }

double Clock::NowSeconds() const {
    if (seconds_) return static_cast<double>(*seconds_) + fraction_;
    const auto now = std::chrono::system_clock::now();
    const std::time_t whole = std::chrono::system_clock::to_time_t(now);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
    std::tm local{};
    localtime_r(&whole, &local);
    const LocalDateTime wall{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour,        local.tm_min,     local.tm_sec};
    // The wall-clock fields are counted as if there were no time zone, so this is not Unix time
    // and it jumps when daylight saving changes.
    return static_cast<double>(wall.ToSeconds()) + fraction;
}

void Clock::Set(const LocalDateTime& when) {
    seconds_ = when.ToSeconds();
    fraction_ = 0;
}

void Clock::Advance(double seconds) {
    // An infinite or NaN step could not be converted to whole seconds below.
    if (!seconds_ || !std::isfinite(seconds)) return;
    fraction_ += seconds;
    // The tolerance absorbs the rounding of 1/60 steps adding up to a whole second.
    double whole = std::floor(fraction_ + 1e-9);
    *seconds_ += static_cast<long long>(whole);
    // The tolerance can make `whole` slightly larger than the fraction, and the clamp keeps that
    // from leaving a negative rest. Going back 0.25 from a fraction of 0 takes one whole second
    // off and leaves 0.75.
    fraction_ = std::max(0.0, fraction_ - whole);
}

void Clock::UseSystemClock() { seconds_.reset(); }

}  // namespace engine
