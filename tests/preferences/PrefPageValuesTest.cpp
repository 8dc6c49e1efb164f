/*
 * Tests the values behind the preference sheet without any dialog. CheckPrefInt parses entered
 * text into a range-checked integer with a message, and recipient lists are checked per offered
 * alarm kind. The sheet layout picks pages by a flag. Each page's FromSettings and ApplyTo carry
 * values from AppSettings and back, some reporting what changed.
 */
#include <gtest/gtest.h>

#include "preferences/AlarmSetupPageValues.h"
#include "preferences/ArchivePageValues.h"
#include "preferences/LayoutOptsPageValues.h"
#include "preferences/PrefSheetLayout.h"
#include "preferences/PrefValidation.h"
#include "preferences/TestParmsPageValues.h"
#include "preferences/TestSchedPageValues.h"
#include "settings/AppSettings.h"

namespace corvane {
namespace {

// Surrounding spaces and a leading U+2212 minus are accepted. Text that is not an integer gets the
// plain message, and an integer out of range gets a message naming the bounds. A value comes back
// only when the message is empty.
TEST(PrefValidation, RangeChecks) {
    struct Case {
        const char* text;
        int low, high;
        std::optional<int> value;
        const char* message;
    };
    const Case cases[] = {
        {"60", 1, 60, 60, ""},
        {"0", 1, 60, std::nullopt, "Please enter an integer between 1 and 60."},
        {"61", 1, 60, std::nullopt, "Please enter an integer between 1 and 60."},
        {"31", 0, 30, std::nullopt, "Please enter an integer between 0 and 30."},
        {"301", 0, 300, std::nullopt, "Please enter an integer between 0 and 300."},
        {"", 0, 30, std::nullopt, "Please enter an integer."},
        {"12x", 0, 30, std::nullopt, "Please enter an integer."},
        {" -5 ", -20, 20, -5, ""},
        {"\xE2\x88\x92"
         "5",
         -20, 20, -5, ""},  // U+2212, the minus of several locales
        {"\xE2\x88\x92"
         "25",
         -20, 20, std::nullopt, "Please enter an integer between -20 and 20."},
        {"5\xE2\x88\x92", -20, 20, std::nullopt, "Please enter an integer."},
    };
    for (const Case& c : cases) {
        const PrefIntCheck check = CheckPrefInt(c.text, c.low, c.high);
        EXPECT_EQ(check.value, c.value) << c.text;
        EXPECT_EQ(check.message, c.message) << c.text;
    }
}

TEST(AlarmSetupPageValues, RecipientListsMailCannotBeSentToAreNamed) {
    AlarmSetupPageValues v;
    // Kind 0 holds two valid addresses, one with a display name, and an empty pager list, and it
    // passes.
    v.kinds[0].emailTo = "Ops <ops@example.org>, desk@example.org";
    v.kinds[0].pagerTo = "";
    v.kinds[2].emailTo = "fine@example.org";
    v.kinds[2].pagerTo = "x> <y@z";
    v.kinds[5].emailTo = "two words@example.org";
    EXPECT_EQ(CheckRecipientLists(v, {0}), std::nullopt);
    // Kind 2's pager list is reported although kind 5's mail list is bad too. The message names
    // the list and quotes it.
    const auto problem = CheckRecipientLists(v, {0, 2, 5});
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, 2);
    EXPECT_TRUE(problem->pager);
    EXPECT_EQ(problem->message.rfind(
                  "The pager recipients of the Intercom Events cannot be used:\n\nx> <y@z\n\n", 0),
              0u)
        << problem->message;
    EXPECT_EQ(CheckRecipientLists(v, {5})->kind, 5);
    // A kind the page does not offer is not looked at.
    EXPECT_EQ(CheckRecipientLists(v, {0, 1}), std::nullopt);
}

TEST(PrefSheetLayout, PagesAndStartPage) {
    // Without the flag, pages 4 to 6 are hidden. A stored start page that is hidden falls back to
    // page 0, and one that is shown is kept.
    EXPECT_EQ(VisiblePrefPages(false), (std::vector<int>{0, 1, 2, 3, 7}));
    EXPECT_EQ(VisiblePrefPages(true), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(PrefStartPage(7, false), 7);
    EXPECT_EQ(PrefStartPage(5, false), 0);
    EXPECT_EQ(PrefStartPage(5, true), 5);
    EXPECT_EQ(PrefPage(4).dialogId, 171);
    EXPECT_STREQ(PrefPage(7).caption, "Graphical Layouts");
    EXPECT_EQ(AnalyzerTypeOf("RT-2M"), 2);
    EXPECT_EQ(AnalyzerTypeOf("bogus"), 0);
}

TEST(PrefAlarmSetup, OfferedKinds) {
    // The offered kinds depend on the analyzer type. Type 0 offers 0, 2 and 5, the kinds the
    // recipient test above checks.
    EXPECT_EQ(OfferedAlarmKinds(0), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(OfferedAlarmKinds(1), (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(OfferedAlarmKinds(2), (std::vector<int>{0, 2, 3, 5, 6}));
}

TEST(PrefAlarmSetup, RoundTrip) {
    AppSettings s;
    s.EmailTO[5] = "ops@example.org";
    s.NotificationDelayTime[2] = 90;
    AlarmSetupPageValues v = AlarmSetupPageValues::FromSettings(s);
    v.kinds[0].pagerTo = "555";
    AppSettings out;
    v.ApplyTo(out);
    EXPECT_EQ(out.EmailTO[5], "ops@example.org");
    EXPECT_EQ(out.NotificationDelayTime[2], 90);
    EXPECT_EQ(out.PagerTO[0], "555");
}

TEST(PrefArchive, RequestPageNeverTouchesAllowActive) {
    AppSettings s;
    s.AllowActiveAlarmsToBeArchived = true;
    s.RequestArchive.CreateDayArchiveFiles = true;
    // With the flag true, the page edits RequestArchive and leaves AllowActiveAlarmsToBeArchived
    // as it was. With false, it edits AlarmArchive and applies allowActive as well.
    ArchivePageValues v = ArchivePageValues::FromSettings(s, true);
    EXPECT_TRUE(v.archive.CreateDayArchiveFiles);
    v.allowActive = false;
    v.archive.CreateDayArchiveFiles = false;
    v.ApplyTo(s);
    EXPECT_TRUE(s.AllowActiveAlarmsToBeArchived);
    EXPECT_FALSE(s.RequestArchive.CreateDayArchiveFiles);
    ArchivePageValues alarms = ArchivePageValues::FromSettings(s, false);
    alarms.allowActive = false;
    alarms.archive.CreateDayArchiveFiles = true;
    alarms.ApplyTo(s);
    EXPECT_FALSE(s.AllowActiveAlarmsToBeArchived);
    EXPECT_TRUE(s.AlarmArchive.CreateDayArchiveFiles);
}

TEST(PrefLayoutOpts, InvertedOptionAndHideChange) {
    AppSettings s;
    LayoutOptsPageValues v = LayoutOptsPageValues::FromSettings(s);
    EXPECT_FALSE(v.requireAllowChanges);
    v.requireAllowChanges = true;
    // requireAllowChanges is stored inverted as AutoEnableAllowChanges. ApplyTo returns false for
    // that change, and true once autoHideEmptyTrunkSets changes too.
    EXPECT_FALSE(v.ApplyTo(s));
    EXPECT_FALSE(s.AutoEnableAllowChanges);
    v.autoHideEmptyTrunkSets = true;
    EXPECT_TRUE(v.ApplyTo(s));
}

TEST(PrefLayoutOpts, TheViewsAreToldWhenEditOperationsGoOff) {
    const struct {
        bool before;
        bool after;
        bool tell;
    } cases[] = {
        {true, false, true}, {false, true, false}, {true, true, false}, {false, false, false}};
    // Across the four cases, ApplyTo returns true only when edit operations go from on to off. The
    // setting takes the new value in each case.
    for (const auto& c : cases) {
        AppSettings s;
        s.AllowEditOperations = c.before;
        LayoutOptsPageValues v = LayoutOptsPageValues::FromSettings(s);
        v.allowEditOperations = c.after;
        EXPECT_EQ(v.ApplyTo(s), c.tell) << c.before << " to " << c.after;
        EXPECT_EQ(s.AllowEditOperations, c.after);
    }
}

TEST(PrefTestSched, TimesAndDays) {
    AppSettings s;
    // 90 minutes and 42 seconds show as 1:30, and saving drops the 42 seconds, giving 5400. Day 7
    // shows as index 6 and is saved back as 7.
    s.DailyTestTime = std::chrono::seconds{90 * 60 + 42};
    s.WeeklyTestDayOfWeek = 7;
    std::vector<std::string> problems;
    TestSchedPageValues v = TestSchedPageValues::FromSettings(s, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(v.daily.hour, 1);
    EXPECT_EQ(v.daily.minute, 30);
    EXPECT_EQ(v.weekdayIndex, 6);
    v.ApplyTo(s);
    EXPECT_EQ(s.DailyTestTime.count(), 5400);  // seconds dropped
    EXPECT_EQ(s.WeeklyTestDayOfWeek, 7);

    // A weekly time of a full day and day 0 each add a problem. The page shows 23:30 and the first
    // weekday.
    s.WeeklyTestTime = std::chrono::seconds{24 * 3600};
    s.WeeklyTestDayOfWeek = 0;
    v = TestSchedPageValues::FromSettings(s, &problems);
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_EQ(v.weekly.hour, 23);
    EXPECT_EQ(v.weekly.minute, 30);
    EXPECT_EQ(v.weekdayIndex, 0);
}

TEST(PrefTestParms, OnlyChangedInstrumentSettingsAreResent) {
    AppSettings s;
    TestParmsPageValues v = TestParmsPageValues::FromSettings(s);
    // ApplyTo returns just the two instrument settings to resend. Applying again with nothing
    // changed returns none.
    v.terminationIndex = 3;
    v.inputImpedance = "PHANTOM";
    v.sensitivityIndex = 1;
    v.trunkLoss = 7;
    EXPECT_EQ(v.ApplyTo(s), (std::vector<TesterSetting>{TesterSetting::TonexaImpedance,
                                                        TesterSetting::Rt2mInputImpedance}));
    EXPECT_TRUE(s.UseLowFrequencyTestRange);
    EXPECT_EQ(s.AllowedTrunkLoss, 7);
    EXPECT_TRUE(v.ApplyTo(s).empty());
}

}  // namespace
}  // namespace corvane
