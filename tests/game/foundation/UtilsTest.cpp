/*
 * Checks static helpers for number codes, version strings, weighted choice, timestamps, arrays and
 * geometry against worked results. Time tests run in a fixture that fixes the zone at +3 hours,
 * and one of them also fixes the current time, so calendar results do not depend on the machine.
 * Random helpers are checked by seeding or by comparing content without order.
 */
#include "game/foundation/Utils.h"

#include "engine/core/Error.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

using tess::DateTime;
using tess::DateTimeKind;
using tess::TimeSpan;
using tess::WallClock;

namespace {

TEST(UtilsTest, Int30CodecIsFiveDigitsOfItsAlphabet)
{
    const char zero = Utils::s_encodeMap[0];
    const char last = Utils::s_encodeMap[63];
    // Five digits are written even for zero, and a negative number is encoded as zero.
    EXPECT_EQ(Utils::Int30Encode(0), std::string(5, zero));
    EXPECT_EQ(Utils::Int30Encode(-5), std::string(5, zero));
    EXPECT_EQ(Utils::Int30Decode(std::string(5, zero)), 0);
    EXPECT_EQ(Utils::Int30Encode(Utils::kInt30Max), std::string(5, last));
    // Base 64 with the highest digit first: 64 = 1 * 64 + 0, so the fourth digit is 1.
    const std::string sixtyFour{zero, zero, zero, Utils::s_encodeMap[1], zero};
    EXPECT_EQ(Utils::Int30Encode(64), sixtyFour);
    // Five digits of 6 bits end at 2^30 - 1; one more needs a sixth digit.
    EXPECT_EQ(Utils::Int30Encode(int64_t(Utils::kInt30Max) + 1).size(), 6u);
    EXPECT_EQ(Utils::Int30Decode(""), 0);

    for (char c : Utils::s_encodeMap) {
        EXPECT_GE(c, 43);
        EXPECT_LE(c, 122);
    }
    // Every value round-trips; a stride covers the range quickly, the ends exactly.
    for (int64_t n = 0; n <= Utils::kInt30Max; n += 9973) EXPECT_EQ(Utils::Int30Decode(Utils::Int30Encode(n)), n);
    EXPECT_EQ(Utils::Int30Decode(Utils::Int30Encode(Utils::kInt30Max)), Utils::kInt30Max);

    // A code inside 43..122 but not in the alphabet reads as 0; one outside is an error.
    EXPECT_EQ(Utils::Int30Decode("AAAA:"), 0);
    // A space is code 32, below the accepted range, and the brace in the next check is 123, one
    // past its end.
    EXPECT_THROW(Utils::Int30Decode("AA AA"), tess::Error);
    EXPECT_THROW(Utils::Int30Decode("AA{AA"), tess::Error);
}

TEST(UtilsTest, VersionStringsNeedThreeDecimalParts)
{
    // The parts weigh 10000, 100 and 1: 10000 + 200 + 3.
    EXPECT_EQ(Utils::ConvertVersionStringToNumber("1.2.3"), 10203);
    // 20000 + 1500 + 100 = 21600, the same number as 2.16.0, so versions compare properly just
    // while the later parts stay below 100.
    EXPECT_EQ(Utils::ConvertVersionStringToNumber("2.15.100"), 21600);  // a big part spills over
    // A wrong number of parts gives 0, while an empty or non-numeric part throws.
    EXPECT_EQ(Utils::ConvertVersionStringToNumber("1.2"), 0);
    EXPECT_EQ(Utils::ConvertVersionStringToNumber("1.2.3.4"), 0);
    EXPECT_THROW(Utils::ConvertVersionStringToNumber("1..3"), tess::Error);
    EXPECT_THROW(Utils::ConvertVersionStringToNumber("1.b.3"), tess::Error);
}

TEST(UtilsTest, WeightedChoiceSkipsNonPositiveWeights)
{
    tess::Random::Main().Seed(3);
    // With no positive weight, or no weights at all, the answer is still 0, so a caller must check
    // for an empty list before using it as an index.
    EXPECT_EQ(Utils::RandomWeightIndex({0, 0, 0}), 0);
    EXPECT_EQ(Utils::RandomWeightIndex({}), 0);
    std::array<int, 3> counts{};
    for (int i = 0; i < 600; ++i) {
        EXPECT_EQ(Utils::RandomWeightIndex({5}), 0);
        // Equal weights make about 300 picks each in 600 rounds; the bound of 200 leaves wide room
        // for chance.
        ++counts[static_cast<size_t>(Utils::RandomIndex({0, 3, 3}))];
    }
    EXPECT_EQ(counts[0], 0);
    EXPECT_GT(counts[1], 200);
    EXPECT_GT(counts[2], 200);
}

struct UtilsTimeTest : ::testing::Test {
    void SetUp() override { WallClock::SetZone(TimeSpan::FromHours(3)); }
    // The zone and the time source are static, so they are reset to keep them out of other tests.
    void TearDown() override { WallClock::Reset(); }
    static double Local(int y, int mo, int d, int h, int mi)
    {
        return Utils::ConvertToLocalTimestamp(DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Local));
    }
};

