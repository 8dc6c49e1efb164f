/*
 * Drives CAutoTestSchedule against a real document and database, moving the fake wall clock and
 * then calling MarkTrunksForAutoTesting once per step, as a periodic caller would. A trunk counts
 * as queued when its pending testWanted flag is non-zero, and Queued reads and clears those flags,
 * so each check sees only what the latest calls added. The cases pin the rules the schedule keeps:
 * nothing at all in never mode, at most one firing per calendar date in daily and weekly modes, no
 * firing on a first day whose set time has already passed, and stored settings outside their range
 * behaving as the defaults.
 */
#include "testing/AutoTestSchedule.h"

#include <gtest/gtest.h>

#include "store/WriteBackFixture.h"

namespace corvane::testing {
namespace {

// Trunks 1-3 in the database; automatic testing is off for trunk 3. 2024-05-05 is a Sunday.
class AutoTestScheduleTest : public WriteBackTest {
protected:
    // Trunk 3 gets the disable option and a second Tick writes it to the database, which is why
    // every expectation below names only trunks 1 and 2.
    AutoTestScheduleTest() : schedule(*doc, *store, settings, clock) {
        DefineTrunks(3);
        doc->SetTrunkOption(3, CVorlinDoc::kCmdDisableAutoTest);
        Tick();
    }
    // The clock is moved before the schedule runs, so each call sees exactly the given local time;
    // seconds default to zero.
    void At(int day, int hour, int minute, int second = 0) {
        clock.SetWall(LocalWall(2024, 5, day, hour, minute, second));
        schedule.MarkTrunksForAutoTesting();
    }
    // Clearing testWanted after reading it means a later call reports only trunks marked since
    // this one; the result is in trunk order.
    std::vector<int> Queued() {
        std::vector<int> queued;
        for (int t = 1; t <= 3; ++t) {
            if (doc->TrunkAt(t)->PendingOps().testWanted != 0) {
                queued.push_back(t);
                doc->TrunkAt(t)->PendingOps().testWanted = 0;
            }
        }
        return queued;
    }
    // WeeklyTestDayOfWeek is set in every mode; with the value 1 the weekly cases below fire on
    // Sunday.
    void Mode(int mode) {
        settings.Modify([mode](AppSettings& s) {
            s.AutomaticTestMode = mode;
            s.WeeklyTestDayOfWeek = 1;
        });
    }

