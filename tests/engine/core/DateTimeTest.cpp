/*
 * Checks date, time-span and clock arithmetic against hand-picked values, then the seeded random
 * generator. Most date tests build a value from calendar fields, push it through ticks, text, a
 * zone or Unix time, and compare the result with a second value built directly. Equality between
 * dates ignores Kind, so Kind is asserted separately wherever it matters. Tests that change the
 * process-wide zone or time source hold a guard that restores it, which keeps them independent of
 * run order.
 */
#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {
// Restores the clock in its destructor, so a thrown exception or an early return from a fatal
// assertion still leaves the default zone and source for the next test. Declare it before the
// first WallClock setter.
struct ClockReset {
    ~ClockReset() { WallClock::Reset(); }
};
}  // namespace

TEST(DateTime, CalendarFieldsRoundTripThroughTicks)
{
    struct Case {
        int y, m, d;
        DayOfWeek dow;
        int dayOfYear;
    };
    // The rows sit on leap-year edges. 2000 is a leap year, so February 29 is day 31 + 29 = 60;
    // 1900 is not, so March 1 is also day 31 + 28 + 1 = 60.
    const Case cases[] = {
        {1, 1, 1, DayOfWeek::Monday, 1},       {1970, 1, 1, DayOfWeek::Thursday, 1},
        {2000, 2, 29, DayOfWeek::Tuesday, 60}, {2024, 12, 31, DayOfWeek::Tuesday, 366},
        {2027, 3, 7, DayOfWeek::Sunday, 66},   {9999, 12, 31, DayOfWeek::Friday, 365},
        {1900, 3, 1, DayOfWeek::Thursday, 60},
    };
    for (auto& c : cases) {
        DateTime d(c.y, c.m, c.d, 13, 14, 15, 16);
        SCOPED_TRACE(d.ToString());
        // Built from the tick count alone, so each field below has to be computed back from ticks.
        DateTime back(d.Ticks());
        EXPECT_EQ(back.Year(), c.y);
        EXPECT_EQ(back.Month(), c.m);
        EXPECT_EQ(back.Day(), c.d);
        EXPECT_EQ(back.Hour(), 13);
        EXPECT_EQ(back.Minute(), 14);
        EXPECT_EQ(back.Second(), 15);
        EXPECT_EQ(back.Millisecond(), 16);
        EXPECT_EQ(back.GetDayOfWeek(), c.dow);
        EXPECT_EQ(back.DayOfYear(), c.dayOfYear);
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
    // Out-of-range fields throw instead of rolling over: 2023 has no February 29, and hour 24 is
    // not midnight of the next day. Going one tick past the maximum throws too.
    EXPECT_THROW(DateTime(2023, 2, 29), Error);
    EXPECT_THROW(DateTime(2023, 1, 1, 24), Error);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), Error);
}

TEST(DateTime, MonthArithmeticClampsTheDay)
{
    DateTime jan31(2024, 1, 31, 10, 30);
    EXPECT_EQ(jan31.AddMonths(1), DateTime(2024, 2, 29, 10, 30));
    // Thirteen months on from January 2024 is February 2025, which has 28 days, so day 31 becomes
    // 28 while the time of day stays.
    EXPECT_EQ(jan31.AddMonths(13), DateTime(2025, 2, 28, 10, 30));
    EXPECT_EQ(jan31.AddMonths(-2), DateTime(2023, 11, 30, 10, 30));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(4), DateTime(2028, 2, 29));
    EXPECT_EQ(DateTime(2024, 3, 1).AddDays(-1), DateTime(2024, 2, 29));
    EXPECT_EQ(jan31.AddMonths(1).Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).AddHours(25).Kind(), DateTimeKind::Utc);
}

TEST(DateTime, FractionsRoundHalfToEven)
{
    // Half a tick rounds to the even neighbour.
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00025).Ticks(), 2);
    // A millisecond is 10,000 ticks, so this is 3.5 ticks and goes up to 4, while 2.5 above goes
    // down to 2. Rounding halves away from zero would give 3 there.
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00035).Ticks(), 4);
    EXPECT_EQ(TimeSpan::FromSeconds(-2.5e-7).Ticks(), -2);
    EXPECT_EQ(DateTime(2024, 1, 1).AddSeconds(3.5e-7).Ticks() - DateTime(2024, 1, 1).Ticks(), 4);
    EXPECT_EQ(DateTime::FromUnixSeconds(1.5).ToUnixMilliseconds(), 1500);
    // Times before 1970 are negative and keep their fraction.
    EXPECT_EQ(DateTime::FromUnixSeconds(-1.5).ToUnixMilliseconds(), -1500);
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).ToUnixMilliseconds(), -1);
    // Durations between days are whole periods, truncated toward zero.
    auto span = DateTime(2024, 1, 2, 1) - DateTime(2024, 1, 1, 23);
    // 23:00 to 01:00 crosses midnight but lasts two hours, so it holds no whole day. The next span
    // is minus two days and five hours, giving -2 where flooring would give -3.
    EXPECT_EQ(span.Days(), 0);
    EXPECT_EQ((DateTime(2024, 1, 1) - DateTime(2024, 1, 3, 5)).Days(), -2);
}