TEST_F(UtilsTimeTest, LocalTimestampsDiffersFromUnixTimeByTheOffset)
{
    DateTime utc(2024, 3, 5, 12, 0, 0, 0, DateTimeKind::Utc);
    double unix = Utils::ConvertToUnixTimestamp(utc);
    EXPECT_EQ(unix, 1709640000);
    // A local timestamp counts the seconds of the local wall clock, here 3 * 3600 = 10800 more
    // than Unix time. The two kinds must not be mixed.
    EXPECT_EQ(Utils::ConvertToLocalTimestamp(utc), unix + 3 * 3600);
    EXPECT_EQ(Utils::ConvertFromUnixTimestamp(unix), utc);
    // Milliseconds are cut off, not rounded: 700 ms do not reach the next second.
    EXPECT_EQ(Utils::ConvertToUnixTimestamp(utc.AddMilliseconds(700)), unix);
    EXPECT_DOUBLE_EQ(Utils::ConvertToUnixTimestampDouble(utc.AddMilliseconds(500)), unix + 0.5);
    EXPECT_EQ(Utils::ConvertFromLocalTimestamp(unix + 3 * 3600).Hour(), 15);
}

TEST_F(UtilsTimeTest, SameDayFollowsTheLocalCalendar)
{
    // Two minutes apart, but midnight lies between them.
    EXPECT_FALSE(Utils::bSameDay(Local(2024, 3, 5, 23, 59), Local(2024, 3, 6, 0, 1)));
    EXPECT_TRUE(Utils::bSameDay(Local(2024, 3, 5, 0, 0), Local(2024, 3, 5, 23, 59)));
    // 23:00 and 01:00 UTC straddle UTC midnight but fall on one local day (02:00 and 04:00 +3).
    double before = Utils::ConvertToUnixTimestamp(DateTime(2024, 3, 5, 23, 0, 0, 0, DateTimeKind::Utc));
    double after = before + 2 * 3600;
    EXPECT_TRUE(Utils::bSameDayWithUnixTimestamp(before, after));
    // Three hours earlier is 20:00 UTC, or 23:00 local on 5 March, while the later time is 04:00
    // local on 6 March.
    EXPECT_FALSE(Utils::bSameDayWithUnixTimestamp(before - 3 * 3600, after));
}

TEST_F(UtilsTimeTest, PastDaysAndDayDifferences)
{
    // Now is 15:00 local on 5 March.
    WallClock::SetSource([] { return DateTime(2024, 3, 5, 12, 0, 0, 0, DateTimeKind::Utc); });
    EXPECT_TRUE(Utils::IsPastDays(Local(2024, 3, 4, 23, 0)));
    EXPECT_FALSE(Utils::IsPastDays(Local(2024, 3, 5, 0, 0)));
    // 1 April has a smaller day of the month than today but lies ahead, and 31 December below has
    // a larger one but lies behind, so the whole date has to decide.
    EXPECT_FALSE(Utils::IsPastDays(Local(2024, 4, 1, 0, 0)));
    EXPECT_TRUE(Utils::IsPastDays(Local(2023, 12, 31, 0, 0)));

    DateTime a(2024, 3, 5, 23, 0, 0), b(2024, 3, 6, 1, 0, 0);
    // Whole 24-hour spans are counted, not midnights: two hours across midnight give 0, and 2 days
    // 23 hours give 2. Negative spans are cut towards zero, so -2 days 1 hour gives -2.
    EXPECT_EQ(Utils::DayDiff(a, b), 0);
    EXPECT_EQ(Utils::DayDiff(a, DateTime(2024, 3, 8, 22, 0, 0)), 2);
    EXPECT_EQ(Utils::DayDiff(DateTime(2024, 3, 8, 0, 0, 0), a), -2);
}

