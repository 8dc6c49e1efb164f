/*
 * Checks the rules that turn filter form choices into filter values: the selector an entry's data
 * stands for, the state mask left after a click, whether an alarm combo still affects the list,
 * and the analyzer alarms option.
 */
#include "presentation/FilterFormRules.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

constexpr int kAny = CVorlinFilterData::kAny;

TEST(FilterFormRulesTest, SelectorOfAChosenEntry) {
    struct Case {
        int data;
        bool functionType;
        int selector;
    };
    // Plain data 0 means any while function type 0 is kept; function types outside 0 to 8, and 7,
    // become kAny; packed port values pass unchanged.
    const Case cases[] = {
        {0, false, kAny},
        {kAny, false, kAny},
        {5, false, 5},
        {0, true, 0},  // "PP"
        {3, true, 3},
        {7, true, kAny},
        {8, true, 8},
        {9, true, kAny},
        {-1, true, kAny},
        {kAny, true, kAny},
        {1 << 16 | 4, false, 1 << 16 | 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectorOfChoice(c.data, c.functionType), c.selector) << c.data;
    }
}

TEST(FilterFormRulesTest, TheLastStateLeftIsNeverCleared) {
    // An emptied mask comes back as the active bit; any other tested mask is returned as it is.
    EXPECT_EQ(RequestStatesAfterClick(0), requeststatemask::kActive);
    EXPECT_EQ(RequestStatesAfterClick(requeststatemask::kFinished), requeststatemask::kFinished);
    EXPECT_EQ(AlarmStatesAfterClick(0), alarmstatemask::kActive);
    EXPECT_EQ(AlarmStatesAfterClick(alarmstatemask::kStale), alarmstatemask::kStale);
}

TEST(FilterFormRulesTest, AlarmCombosReachTheListOnlyWhileTheirAlarmsShow) {
    CAlarmFilterData filter;
    // The bool picks the category consulted: true follows kTrunkTestFailure and false follows
    // kIntercomCommunication, as the steps below show.
    EXPECT_TRUE(AlarmComboReachesList(filter, false));
    EXPECT_TRUE(AlarmComboReachesList(filter, true));
    filter.ShowCategory(alarmcategorymask::kTrunkTestFailure, false);
    EXPECT_FALSE(AlarmComboReachesList(filter, true));
    EXPECT_TRUE(AlarmComboReachesList(filter, false));
    filter.ShowCategory(alarmcategorymask::kIntercomCommunication, false);
    EXPECT_FALSE(AlarmComboReachesList(filter, false));
}

TEST(FilterFormRulesTest, TheAnalyzerDecidesTheTestAlarms) {
    EXPECT_EQ(AnalyzerAlarmsCaption("RT-2M"), " Show RT-2M alarms");
    CAlarmFilterData filter;
    filter.SetTrunk(12);
    // Turning the analyzer alarms off clears both of its categories and drops the trunk selection
    // back to kAny, leaving the other categories set.
    ShowAnalyzerAlarms(filter, false);
    EXPECT_FALSE(filter.ShowsCategory(alarmcategorymask::kAudioAnalyzer));
    EXPECT_FALSE(filter.ShowsCategory(alarmcategorymask::kTrunkTestFailure));
    EXPECT_TRUE(filter.ShowsCategory(alarmcategorymask::kController));
    EXPECT_EQ(filter.Trunk(), kAny);
    ShowAnalyzerAlarms(filter, true);
    // Turning them on again restores all six category bits.
    EXPECT_EQ(filter.CategoryMask(), 63);
}

}  // namespace
}  // namespace corvane