TEST(DateTime, UnixAndLocalConversionsUseTheZone)
{
    ClockReset reset;
    WallClock::SetZone(TimeSpan::FromHours(8));
    DateTime utc(2027, 3, 7, 20, 0, 0, 0, DateTimeKind::Utc);
    DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    // 20:00 UTC plus eight hours is 04:00 on the following day. The expected value is Unspecified
    // and still compares equal to a Local one.
    EXPECT_EQ(local, DateTime(2027, 3, 8, 4, 0));
    EXPECT_EQ(local.ToUniversalTime(), utc);
    // Unspecified counts as UTC going to local and as local going to UTC.
    EXPECT_EQ(DateTime(2027, 3, 7, 20).ToLocalTime(), local);
    EXPECT_EQ(DateTime(2027, 3, 8, 4).ToUniversalTime(), utc);
    EXPECT_DOUBLE_EQ(utc.ToUnixSeconds(), 1804449600.0);
    // Both values name the same instant, so the local one must have its offset removed before
    // seconds are counted.
    EXPECT_DOUBLE_EQ(local.ToUnixSeconds(), 1804449600.0);
    EXPECT_EQ(DateTime::FromUnixSeconds(1804449600.25), utc.AddMilliseconds(250));
}

TEST(DateTime, WallClockIsInjectable)
{
    ClockReset reset;
    DateTime fixed(2027, 3, 7, 10, 0, 0, 0, DateTimeKind::Utc);
    // Captures the date by value, so the stored source does not depend on this local variable's
    // lifetime.
    WallClock::SetSource([fixed] { return fixed; });
    WallClock::SetZone(TimeSpan::FromHours(-5));
    EXPECT_EQ(WallClock::UtcNow(), fixed);
    // 10:00 UTC minus five hours is 05:00; Today is that local date at midnight.
    EXPECT_EQ(WallClock::Now(), DateTime(2027, 3, 7, 5, 0));
    EXPECT_EQ(WallClock::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::Today(), DateTime(2027, 3, 7));
    EXPECT_EQ(WallClock::UtcOffset(), TimeSpan::FromHours(-5));
    // Goes back to the real clock, hence only a loose lower bound on the year. The guard resets
    // again at scope end, so Reset must tolerate being repeated.
    WallClock::Reset();
    EXPECT_GT(WallClock::UtcNow().Year(), 2020);
}

TEST(DateTime, FormatsIgnoreTheLocale)
{
    ClockReset reset;
    WallClock::SetZone(TimeSpan::FromMinutes(90));
    DateTime d(2027, 3, 7, 14, 5, 9, 42);
    struct Case {
        const char* format;
        const char* text;
    };
    // One letter prints without padding and two letters pad. Lowercase h uses the 12-hour clock,
    // so 14 prints as 2 with PM. F drops trailing zeros where f keeps them, and quotes or a
    // backslash make text literal.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2027-03-07 14:05:09"},
        {"yyyyMMdd", "20270307"},
        {"d/M/yy h:m:s tt", "7/3/27 2:5:9 PM"},
        {"ddd, dd MMM yyyy", "Sun, 07 Mar 2027"},
        {"dddd MMMM", "Sunday March"},
        {"HH:mm:ss.fff", "14:05:09.042"},
        {"ss.FFFFFFF", "09.042"},
        {"'day' d \\a\\t H", "day 7 at 14"},
    };
    for (auto& c : cases) EXPECT_EQ(d.ToString(c.format), c.text) << c.format;
    // With no fraction at all, the F pattern removes the dot before it as well.
    EXPECT_EQ(DateTime(2027, 3, 7, 14, 5, 9).ToString("ss.FFF"), "09");
    // Kind picks the suffix: Z for Utc, the zone's offset for Local (90 minutes gives +01:30),
    // nothing for Unspecified.
    EXPECT_EQ(DateTime::SpecifyKind(d, DateTimeKind::Utc).ToIso8601(), "2027-03-07T14:05:09.0420000Z");
    EXPECT_EQ(DateTime::SpecifyKind(d, DateTimeKind::Local).ToIso8601(), "2027-03-07T14:05:09.0420000+01:30");
    EXPECT_EQ(d.ToIso8601(), "2027-03-07T14:05:09.0420000");
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).ToString(), "1.02:03:04.0050000");
    EXPECT_EQ((-TimeSpan(0, 0, 1, 0)).ToString(), "-00:01:00");
}