TEST(UtilsTest, SystemTimeIsWholeSecondsSince1970)
{
    double now = (DateTime::UtcNow() - DateTime::UnixEpoch()).TotalSeconds();
    // The tolerance covers the dropped fraction and the time between the two clock readings.
    EXPECT_NEAR(static_cast<double>(Utils::GetSystemTimeTicks()), now, 2);
}

TEST(UtilsTest, ArrayHelpers)
{
    std::vector<int> a{1, 2, 3};
    // Inserting inside the array keeps its length, inserting at an index equal to the size
    // appends, a negative index is ignored and one past the size throws.
    Utils::ArrayInsert(a, 9, 1);
    EXPECT_EQ(a, (std::vector<int>{1, 9, 2}));  // the last one drops out
    Utils::ArrayInsert(a, 7, 3);
    EXPECT_EQ(a, (std::vector<int>{1, 9, 2, 7}));
    Utils::ArrayInsert(a, 5, -1);
    EXPECT_EQ(a.size(), 4u);
    EXPECT_THROW(Utils::ArrayInsert(a, 5, 9), tess::Error);
    EXPECT_EQ(Utils::ArrayIndexOf(a, 2), 2);
    EXPECT_FALSE(Utils::ArrayContains(a, 4));

    std::vector<int> to(3, 0);
    Utils::CopyArray(a, to, 1);  // does not fit: nothing
    EXPECT_EQ(to, (std::vector<int>{0, 0, 0}));
    // With a count of 2, the first two elements land at offset 1 and fit.
    Utils::CopyArray(a, to, 1, 2);
    EXPECT_EQ(to, (std::vector<int>{0, 1, 9}));
    // The first two of one array are followed by the first one of the other.
    EXPECT_EQ(Utils::MergeArray(a, 2, to, 1), (std::vector<int>{1, 9, 0}));
    EXPECT_EQ(Utils::SubArray(a, 1, 2), (std::vector<int>{9, 2}));
    EXPECT_EQ(Utils::ListToString(a, "|"), "1|9|2|7");

    auto shuffled = Utils::RandomSortList(a);
    // The shuffled order is random, so sorting checks that no element was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<int>{1, 2, 7, 9}));
}

TEST(UtilsTest, GeometryAndXor)
{
    // At 0.5 the weights are 1/8, 3/8, 3/8, 1/8: x = 3/8 + 1/8 = 0.5 and y = 3/8 + 3/8 = 0.75.
    EXPECT_EQ(Utils::CalculateBezierPoint(0.5f, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}), glm::vec3(0.5f, 0.75f, 0));
    // Just x and y count: 3 * 3 + 4 * 4 = 25, and the z of 100 is ignored.
    EXPECT_FLOAT_EQ(Utils::SqrDistance2(glm::vec2(1, 2), glm::vec3(4, 6, 100)), 25);
    auto hidden = Utils::xor_("secret", "k3");
    EXPECT_NE(hidden, "secret");
    EXPECT_EQ(Utils::xor_(hidden, "k3"), "secret");
    EXPECT_THROW(Utils::xor_("a", ""), tess::Error);
    EXPECT_EQ(Utils::GetCanvasSize(), glm::vec2(0, 0));  // no running scene, no tagged canvas
}

}  // namespace

namespace {

// The month is looked up as a text key, so these results hold without loaded translations. The day
// has no leading zero.
TEST(UtilsTest, DatesShowTheMonthsTextThenDayAndYear)
{
    // Without a localization table a key shows as itself.
    EXPECT_EQ(Utils::DateTimeFormat(DateTime(2024, 3, 5)), "MAR 5,2024");
    EXPECT_EQ(Utils::DateTimeFormatNoDay(DateTime(2024, 12, 31)), "DEC 2024");
}

}  // namespace
