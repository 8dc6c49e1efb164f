/*
 * Checks TimeBefore, which gives the time an age before a given time. Ages from zero up to the
 * whole seconds left above WallTime::min give that time with its sub-second part kept. Longer or
 * negative ages give none.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "platform/Clock.h"

namespace corvane {
namespace {

using std::chrono::seconds;

TEST(TimeBefore, AgesUpToTheEarliestTimeGiveTheirTimeAndLongerOnesNone) {
    const WallTime now = WallTime(seconds(1'800'000'000)) + std::chrono::milliseconds(250);
    // Counts whole seconds from the earliest representable time to now. It floors now and takes
    // the ceiling of the minimum, so subtracting it cannot go below the minimum.
    const seconds toEarliest = std::chrono::floor<seconds>(now.time_since_epoch()) -
                               std::chrono::ceil<seconds>(WallTime::min().time_since_epoch());
    struct Case {
        seconds age;
        bool some;
    };
    const Case cases[] = {
        {seconds(0), true},
        {seconds(3600), true},
        {seconds(24 * 3600) * INT_MAX, false},  // any int of days
        {toEarliest, true},
        {toEarliest + seconds(1), false},
        {seconds::max(), false},
        {seconds(-1), false},
        {seconds::min(), false},
    };
    for (const Case& c : cases) {
        const auto before = TimeBefore(now, c.age);
        ASSERT_EQ(before.has_value(), c.some) << c.age.count();
        if (c.some) {
            // In seconds: the longest ages span more than the clock's own unit holds.
            const auto whole = [](WallTime t) {
                return std::chrono::floor<seconds>(t.time_since_epoch());
            };
            EXPECT_EQ(whole(*before), whole(now) - c.age) << c.age.count();
            // The 250 ms beyond now's whole second must carry into the result.
            EXPECT_EQ(before->time_since_epoch() - whole(*before),
                      now.time_since_epoch() - whole(now));
        }
    }
}

}  // namespace
}  // namespace corvane
