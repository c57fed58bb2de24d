// Calendar date-times, spans of time and the wall clock.
//
// A `DateTime` is a count of 100 ns ticks since 0001-01-01 00:00 plus a kind (unspecified, UTC or
// local). Subtracting two values subtracts their ticks and ignores their kinds. Converting a UTC or
// unspecified value to local time treats it as UTC; converting a local or unspecified value to UTC
// treats it as local. Formats and parsers ignore the locale. Fractions are rounded half to even.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

class TimeSpan {
public:
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : m_ticks(ticks) {}
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    // Rounded to the nearest tick, half to even. Throw Error(Argument) outside the tick range.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    constexpr int64_t Ticks() const { return m_ticks; }
    // Components; all carry the sign of the span.
    int Days() const { return static_cast<int>(m_ticks / kTicksPerDay); }
    int Minutes() const { return static_cast<int>(m_ticks / kTicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(m_ticks / kTicksPerSecond % 60); }
    int Milliseconds() const { return static_cast<int>(m_ticks / kTicksPerMillisecond % 1000); }
    double TotalDays() const { return static_cast<double>(m_ticks) / kTicksPerDay; }
    double TotalHours() const { return static_cast<double>(m_ticks) / kTicksPerHour; }
    double TotalSeconds() const { return static_cast<double>(m_ticks) / kTicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(m_ticks) / kTicksPerMillisecond; }

    constexpr TimeSpan operator-() const { return TimeSpan(-m_ticks); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(m_ticks + o.m_ticks); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(m_ticks - o.m_ticks); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "[-][d.]hh:mm:ss[.fffffff]"
    std::string ToString() const;

private:
    int64_t m_ticks = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    // Throws Error(Argument) outside 0001-01-01 .. 9999-12-31.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(kMaxTicks); }
    // 1970-01-01 00:00 UTC.
    static DateTime UnixEpoch() { return DateTime(kUnixEpochTicks, DateTimeKind::Utc); }
    // The wall clock (see `WallClock`): local time, UTC, and local midnight today.
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime Today();

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    constexpr int64_t Ticks() const { return m_ticks; }
    constexpr DateTimeKind Kind() const { return m_kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerHour % 24); }
    int Minute() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerMinute % 60); }
    int Second() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerMillisecond % 1000); }
    DayOfWeek GetDayOfWeek() const;
    int DayOfYear() const;  // 1 .. 366
    DateTime Date() const;  // midnight of the same day, same kind

    // All keep the kind and throw Error(Argument) when the result leaves the range.
    DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double ms) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    // The day is clamped to the target month's length: Jan 31 + 1 month = Feb 28 (or 29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.m_ticks, kind); }

    // UTC from seconds or milliseconds since 1970-01-01 00:00 UTC.
    static DateTime FromUnixSeconds(double seconds);
    static DateTime FromUnixMilliseconds(int64_t milliseconds);
    // The value converted to UTC, since 1970-01-01 00:00 UTC.
    double ToUnixSeconds() const;
    int64_t ToUnixMilliseconds() const;

    // Custom pattern, locale-free: yyyy yy MM M MMM MMMM dd d ddd dddd HH H hh h mm m ss s
    // f..fffffff F..FFFFFFF tt K zzz zz z, 'quoted' or \escaped literals; anything else is literal.
    // "o" gives ISO 8601 round trip ("2027-03-07T10:00:00.0000000Z").
    std::string ToString(std::string_view format = "yyyy-MM-dd HH:mm:ss") const;
    std::string ToIso8601() const { return ToString("o"); }

    // ISO 8601 dates and date-times ("2027-03-07", "2027-03-07T10:00", "...:00.123Z",
    // "...+02:00"), also with a blank or "/" as separators. A zone designator gives a UTC value,
    // none an unspecified one. Throws Error(Format) on anything else.
    static DateTime Parse(std::string_view text);
    static std::optional<DateTime> TryParse(std::string_view text);
    // The text must match `format` (the numeric tokens, MMM/MMMM, tt and literals) exactly.
    static DateTime ParseExact(std::string_view text, std::string_view format,
                               DateTimeKind kind = DateTimeKind::Unspecified);
    static std::optional<DateTime> TryParseExact(std::string_view text, std::string_view format,
                                                 DateTimeKind kind = DateTimeKind::Unspecified);

    TimeSpan operator-(DateTime other) const { return TimeSpan(m_ticks - other.m_ticks); }
    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return AddTicks(-span.Ticks()); }
    // Compares ticks only, like subtraction.
    bool operator==(const DateTime& o) const { return m_ticks == o.m_ticks; }
    auto operator<=>(const DateTime& o) const { return m_ticks <=> o.m_ticks; }

private:
    int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

// The wall clock and its zone. Both are injectable, so that the driver can run on a virtual date.
// Thread-safe.
class WallClock {
public:
    // The current time, local and UTC.
    static DateTime Now();
    static DateTime UtcNow();
    // The local zone's offset from UTC now, and at a UTC instant.
    static TimeSpan UtcOffset();
    static TimeSpan UtcOffsetAt(DateTime utc);

    // `utcNow` answers the current UTC time; null returns to the system clock.
    static void SetSource(std::function<DateTime()> utcNow);
    // A fixed zone offset, or the system's zone (the TZ variable) for nothing.
    static void SetZone(std::optional<TimeSpan> offset);
    // Both back to the system's.
    static void Reset();
};

}  // namespace tess
