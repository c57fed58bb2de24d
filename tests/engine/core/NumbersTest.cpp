/*
 * Runs one table of doubles through the 32-bit and 64-bit forms of SaturatingTrunc, expecting
 * fractions dropped towards zero, values out of range held at the nearest limit, and NaN turned
 * into 0.
 */
#include "engine/core/Numbers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(SaturatingTrunc, TruncatesWithinRangeAndClampsBeyondIt)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr int32_t max32 = std::numeric_limits<int32_t>::max(), min32 = std::numeric_limits<int32_t>::min();
    constexpr int64_t max64 = std::numeric_limits<int64_t>::max(), min64 = std::numeric_limits<int64_t>::min();
    struct Case {
        double value;
        int32_t as32;
        int64_t as64;
    };
    // 2147483648.0 is one past the 32-bit maximum, so as32 stays at 2147483647 while as64 takes
    // the exact value; 9.3e18 also passes the 64-bit maximum, about 9.22e18, so both clamp.
    const Case cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {2147483647.9, max32, 2147483647},
        {2147483648.0, max32, 2147483648},
        {-2147483649.0, min32, -2147483649},
        {9.3e18, max32, max64},
        {-9.3e18, min32, min64},
        {1e300, max32, max64},
        {inf, max32, max64},
        {-inf, min32, min64},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tess::SaturatingTrunc<int32_t>(c.value), c.as32) << c.value;
        EXPECT_EQ(tess::SaturatingTrunc<int64_t>(c.value), c.as64) << c.value;
    }
}

}  // namespace