TEST(DateTime, ParsesIsoAndExactPatterns)
{
    EXPECT_EQ(DateTime::Parse("2027-03-07"), DateTime(2027, 3, 7));
    EXPECT_EQ(DateTime::Parse("2027-03-07T10:00:00"), DateTime(2027, 3, 7, 10));
    EXPECT_EQ(DateTime::Parse("2027-03-07 10:00"), DateTime(2027, 3, 7, 10));
    EXPECT_EQ(DateTime::Parse("2027/3/7 10:00:01"), DateTime(2027, 3, 7, 10, 0, 1));
    DateTime zulu = DateTime::Parse("2027-03-07T10:00:00.1234567Z");
    EXPECT_EQ(zulu.Kind(), DateTimeKind::Utc);
    // Seven fractional digits are exactly tick resolution, so .1234567 adds 1234567 ticks.
    EXPECT_EQ(zulu.Ticks(), DateTime(2027, 3, 7, 10).Ticks() + 1234567);
    DateTime offset = DateTime::Parse("2027-03-07T10:00:00+02:00");
    EXPECT_EQ(offset.Kind(), DateTimeKind::Utc);
    // The offset is applied and then dropped: 10:00 at +02:00 becomes 08:00 with Kind Utc.
    EXPECT_EQ(offset, DateTime(2027, 3, 7, 8));
    EXPECT_EQ(DateTime::Parse(DateTime(2027, 3, 7, 1, 2, 3, 4).ToIso8601()), DateTime(2027, 3, 7, 1, 2, 3, 4));

    // Covers text that is too short, fields out of range, an unsupported order and trailing
    // characters.
    for (const char* bad : {"", "2027", "2027-13-01", "2027-02-29", "2027-03-07T25:00", "2027-03-07Tx", "07.03.2027",
                            "2027-03-07 10:00:00 junk"}) {
        EXPECT_FALSE(DateTime::TryParse(bad)) << bad;
    }
    try {
        DateTime::Parse("tomorrow");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Format);
    }

    EXPECT_EQ(DateTime::ParseExact("07.03.2027 02:05 PM", "dd.MM.yyyy hh:mm tt"), DateTime(2027, 3, 7, 14, 5));
    EXPECT_EQ(DateTime::ParseExact("12:00 AM", "hh:mm tt").Hour(), 0);
    EXPECT_EQ(DateTime::ParseExact("Mar 7 2027", "MMM d yyyy", DateTimeKind::Utc).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::ParseExact("20270307", "yyyyMMdd"), DateTime(2027, 3, 7));
    // Separators must match the pattern literally, and the whole input must be used up, so the
    // extra x below also fails.
    EXPECT_FALSE(DateTime::TryParseExact("2027-03-07", "yyyy/MM/dd"));
    EXPECT_FALSE(DateTime::TryParseExact("2027-03-07x", "yyyy-MM-dd"));
    // The text fits the pattern, but February has no day 31; the calendar check still applies.
    EXPECT_THROW(DateTime::ParseExact("31.02.2027", "dd.MM.yyyy"), Error);
}

TEST(Random, SeededStreamsRepeatAndStayInRange)
{
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(-3, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
        differs |= x != c.Range(-3, 4);
        float f = a.Value01();
        // Drawn and discarded so that b advances exactly as a does; without it the two streams
        // would fall out of step on the next pass.
        b.Value01();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(differs);
    // An empty or reversed range returns its lower bound instead of failing, and a range of width
    // one can only give that bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 1), 5);
    EXPECT_EQ(a.Range(7, 8), 7);

    std::vector<int> items{1, 2, 3, 4, 5, 6, 7, 8};
    Random::Main().Seed(7);
    Random::Main().Shuffle(items);
    auto first = items;
    // Sorting shows that the shuffle lost and duplicated nothing; the shuffled order was copied
    // first for the comparison below.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The starting order must be restored along with the seed, because a shuffle moves positions
    // and its result depends on both.
    items = {1, 2, 3, 4, 5, 6, 7, 8};
    Random::Main().Seed(7);
    Random::Main().Shuffle(items);
    EXPECT_EQ(items, first);
}
