/*
 * Turns calendar fields and text into 100 ns tick counts and back, and answers what time it is
 * now. DateToTicks and FromTicks are the two directions of the calendar: constructors and month
 * arithmetic go through the first, date accessors and formatting through the second. Day, hour and
 * smaller steps become ticks in ToTicks and are range-checked in AddTicks. Both parsers move a
 * Reader over the text, collect a Fields and leave it to Build to validate the result. Zone
 * conversions and the clock share an optional time source and an optional fixed offset behind one
 * mutex; with neither set, the system clock and system zone answer.
 */
#include "engine/core/DateTime.h"

#include "engine/core/Error.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fmt/format.h>
#include <mutex>

namespace tess {

namespace {

// Days before each month: entry m - 1 is the day count before month m and entry m the count
// through its end, so a 13th entry is needed for December. March in a common year starts after 59
// days and has 90 - 59 = 31.
constexpr std::array<int, 13> kDaysToMonth365 = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysToMonth366 = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// A double count of some unit as ticks, rounded half to even.
int64_t ToTicks(double value, double ticksPerUnit, const char* origin)
{
    // nearbyint follows the current rounding mode, which is half to even by default: 2.5 ticks
    // give 2 and 3.5 give 4.
    double ticks = std::nearbyint(value * ticksPerUnit);
    // This test must come before the cast, because casting NaN, an infinity or a value beyond
    // int64_t is undefined. The limit lies just under the largest int64_t, about 9.22e18.
    if (!std::isfinite(ticks) || std::fabs(ticks) > 9.2e18)
        Throw(ErrorKind::Argument, origin, fmt::format("{} is out of range for a time span", value));
    return static_cast<int64_t>(ticks);
}

// Counts the whole days before the date. For 1970-01-01, y is 1969: 1969 * 365 = 718685, plus 492
// - 19 + 4 leap days makes 719162 days, which times kTicksPerDay is kUnixEpochTicks.
int64_t DateToTicks(int year, int month, int day, const char* origin)
{
    // The order matters: DaysInMonth throws under its own origin for a bad month, so the month is
    // tested before it is called.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month))
        Throw(ErrorKind::Argument, origin, fmt::format("{:04}-{:02}-{:02} is not a date", year, month, day));
    auto& days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    int64_t y = year - 1;
    int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * TimeSpan::kTicksPerDay;
}

struct Civil {
    int year, month, day, dayOfYear;
};

// Inverse of DateToTicks for the date part; the time of day is dropped by the first division. It
// peels off whole 400-, 100-, 4- and 1-year blocks, leaving n as the zero-based day within the
// year. Ticks must not be negative, which the DateTime constructors ensure.
Civil FromTicks(int64_t ticks)
{
    int64_t n = ticks / TimeSpan::kTicksPerDay;
    int64_t y400 = n / 146097;
    n -= y400 * 146097;
    int64_t y100 = n / 36524;
    // The last 100-year block of a 400-year cycle is one day longer than the others. On the
    // cycle's last day n is 146096, and 146096 / 36524 gives 4; without the cap, December 31 of
    // year 400 would fall into year 401.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    int64_t y4 = n / 1461;
    n -= y4 * 1461;
    int64_t y1 = n / 365;
    // The same cap for the leap day that ends a 4-year block: day 1460 / 365 gives 4. Capped to 3,
    // n becomes 1460 - 1095 = 365, so the result is day 366 of the fourth year.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    Civil c{};
    c.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    c.dayOfYear = static_cast<int>(n) + 1;
    auto& days = DateTime::IsLeapYear(c.year) ? kDaysToMonth366 : kDaysToMonth365;
    // The search stops by December at the latest, since n is below the year's length, which is the
    // last table entry.
    int m = 1;
    while (n >= days[m]) ++m;
    c.month = m;
    c.day = static_cast<int>(n - days[m - 1]) + 1;
    return c;
}

// Guards g_source and g_zone, which any thread may replace through WallClock.
std::mutex g_clockMutex;
std::function<DateTime()> g_source;
std::optional<TimeSpan> g_zone;

DateTime SystemUtcNow()
{
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return DateTime(DateTime::kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

// The system zone's offset at one instant, daylight saving included. tm_gmtoff counts seconds east
// of UTC, so zones ahead of UTC are positive. If localtime_r fails, the offset is zero and local
// time equals UTC.
TimeSpan SystemOffsetAt(int64_t utcTicks)
{
    std::time_t t = static_cast<std::time_t>((utcTicks - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return TimeSpan();
    return TimeSpan(static_cast<int64_t>(tm.tm_gmtoff) * TimeSpan::kTicksPerSecond);
}

TimeSpan OffsetAtUtcTicks(int64_t utcTicks)
{
    {
        // The lock covers only the read of the override; the system lookup runs after it is
        // released.
        std::lock_guard lock(g_clockMutex);
        if (g_zone) return *g_zone;
    }
    return SystemOffsetAt(utcTicks);
}

// Keeps zone conversions near the ends of the calendar from throwing in the DateTime constructor.
// At +02:00, local 0001-01-01 00:00 converts to UTC as 0001-01-01 00:00 instead of failing.
int64_t Clamp(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks); }

}  // namespace

// -- TimeSpan --

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : m_ticks(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond +
              milliseconds * kTicksPerMillisecond)
{
}

TimeSpan TimeSpan::FromDays(double days) { return TimeSpan(ToTicks(days, kTicksPerDay, "TimeSpan::FromDays")); }
TimeSpan TimeSpan::FromHours(double hours) { return TimeSpan(ToTicks(hours, kTicksPerHour, "TimeSpan::FromHours")); }
TimeSpan TimeSpan::FromMinutes(double minutes)
{
    return TimeSpan(ToTicks(minutes, kTicksPerMinute, "TimeSpan::FromMinutes"));
}
TimeSpan TimeSpan::FromSeconds(double seconds)
{
    return TimeSpan(ToTicks(seconds, kTicksPerSecond, "TimeSpan::FromSeconds"));
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds)
{
    return TimeSpan(ToTicks(milliseconds, kTicksPerMillisecond, "TimeSpan::FromMilliseconds"));
}

// Works on the magnitude and writes the sign once in front. Days appear only when nonzero and the
// fraction only when there is one, always with seven digits: 90061 seconds give "1.01:01:01", and
// -1.5 seconds give "-00:00:01.5000000".
std::string TimeSpan::ToString() const
{
    // The most negative int64_t has no positive counterpart, so negating it directly would
    // overflow. Adding 1 first and giving it back after the cast to unsigned avoids that.
    uint64_t t = m_ticks < 0 ? static_cast<uint64_t>(-(m_ticks + 1)) + 1 : static_cast<uint64_t>(m_ticks);
    std::string out = m_ticks < 0 ? "-" : "";
    uint64_t days = t / kTicksPerDay;
    if (days) out += fmt::format("{}.", days);
    out += fmt::format("{:02}:{:02}:{:02}", t / kTicksPerHour % 24, t / kTicksPerMinute % 60, t / kTicksPerSecond % 60);
    if (t % kTicksPerSecond) out += fmt::format(".{:07}", t % kTicksPerSecond);
    return out;
}

// -- DateTime --

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : m_ticks(ticks), m_kind(kind)
{
    // Keeps m_ticks within 0 .. kMaxTicks. The calendar code relies on this: FromTicks and the
    // component accessors divide without handling negative values.
    if (ticks < 0 || ticks > kMaxTicks)
        Throw(ErrorKind::Argument, "DateTime", fmt::format("{} ticks are out of the date range", ticks));
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : m_kind(kind)
{
    // The time of day is checked here and the date in DateToTicks. Hour 24 and second 60 are
    // refused, not carried over, so a valid date plus the time stays within its day.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        Throw(ErrorKind::Argument, "DateTime",
              fmt::format("{:02}:{:02}:{:02}.{:03} is not a time of day", hour, minute, second, millisecond));
    m_ticks = DateToTicks(year, month, day, "DateTime") + hour * TimeSpan::kTicksPerHour +
              minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
              millisecond * TimeSpan::kTicksPerMillisecond;
}

DateTime DateTime::Now() { return WallClock::Now(); }
DateTime DateTime::UtcNow() { return WallClock::UtcNow(); }
DateTime DateTime::Today() { return WallClock::Now().Date(); }

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12) Throw(ErrorKind::Argument, "DateTime::DaysInMonth", fmt::format("month {}", month));
    auto& days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

// Each of these accessors decodes the whole date again. Code that needs several parts should call
// FromTicks once, as AddMonths and ToString do.
int DateTime::Year() const { return FromTicks(m_ticks).year; }
int DateTime::Month() const { return FromTicks(m_ticks).month; }
int DateTime::Day() const { return FromTicks(m_ticks).day; }
int DateTime::DayOfYear() const { return FromTicks(m_ticks).dayOfYear; }
// 0001-01-01 was a Monday.
DayOfWeek DateTime::GetDayOfWeek() const { return static_cast<DayOfWeek>((m_ticks / TimeSpan::kTicksPerDay + 1) % 7); }
DateTime DateTime::Date() const { return DateTime(m_ticks - m_ticks % TimeSpan::kTicksPerDay, m_kind); }

// The other Add methods end here or, for months and years, in AddMonths; the kind is carried over
// unchanged.
DateTime DateTime::AddTicks(int64_t ticks) const
{
    // For a positive count the remaining room is computed by subtraction, because adding first
    // could overflow int64_t before the check sees it.
    if ((ticks > 0 && m_ticks > kMaxTicks - ticks) || (ticks < 0 && m_ticks < -ticks))
        Throw(ErrorKind::Argument, "DateTime::Add", "the result is out of the date range");
    return DateTime(m_ticks + ticks, m_kind);
}
DateTime DateTime::AddMilliseconds(double ms) const
{
    return AddTicks(ToTicks(ms, TimeSpan::kTicksPerMillisecond, "DateTime::AddMilliseconds"));
}
DateTime DateTime::AddSeconds(double s) const
{
    return AddTicks(ToTicks(s, TimeSpan::kTicksPerSecond, "DateTime::AddSeconds"));
}
DateTime DateTime::AddMinutes(double m) const
{
    return AddTicks(ToTicks(m, TimeSpan::kTicksPerMinute, "DateTime::AddMinutes"));
}
DateTime DateTime::AddHours(double h) const
{
    return AddTicks(ToTicks(h, TimeSpan::kTicksPerHour, "DateTime::AddHours"));
}
DateTime DateTime::AddDays(double d) const { return AddTicks(ToTicks(d, TimeSpan::kTicksPerDay, "DateTime::AddDays")); }

// Moves along a running month number, keeps the time of day and shortens the day if needed. For
// 2027-01-31 plus 1, index is 2027 * 12 + 0 + 1 = 24325; dividing by 12 gives year 2027, remainder
// 1, so February, and min(31, 28) makes it the 28th.
DateTime DateTime::AddMonths(int months) const
{
    Civil c = FromTicks(m_ticks);
    int64_t index = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
    // Index 12 is January of year 1 and 10000 * 12 is the month after December 9999. The sum is
    // 64-bit, so even an extreme month count reaches this check without overflow.
    if (index < 12 || index >= 10000 * 12)
        Throw(ErrorKind::Argument, "DateTime::AddMonths", "the result is out of the date range");
    int year = static_cast<int>(index / 12);
    int month = static_cast<int>(index % 12) + 1;
    int day = std::min(c.day, DaysInMonth(year, month));
    return DateTime(DateToTicks(year, month, day, "DateTime::AddMonths") + m_ticks % TimeSpan::kTicksPerDay, m_kind);
}

DateTime DateTime::AddYears(int years) const
{
    // Only keeps years * 12 within int; the exact range check is in AddMonths. February 29 plus
    // one year becomes February 28.
    if (years < -10000 || years > 10000) Throw(ErrorKind::Argument, "DateTime::AddYears", "out of the date range");
    return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const
{
    if (m_kind == DateTimeKind::Utc) return *this;
    // The offset that applies at the local time: try the offset at the same ticks read as UTC,
    // then correct once with the offset at the instant found.
    TimeSpan first = OffsetAtUtcTicks(m_ticks);
    int64_t utc = Clamp(m_ticks - first.Ticks());
    TimeSpan second = OffsetAtUtcTicks(utc);
    // This matters near a change of offset. Where a zone falls back from +02:00 to +01:00 at 01:00
    // UTC, local 01:30 that day first gets +01:00 and so 00:30 UTC. The offset there is still
    // +02:00, which corrects the result to 23:30 UTC on the day before.
    if (second != first) utc = Clamp(m_ticks - second.Ticks());
    return DateTime(utc, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const
{
    if (m_kind == DateTimeKind::Local) return *this;
    // One lookup is enough here, since the ticks are already taken as UTC.
    return DateTime(Clamp(m_ticks + OffsetAtUtcTicks(m_ticks).Ticks()), DateTimeKind::Local);
}

DateTime DateTime::FromUnixSeconds(double seconds)
{
    return UnixEpoch().AddTicks(ToTicks(seconds, TimeSpan::kTicksPerSecond, "DateTime::FromUnixSeconds"));
}
DateTime DateTime::FromUnixMilliseconds(int64_t ms)
{
    // The limits are compared in milliseconds, before the multiplication, so the product cannot
    // overflow.
    if (ms > (kMaxTicks - kUnixEpochTicks) / TimeSpan::kTicksPerMillisecond ||
        ms < -kUnixEpochTicks / TimeSpan::kTicksPerMillisecond)
        Throw(ErrorKind::Argument, "DateTime::FromUnixMilliseconds", "out of the date range");
    return UnixEpoch().AddTicks(ms * TimeSpan::kTicksPerMillisecond);
}
double DateTime::ToUnixSeconds() const
{
    // A double holds 53 bits exactly, fewer than present-day tick counts since 1970 need, so
    // single ticks can be lost. ToUnixMilliseconds stays in integers.
    return static_cast<double>(ToUniversalTime().m_ticks - kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
}
int64_t DateTime::ToUnixMilliseconds() const
{
    int64_t t = ToUniversalTime().m_ticks - kUnixEpochTicks;
    int64_t ms = t / TimeSpan::kTicksPerMillisecond;
    // Division truncates toward zero, so one tick before the epoch would give 0; its remainder of
    // -1 lowers the result to -1.
    if (t % TimeSpan::kTicksPerMillisecond < 0) --ms;  // floor, like a Unix clock
    return ms;
}

// -- formatting --

namespace {

// Length of the run of equal characters starting at i, which must be a valid index. Formatter and
// parser both use it to cut a pattern into tokens.
size_t RunLength(std::string_view f, size_t i)
{
    size_t n = 1;
    while (i + n < f.size() && f[i + n] == f[i]) ++n;
    return n;
}

// Widths 1 and 2 print hours only and drop the minutes; any other width prints both. An offset of
// -330 minutes gives "-5", "-05" or "-05:30".
std::string OffsetText(TimeSpan offset, size_t width)
{
    int64_t minutes = offset.Ticks() / TimeSpan::kTicksPerMinute;
    char sign = minutes < 0 ? '-' : '+';
    minutes = std::abs(minutes);
    if (width == 1) return fmt::format("{}{}", sign, minutes / 60);
    if (width == 2) return fmt::format("{}{:02}", sign, minutes / 60);
    return fmt::format("{}{:02}:{:02}", sign, minutes / 60, minutes % 60);
}

}  // namespace

// Walks the pattern one run of equal letters at a time. n starts as the run length and ends as the
// number of pattern characters consumed; quotes, escapes and K overwrite it.
std::string DateTime::ToString(std::string_view format) const
{
    // The round-trip format is spelled out as a custom pattern and formatted by a second call.
    if (format == "o" || format == "O")
        return ToString(m_kind == DateTimeKind::Unspecified ? "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff"
                                                            : "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK");
    Civil c = FromTicks(m_ticks);
    std::string out;
    for (size_t i = 0; i < format.size();) {
        char ch = format[i];
        size_t n = RunLength(format, i);
        switch (ch) {
        case 'y':
            // One or two letters give the year within its century, so 2005 prints as "5" or "05".
            // Longer runs print the full year, zero-padded to the run's length.
            if (n == 1)
                out += fmt::format("{}", c.year % 100);
            else if (n == 2)
                out += fmt::format("{:02}", c.year % 100);
            else
                out += fmt::format("{:0{}}", c.year, n);
            break;
        case 'M':
            if (n >= 4)
                out += kMonthNames[c.month - 1];
            else if (n == 3)
                out += std::string_view(kMonthNames[c.month - 1]).substr(0, 3);
            else
                out += fmt::format("{:0{}}", c.month, n);
            break;
        case 'd':
            if (n >= 4)
                out += kDayNames[static_cast<int>(GetDayOfWeek())];
            else if (n == 3)
                out += std::string_view(kDayNames[static_cast<int>(GetDayOfWeek())]).substr(0, 3);
            else
                out += fmt::format("{:0{}}", c.day, n);
            break;
        case 'H': out += fmt::format("{:0{}}", Hour(), std::min<size_t>(n, 2)); break;
        // Maps 0..23 onto 12, 1..11, 12, 1..11: hour 0 gives 11 % 12 + 1 = 12 and hour 13 gives 24
        // % 12 + 1 = 1.
        case 'h': out += fmt::format("{:0{}}", (Hour() + 11) % 12 + 1, std::min<size_t>(n, 2)); break;
        case 'm': out += fmt::format("{:0{}}", Minute(), std::min<size_t>(n, 2)); break;
        case 's': out += fmt::format("{:0{}}", Second(), std::min<size_t>(n, 2)); break;
        case 'f':
        case 'F': {
            size_t digits = std::min<size_t>(n, 7);
            // Digits are cut, not rounded, so .1239999 under "fff" prints 123 and never carries
            // into the seconds. Leading zeros come from padding to seven digits before the cut.
            std::string frac = fmt::format("{:07}", m_ticks % TimeSpan::kTicksPerSecond).substr(0, digits);
            if (ch == 'F') {
                while (!frac.empty() && frac.back() == '0') frac.pop_back();
                // "ss.FFF" drops the dot along with an all-zero fraction.
                if (frac.empty() && !out.empty() && out.back() == '.') out.pop_back();
            }
            out += frac;
            break;
        }
        case 't': out += n == 1 ? (Hour() < 12 ? "A" : "P") : (Hour() < 12 ? "AM" : "PM"); break;
        case 'K':
            if (m_kind == DateTimeKind::Utc)
                out += 'Z';
            else if (m_kind == DateTimeKind::Local)
                out += OffsetText(WallClock::UtcOffsetAt(ToUniversalTime()), 3);
            // Each K is a token of its own, unlike the letters whose run length selects a width.
            n = 1;
            break;
        case 'z': {
            // An unspecified value is taken as local here and gets an offset, whereas K prints
            // nothing for it.
            TimeSpan offset = m_kind == DateTimeKind::Utc ? TimeSpan() : WallClock::UtcOffsetAt(ToUniversalTime());
            out += OffsetText(offset, std::min<size_t>(n, 3));
            break;
        }
        case '\'':
        case '"': {
            // Only the same quote character closes the literal, so the other kind may stand inside
            // it.
            size_t end = format.find(ch, i + 1);
            if (end == std::string_view::npos)
                Throw(ErrorKind::Format, "DateTime::ToString", "unclosed quote in format");
            out += format.substr(i + 1, end - i - 1);
            n = end - i + 1;
            break;
        }
        case '\\':
            // A backslash that ends the pattern prints nothing; n = 2 then moves i past the end
            // and the loop stops.
            if (i + 1 < format.size()) out += format[i + 1];
            n = 2;
            break;
        default: out.append(n, ch); break;
        }
        i += n;
    }
    return out;
}

// -- parsing --

namespace {

// Cursor over the text being parsed. Take and Word leave pos alone when they fail; Number and
// Fraction may already have moved it over digits, but then leave their output untouched.
struct Reader {
    std::string_view text;
    size_t pos = 0;
    bool AtEnd() const { return pos >= text.size(); }
    bool Take(char c)
    {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // Exactly `min`..`max` digits.
    bool Number(size_t min, size_t max, int& out)
    {
        size_t start = pos;
        int64_t v = 0;
        // Stopping at max lets tokens stand side by side: under "yyyyMMdd", "20270307" splits into
        // 2027, 03 and 07.
        while (pos < text.size() && pos - start < max && text[pos] >= '0' && text[pos] <= '9')
            v = v * 10 + (text[pos++] - '0');
        if (pos - start < min) return false;
        out = static_cast<int>(v);
        return true;
    }
    bool Fraction(size_t min, size_t max, int64_t& ticks)
    {
        size_t start = pos;
        std::string digits;
        while (pos < text.size() && pos - start < max && text[pos] >= '0' && text[pos] <= '9') digits += text[pos++];
        if (digits.size() < min) return false;
        // Padding on the right turns the digits into ticks: "123" becomes "1230000", which is
        // 0.123 s. With min 0, no digits at all give 0.
        digits.resize(7, '0');
        ticks = std::stoll(digits.substr(0, 7));
        return true;
    }
    bool Word(std::string_view word, size_t length)
    {
        auto w = word.substr(0, length);
        if (text.substr(pos, w.size()).size() != w.size()) return false;
        // Case is ignored. The casts are needed because tolower is undefined for negative char
        // values.
        for (size_t i = 0; i < w.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[pos + i])) !=
                std::tolower(static_cast<unsigned char>(w[i])))
                return false;
        pos += w.size();
        return true;
    }
};

// What the parsers have read so far. The defaults stand for parts the format does not mention, so
// "10:30" under "HH:mm" gives 0001-01-01 10:30.
struct Fields {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    std::optional<int> pm;  // 0 am, 1 pm
    std::optional<int64_t> offsetMinutes;
    bool utc = false;
};

bool ReadOffset(Reader& r, Fields& f)
{
    if (r.Take('Z') || r.Take('z')) {
        f.utc = true;
        return true;
    }
    int sign = r.Take('+') ? 1 : (r.Take('-') ? -1 : 0);
    if (!sign) return false;
    int h = 0, m = 0;
    if (!r.Number(2, 2, h)) return false;
    if (r.Take(':')) {
        if (!r.Number(2, 2, m)) return false;
    } else {
        // Without a colon the minutes are optional: "+0530" reads both parts, and "+05" leaves m
        // at 0.
        r.Number(2, 2, m);
    }
    if (h > 14 || m > 59) return false;
    f.offsetMinutes = sign * (h * 60 + m);
    return true;
}

// Validates the fields and makes the value. Bad input must come back as nullopt, so ranges are
// tested here before the throwing constructor sees them. A zone designator overrides `kind` and
// yields UTC.
std::optional<DateTime> Build(const Fields& f, DateTimeKind kind)
{
    int hour = f.hour;
    if (f.pm) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // On the 12-hour clock 12 counts as 0: 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes
        // 15.
        hour = hour % 12 + (*f.pm ? 12 : 0);
    }
    if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
        f.day > DateTime::DaysInMonth(f.year, f.month) || hour > 23 || f.minute > 59 || f.second > 59)
        return std::nullopt;
    DateTime value(f.year, f.month, f.day, hour, f.minute, f.second, 0, kind);
    // The fraction is less than a second, so even the last second of 9999 stays within kMaxTicks.
    value = value.AddTicks(f.fraction);
    if (f.utc) return DateTime::SpecifyKind(value, DateTimeKind::Utc);
    if (f.offsetMinutes) {
        // Local time minus offset is UTC: 10:00 at +02:00 becomes 08:00. Near the ends of the
        // calendar this can leave the range, hence the check before constructing.
        int64_t ticks = value.Ticks() - *f.offsetMinutes * TimeSpan::kTicksPerMinute;
        if (ticks < 0 || ticks > DateTime::kMaxTicks) return std::nullopt;
        return DateTime(ticks, DateTimeKind::Utc);
    }
    return value;
}

std::optional<DateTime> ParseIso(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    Reader r{text};
    Fields f;
    if (!r.Number(4, 4, f.year)) return std::nullopt;
    // The first separator is remembered and must come again, so "2027/03/07" passes and
    // "2027-03/07" does not.
    char sep = r.AtEnd() ? 0 : text[r.pos];
    if (sep != '-' && sep != '/') return std::nullopt;
    ++r.pos;
    if (!r.Number(1, 2, f.month) || !r.Take(sep) || !r.Number(1, 2, f.day)) return std::nullopt;
    if (!r.AtEnd()) {
        if (!r.Take('T') && !r.Take(' ')) return std::nullopt;
        // A time needs at least hours and minutes; seconds, fraction and zone are optional.
        if (!r.Number(1, 2, f.hour) || !r.Take(':') || !r.Number(2, 2, f.minute)) return std::nullopt;
        if (r.Take(':')) {
            if (!r.Number(2, 2, f.second)) return std::nullopt;
            if (r.Take('.') || r.Take(',')) {
                size_t start = r.pos;
                if (!r.Fraction(1, 7, f.fraction)) return std::nullopt;
                while (!r.AtEnd() && text[r.pos] >= '0' && text[r.pos] <= '9') ++r.pos;  // finer than a tick
                (void)start;
            }
        }
        if (!r.AtEnd()) {
            r.Take(' ');
            if (!ReadOffset(r, f)) return std::nullopt;
        }
        if (!r.AtEnd()) return std::nullopt;
    }
    return Build(f, DateTimeKind::Unspecified);
}

// Walks the format with the same run-based tokens as ToString and consumes matching text for each.
// The first mismatch ends the parse, and so does text left over after the last token.
std::optional<DateTime> ParseWithFormat(std::string_view text, std::string_view format, DateTimeKind kind)
{
    Reader r{text};
    Fields f;
    for (size_t i = 0; i < format.size();) {
        char ch = format[i];
        size_t n = RunLength(format, i);
        bool ok = true;
        switch (ch) {
        case 'y':
            if (n <= 2) {
                int yy = 0;
                ok = r.Number(n == 1 ? 1 : 2, 2, yy);
                // Short years always fall in 2000..2099, so "99" means 2099.
                f.year = 2000 + yy;
            } else {
                ok = r.Number(n, std::max<size_t>(n, 4), f.year);
            }
            break;
        case 'M':
            if (n >= 3) {
                ok = false;
                for (int m = 0; m < 12 && !ok; ++m) {
                    std::string_view name = kMonthNames[m];
                    if (r.Word(name, n == 3 ? 3 : name.size())) {
                        f.month = m + 1;
                        ok = true;
                    }
                }
            } else {
                ok = r.Number(n, 2, f.month);
            }
            break;
        case 'd':
            if (n >= 3) {
                ok = false;
                // The weekday name is consumed but not compared with the date.
                for (auto name : kDayNames)
                    if (r.Word(name, n == 3 ? 3 : std::string_view(name).size())) ok = true;
            } else {
                ok = r.Number(n, 2, f.day);
            }
            break;
        case 'H':
        case 'h':
            ok = r.Number(std::min<size_t>(n, 2), 2, f.hour);
            // An hour read with h is on the 12-hour clock even without an AM/PM token, and AM is
            // assumed. A marker read earlier in the text is kept.
            if (ch == 'h' && !f.pm) f.pm = 0;
            break;
        case 'm': ok = r.Number(std::min<size_t>(n, 2), 2, f.minute); break;
        case 's': ok = r.Number(std::min<size_t>(n, 2), 2, f.second); break;
        case 'f': ok = r.Fraction(std::min<size_t>(n, 7), std::min<size_t>(n, 7), f.fraction); break;
        case 'F': ok = r.Fraction(0, std::min<size_t>(n, 7), f.fraction); break;
        case 't':
            if (r.Word(n == 1 ? "A" : "AM", 2))
                f.pm = 0;
            else if (r.Word(n == 1 ? "P" : "PM", 2))
                f.pm = 1;
            else
                ok = false;
            break;
        case 'K':
        // K may match nothing at the end of the text, as ToString writes nothing for unspecified
        // values; z requires a designator.
        case 'z': ok = r.AtEnd() ? ch == 'K' : ReadOffset(r, f); break;
        case '\'':
        case '"': {
            size_t end = format.find(ch, i + 1);
            if (end == std::string_view::npos) return std::nullopt;
            auto literal = format.substr(i + 1, end - i - 1);
            ok = text.substr(r.pos, literal.size()) == literal;
            // This may push pos past the end, but only when the comparison failed, and then the
            // parse returns before pos is used again.
            r.pos += literal.size();
            n = end - i + 1;
            break;
        }
        case '\\':
            ok = i + 1 < format.size() && r.Take(format[i + 1]);
            n = 2;
            break;
        default:
            for (size_t k = 0; k < n && ok; ++k) ok = r.Take(ch);
            break;
        }
        if (!ok) return std::nullopt;
        i += n;
    }
    if (!r.AtEnd()) return std::nullopt;
    return Build(f, kind);
}

}  // namespace

std::optional<DateTime> DateTime::TryParse(std::string_view text) { return ParseIso(text); }

DateTime DateTime::Parse(std::string_view text)
{
    auto value = ParseIso(text);
    if (!value) Throw(ErrorKind::Format, "DateTime::Parse", fmt::format("\"{}\" is not a valid date-time", text));
    return *value;
}

std::optional<DateTime> DateTime::TryParseExact(std::string_view text, std::string_view format, DateTimeKind kind)
{
    // The round-trip format uses the ISO reader, so shorter forms such as "2027-03-07" pass too.
    // `kind` applies only when the text names no zone.
    if (format == "o" || format == "O") {
        auto value = ParseIso(text);
        if (value && value->Kind() == DateTimeKind::Unspecified) return SpecifyKind(*value, kind);
        return value;
    }
    return ParseWithFormat(text, format, kind);
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format, DateTimeKind kind)
{
    auto value = TryParseExact(text, format, kind);
    if (!value)
        Throw(ErrorKind::Format, "DateTime::ParseExact",
              fmt::format("\"{}\" does not match the format \"{}\"", text, format));
    return *value;
}

// -- WallClock --

DateTime WallClock::UtcNow()
{
    // The source is copied under the lock and called outside it. The mutex is not recursive, so a
    // source that itself used WallClock would otherwise deadlock, and the copy stays usable if
    // another thread replaces the source.
    std::function<DateTime()> source;
    {
        std::lock_guard lock(g_clockMutex);
        source = g_source;
    }
    if (!source) return SystemUtcNow();
    // Only the label is changed, so the source's ticks must already be in UTC.
    return DateTime::SpecifyKind(source(), DateTimeKind::Utc);
}

DateTime WallClock::Now() { return UtcNow().ToLocalTime(); }
TimeSpan WallClock::UtcOffset() { return UtcOffsetAt(UtcNow()); }
TimeSpan WallClock::UtcOffsetAt(DateTime utc) { return OffsetAtUtcTicks(utc.Ticks()); }

void WallClock::SetSource(std::function<DateTime()> utcNow)
{
    std::lock_guard lock(g_clockMutex);
    g_source = std::move(utcNow);
}

// A fixed offset applies to every instant, without daylight saving.
void WallClock::SetZone(std::optional<TimeSpan> offset)
{
    std::lock_guard lock(g_clockMutex);
    g_zone = offset;
}

void WallClock::Reset()
{
    // Both are cleared under one lock, so no other setter can slip in between.
    std::lock_guard lock(g_clockMutex);
    g_source = nullptr;
    g_zone.reset();
}

}  // namespace tess
