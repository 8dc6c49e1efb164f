/*
 * Checks the pure rules behind the alarm list: which colour pair a row's state and acknowledgement
 * text pick, which frame icon the unseen-alarm hints call for, and which selected alarms the
 * acknowledge and notification commands act on.
 */
#include "presentation/AlarmListRules.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(AlarmListRulesTest, StateCellColoursByStateAndAcknowledgement) {
    const CNameTables names;
    ColorSettings colors;
    // Distinct colours, so that a wrong pick shows.
    for (int i = 0; i < kDisplayColorCount; ++i) {
        // Slot i holds 0x10000 + i, so slot 3 reads 0x10003 and no two DisplayColor values can
        // compare equal.
        colors.values[static_cast<size_t>(i)] = static_cast<ColorRef>(0x10000 + i);
    }
    struct Case {
        std::string state;
        std::string ack;
        DisplayColor background;
        DisplayColor text;
    };
    // In this table only "-" picks the unacknowledged pair; both "Y" and an empty text take the
    // acknowledged pair.
    const Case cases[] = {
        {"Active", "-", DisplayColor::AlarmActiveBackground, DisplayColor::AlarmActiveText},
        {"Active", "Y", DisplayColor::AcknowledgedAlarmActiveBackground,
         DisplayColor::AcknowledgedAlarmActiveText},
        {"Resolved", "-", DisplayColor::AlarmResolvedBackground, DisplayColor::AlarmResolvedText},
        {"Resolved", "Y", DisplayColor::AcknowledgedAlarmResolvedBackground,
         DisplayColor::AcknowledgedAlarmResolvedText},
        {"Stale", "-", DisplayColor::AlarmStaleBackground, DisplayColor::AlarmStaleText},
        {"Stale", "Y", DisplayColor::AcknowledgedAlarmStaleBackground,
         DisplayColor::AcknowledgedAlarmStaleText},
        {"Unresolved", "-", DisplayColor::AlarmUnresolvedBackground,
         DisplayColor::AlarmUnresolvedText},
        {"Unresolved", "", DisplayColor::AcknowledgedAlarmUnresolvedBackground,
         DisplayColor::AcknowledgedAlarmUnresolvedText},
    };
    for (const Case& c : cases) {
        const auto got = AlarmStateColors(c.state, c.ack, names, colors);
        // ASSERT ends the loop at the first known state that yields no colours, since got is
        // dereferenced just below.
        ASSERT_TRUE(got) << c.state;
        EXPECT_EQ(got->background, colors.Get(c.background)) << c.state << c.ack;
        EXPECT_EQ(got->text, colors.Get(c.text)) << c.state << c.ack;
    }
    // A state outside the four names, or an empty one, yields an empty result whatever the
    // acknowledgement text.
    EXPECT_FALSE(AlarmStateColors("Gone", "-", names, colors));
    EXPECT_FALSE(AlarmStateColors("", "Y", names, colors));
}

TEST(AlarmListRulesTest, FrameIconOfTheUnseenAlarmHints) {
    EXPECT_EQ(AlarmFrameIcon(hint::kNewUnseenAlarm | hint::kAlarmsNew), kUnseenAlarmsIcon);
    EXPECT_EQ(AlarmFrameIcon(hint::kUnseenAlarmCleared), kAlarmsIcon);
    // When both hints arrive together the cleared one decides, giving the plain alarms icon.
    EXPECT_EQ(AlarmFrameIcon(hint::kUnseenAlarmCleared | hint::kNewUnseenAlarm), kAlarmsIcon);
    // Without either unseen hint there is nothing to change, so no icon comes back.
    EXPECT_EQ(AlarmFrameIcon(hint::kAlarmsNew), std::nullopt);
}

TEST(AlarmListRulesTest, WhichSelectedAlarmsTheCommandsChange) {
    // For acknowledging, an empty text counts as unacknowledged just like "-"; only "Y" is left
    // out.
    EXPECT_TRUE(NeedsAcknowledge("-"));
    EXPECT_TRUE(NeedsAcknowledge(""));
    EXPECT_FALSE(NeedsAcknowledge("Y"));
    // Only "Pending" counts as a pending notification; every other tested text, empty included,
    // does not.
    EXPECT_TRUE(HasPendingNotification("Pending"));
    for (const char* other : {"None", "Cancelled", "Sent", ""}) {
        EXPECT_FALSE(HasPendingNotification(other)) << other;
    }
}

}  // namespace
}  // namespace corvane
