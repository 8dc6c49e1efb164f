/*
 * Checks the value helpers of the storage layer. Declared column types parse into a kind, a text
 * width and a known flag. Dates are written as local "YYYY-MM-DD hh:mm:ss" text and parsed back.
 * Text is cut to a column width counted in characters, and DaoValue stores true as -1. The date
 * results depend on the process time zone, which one test sets for its own scope.
 */
#include "store/DaoValue.h"

#include <gtest/gtest.h>

#include "fakes/ManualClock.h"
#include "fakes/ScopedTimeZone.h"

namespace corvane {
namespace {

TEST(DaoValueTest, DeclaredTypesCarryKindAndWidth) {
    struct Case {
        const char* declared;
        DaoType type;
        int width;
        bool known;
    };
    // Type names match without case; any other form reads as Text with width 0 and known false,
    // and that includes a zero width, non-digits and a width too large.
    const Case cases[] = {
        {"BOOLEAN", DaoType::Boolean, 0, true},       {"smallint", DaoType::Integer, 0, true},
        {"INTEGER", DaoType::Long, 0, true},          {"DATETIME", DaoType::Date, 0, true},
        {"TEXT(20)", DaoType::Text, 20, true},        {"TEXT(0)", DaoType::Text, 0, false},
        {"TEXT(2x)", DaoType::Text, 0, false},        {"VARCHAR(9)", DaoType::Text, 0, false},
        {"TEXT(999999999)", DaoType::Text, 0, false},
    };
    for (const auto& c : cases) {
        const DaoColumnType t = ParseDeclaredType(c.declared);
        EXPECT_EQ(t.type, c.type) << c.declared;
        EXPECT_EQ(t.width, c.width) << c.declared;
        EXPECT_EQ(t.known, c.known) << c.declared;
        if (c.known) {
            // Known types survive a round trip: the declared text rebuilt from kind and width
            // parses back to the same width.
            EXPECT_EQ(ParseDeclaredType(DeclaredType(t.type, t.width)).width, t.width);
        }
    }
}

TEST(DaoValueTest, AnHourThatComesTwiceReadsAsItsFirstWhateverWasReadBefore) {
    // POSIX rule: one hour ahead of UTC, with summer time from the last Sunday of March to the
    // last Sunday of October, which ends at 03:00 local.
    testing::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 02:30 on 2024-10-27 comes in summer time (00:30 UTC), then in winter time (01:30 UTC).
    const WallTime first = std::chrono::system_clock::from_time_t(1729989000);
    // A summer date and then a winter date are parsed first, to show that whatever the parser
    // keeps from earlier text does not decide which 02:30 is returned.
    for (const char* before : {"2024-07-01 12:00:00", "2024-12-01 12:00:00"}) {
        SCOPED_TRACE(before);
        WallTime t;
        ASSERT_TRUE(ParseDaoDate(before, t));
        ASSERT_TRUE(ParseDaoDate("2024-10-27 02:30:00", t));
        EXPECT_EQ(t, first);
        // An hour later than the hour before it: 03:10 is winter time only.
        ASSERT_TRUE(ParseDaoDate("2024-10-27 03:10:00", t));
        // 1729995000 is 6000 seconds after the first 02:30, one hour forty minutes, because the
        // clocks fell back in between.
        EXPECT_EQ(t, std::chrono::system_clock::from_time_t(1729995000));
    }
}

TEST(DaoValueTest, DatesAreLocalTextAndReadBack) {
    const WallTime t = testing::LocalWall(2024, 3, 9, 17, 4, 59);
    // The 700 ms are dropped, not rounded up to 17:05:00.
    EXPECT_EQ(FormatDaoDate(t + std::chrono::milliseconds(700)), "2024-03-09 17:04:59");
    WallTime back;
    ASSERT_TRUE(ParseDaoDate("2024-03-09 17:04:59", back));
    EXPECT_EQ(back, t);
    // The hour cache must not carry over to another hour or day.
    ASSERT_TRUE(ParseDaoDate("2024-03-10 17:04:59", back));
    EXPECT_EQ(back, testing::LocalWall(2024, 3, 10, 17, 4, 59));
}

TEST(DaoValueTest, MalformedDatesAreRefused) {
    WallTime t;
    for (const char* text :
         {"", "2024-03-09", "2024-13-01 00:00:00", "2024-02-31 00:00:00", "2024-03-09T17:04:59",
          "2024-03-09 24:00:00", "abcd-ef-gh ij:kl:mn", "2024-03-09 17:04:59 ",
          "2824-03-09 17:04:59", "1000-01-01 00:00:00"}) {
        // Refused: a missing time, an impossible month or day, a T separator, hour 24, letters,
        // trailing text, and years as far out as 2824 or back to 1000.
        EXPECT_FALSE(ParseDaoDate(text, t)) << text;
    }
}

TEST(DaoValueTest, TextIsCutByCharactersNotBytes) {
    std::string ascii = "ABCDEFGH";
    // The result is true only when the text was cut.
    EXPECT_TRUE(CutToWidth(ascii, 4));
    EXPECT_EQ(ascii, "ABCD");
    std::string wide = "\xC3\xA4\xC3\xB6\xC3\xBC";  // three two-byte characters
    // Three characters fit a width of 3 although they take six bytes, so nothing is cut.
    EXPECT_FALSE(CutToWidth(wide, 3));
    EXPECT_TRUE(CutToWidth(wide, 2));
    EXPECT_EQ(wide, "\xC3\xA4\xC3\xB6");
    std::string unlimited = "long text";
    // Width 0 means no limit, so nothing is cut.
    EXPECT_FALSE(CutToWidth(unlimited, 0));
}

TEST(DaoValueTest, TrueIsMinusOne) {
    // True is stored as -1, the same flag value the seeded Alarms and AutoTest columns use.
    EXPECT_EQ(DaoValue(true).AsInteger(), -1);
    EXPECT_EQ(DaoValue(false).AsInteger(), 0);
    EXPECT_TRUE(DaoValue().IsNull());
    EXPECT_EQ(DaoValue("x").ToText(), "x");
    EXPECT_EQ(DaoValue(42).ToText(), "42");
}

}  // namespace
}  // namespace corvane
