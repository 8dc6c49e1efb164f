/*
 * Checks the Date header text that FormatMailDate writes. It is fed either a broken-down time with
 * an offset in seconds east of UTC, or a clock time that it reads in the process's time zone.
 * Local and Utc build the inputs, and ScopedTimeZone sets the zone for one row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "fakes/ScopedTimeZone.h"
#include "mail/MailDate.h"

namespace corvane {
namespace {

// Builds a calendar time without normalising it, so the weekday is whatever the caller passes.
std::tm Local(int year, int month, int day, int hour, int minute, int second, int weekday) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_wday = weekday;
    return tm;
}

// Offsets in seconds become a sign, hours and minutes. For example, 5*3600+30*60 = 19800 seconds
// gives +0530, and -(3*3600+30*60) gives -0330, so the minutes keep the sign of the whole offset.
TEST(MailDateTest, FormatsTheOffsetFromUtc) {
    const std::tm t = Local(2024, 3, 5, 14, 7, 9, 2);
    const struct {
        long offset;
        const char* expected;
    } cases[] = {
        {5 * 3600 + 30 * 60, "Tue, 05 Mar 2024 14:07:09 +0530"},
        {-5 * 3600, "Tue, 05 Mar 2024 14:07:09 -0500"},
        {0, "Tue, 05 Mar 2024 14:07:09 +0000"},
        {-(3 * 3600 + 30 * 60), "Tue, 05 Mar 2024 14:07:09 -0330"},
        {14 * 3600, "Tue, 05 Mar 2024 14:07:09 +1400"},
        {5 * 3600 + 45 * 60, "Tue, 05 Mar 2024 14:07:09 +0545"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMailDate(t, c.offset), c.expected) << c.offset;
    }
}

TEST(MailDateTest, NamesEveryDayAndMonthInEnglish) {
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m) {
        // The weekday passed, (m - 1) % 7, is not the real one for that date. The expected text
        // uses the same index, so the day name comes from tm_wday as given; for March, index 2
        // gives Tue.
        const std::string date = FormatMailDate(Local(2030, m, 1, 0, 0, 0, (m - 1) % 7), 0);
        EXPECT_EQ(date, std::string(days[(m - 1) % 7]) + ", 01 " + months[m - 1] +
                            " 2030 00:00:00 +0000");
    }
}

WallTime Utc(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // timegm reads the fields as UTC, so the result does not depend on the process time zone that
    // the next test changes.
    return std::chrono::system_clock::from_time_t(::timegm(&tm));
}

TEST(MailDateTest, TakesTheLocalTimeAndOffsetOfTheProcessTimeZone) {
    // Each row sets the process time zone by its POSIX rule. In IST-5:30 local time is 5:30 ahead,
    // so 08:37 UTC becomes 14:07 with +0530. In PST8PDT in July, 03:00 UTC is 20:00 on the
    // previous day at -0700.
    const struct {
        const char* zone;
        WallTime time;
        const char* expected;
    } cases[] = {
        {"IST-5:30", Utc(2024, 3, 5, 8, 37), "Tue, 05 Mar 2024 14:07:00 +0530"},
        {"EST5", Utc(2024, 3, 5, 8, 37), "Tue, 05 Mar 2024 03:37:00 -0500"},
        {"UTC0", Utc(2024, 12, 31, 23, 59), "Tue, 31 Dec 2024 23:59:00 +0000"},
        // Daylight saving counts when it is in force.
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2024, 7, 1, 10, 0), "Mon, 01 Jul 2024 12:00:00 +0200"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2024, 1, 1, 10, 0), "Mon, 01 Jan 2024 11:00:00 +0100"},
        // West of UTC the local date can be the day before.
        {"PST8PDT,M3.2.0,M11.1.0", Utc(2024, 7, 1, 3, 0), "Sun, 30 Jun 2024 20:00:00 -0700"},
    };
    for (const auto& c : cases) {
        // The zone lasts for one row only, so no row sees another row's setting.
        testing::ScopedTimeZone zone(c.zone);
        EXPECT_EQ(FormatMailDate(c.time), c.expected) << c.zone;
    }
}

}  // namespace
}  // namespace corvane