    CAutoTestSchedule schedule;
};

TEST_F(AutoTestScheduleTest, NeverTouchesNothing) {
    Mode(CAutoTestSchedule::kNever);
    At(5, 10, 0);
    At(5, 23, 45);
    EXPECT_TRUE(Queued().empty());
    // In never mode no day is kept, so DayLastSeen stays default-constructed and the day is not
    // done.
    EXPECT_EQ(schedule.DayLastSeen(), CAutoTestSchedule::Day{});
    EXPECT_FALSE(schedule.IsDoneToday());
}

TEST_F(AutoTestScheduleTest, DailyStartedAfterSetTimeWaitsForNextDay) {
    Mode(CAutoTestSchedule::kDaily);
    // The first call comes at 23:45, past the 23:30 set time, so that day is marked done with
    // nothing queued; day 7 then fires at 23:30:01 but not at 23:30:00, and only once.
    At(6, 23, 45);
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(schedule.IsDoneToday());
    At(7, 23, 30, 0);
    EXPECT_TRUE(Queued().empty());
    At(7, 23, 30, 1);
    EXPECT_EQ(Queued(), (std::vector<int>{1, 2}));
    At(7, 23, 50);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(AutoTestScheduleTest, DailyStartedBeforeSetTimeFiresThatDay) {
    Mode(CAutoTestSchedule::kDaily);
    At(6, 10, 0);
    // The first call at 10:00 records the day before its set time, so 23:31 on the same day still
    // fires.
    At(6, 23, 31);
    EXPECT_EQ(Queued(), (std::vector<int>{1, 2}));
}

TEST_F(AutoTestScheduleTest, WeeklyFiresOnlyOnItsDay) {
    Mode(CAutoTestSchedule::kWeekly);
    At(4, 10, 0);  // Saturday: the first call
    At(4, 23, 31);
    // Saturday is not the weekly day, so a time past 23:30 queues nothing.
    EXPECT_TRUE(Queued().empty());
    At(5, 23, 31);  // Sunday
    EXPECT_EQ(Queued(), (std::vector<int>{1, 2}));
    At(6, 23, 31);  // Monday
    EXPECT_TRUE(Queued().empty());
}

// The wall clock set back or forward across midnight: still once per calendar day. Sunday
// is the weekly day; each step is a call at that time and whether it queues trunks 1 and 2.
TEST_F(AutoTestScheduleTest, AClockSetAcrossMidnightRunsEachDateOnce) {
    struct Step {
        int day, hour, minute;
        bool queues;
    };
    const struct {
        const char* name;
        int mode;
        std::vector<Step> steps;
    } cases[] = {
        {"daily, back an hour",
         CAutoTestSchedule::kDaily,
         {{5, 10, 0, false},
          {5, 23, 31, true},
          {6, 0, 10, false},
          {5, 23, 10, false},
          {5, 23, 40, false},
          {6, 0, 5, false},
          {6, 23, 31, true}}},
        {"weekly, back an hour",
         CAutoTestSchedule::kWeekly,
         {{5, 10, 0, false},
          {5, 23, 31, true},
          {6, 0, 10, false},
          {5, 23, 10, false},
          {5, 23, 40, false},
          {12, 23, 31, true}}},
        {"daily, forward past the next set time",
         CAutoTestSchedule::kDaily,
         {{5, 10, 0, false},
          {5, 23, 0, false},
          {6, 23, 45, true},
          {6, 23, 50, false},
          {7, 23, 31, true}}},
        {"weekly, forward past its day",
         CAutoTestSchedule::kWeekly,
         {{4, 10, 0, false},
          {6, 0, 10, false},
          {11, 23, 59, false},
          {12, 23, 45, true},
          {12, 23, 50, false}}},
    };
    for (const auto& c : cases) {
        Mode(c.mode);
        // Forgetting the day kept by the previous case makes each case's first step act as a first
        // call.
        schedule.ResetDayLastSeen();
        for (const Step& step : c.steps) {
            At(step.day, step.hour, step.minute);
            const std::vector<int> expected =
                step.queues ? std::vector<int>{1, 2} : std::vector<int>{};
            EXPECT_EQ(Queued(), expected)
                << c.name << " at day " << step.day << " " << step.hour << ":" << step.minute;
        }
    }
}

TEST_F(AutoTestScheduleTest, AStoredDayOrTimeOutsideItsRangeRunsAsTheDefault) {
    Mode(CAutoTestSchedule::kWeekly);
    // Held as the profile has them, so that a save keeps them there.
    settings.Modify([](AppSettings& s) {
        // Day 9 and 5000 minutes lie outside their ranges; the test expects the weekly run on
        // Sunday just after 23:30, the same as with the default values.
        s.WeeklyTestDayOfWeek = 9;
        s.WeeklyTestTime = std::chrono::minutes(5000);
    });
    At(4, 10, 0);
    At(5, 23, 29);  // Sunday, before 23:30
    EXPECT_TRUE(Queued().empty());
    At(5, 23, 31);
    EXPECT_EQ(Queued(), (std::vector<int>{1, 2}));
}

TEST_F(AutoTestScheduleTest, EditedScheduleWithPassedTimeWaitsForTomorrow) {
    Mode(CAutoTestSchedule::kDaily);
    At(6, 10, 0);
    settings.Modify([](AppSettings& s) { s.DailyTestTime = std::chrono::minutes(9 * 60); });
    // Resetting the day makes 10:01 a first call after the new 9:00 time has passed, so today
    // counts as done and the run waits for 9:00:01 on the next day.
    schedule.ResetDayLastSeen();
    At(6, 10, 1);
    EXPECT_TRUE(Queued().empty());
    At(7, 9, 0, 1);
    EXPECT_EQ(Queued(), (std::vector<int>{1, 2}));
}

TEST_F(AutoTestScheduleTest, EmptyTableEndsTheDay) {
    // With every trunk row deleted there is nothing to mark, yet the day still counts as done once
    // 23:30 passes.
    raw.Exec("DELETE FROM Trunks");
    Mode(CAutoTestSchedule::kDaily);
    At(6, 10, 0);
    At(6, 23, 31);
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(schedule.IsDoneToday());
}

}  // namespace
}  // namespace corvane::testing
