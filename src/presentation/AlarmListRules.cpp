/*
 * Holds pure rules for the alarm list. They pick the State cell's colours from the row's state and
 * "Ack?" text, and the frame icon for a view hint. They also decide which selected alarms the
 * acknowledge and cancel-notification commands affect. None of them keeps state; the colours come
 * from the given ColorSettings.
 */
#include "presentation/AlarmListRules.h"

#include "model/StoredStates.h"

namespace corvane {

std::optional<AlarmCellColors> AlarmStateColors(const std::string& state,
                                                const std::string& acknowledged,
                                                const CNameTables& names,
                                                const ColorSettings& colors) {
    // By alarm state index: background and text, not acknowledged, then acknowledged.
    static constexpr DisplayColor kColors[kAlarmStateCount][4] = {
        {DisplayColor::AlarmActiveBackground, DisplayColor::AlarmActiveText,
         DisplayColor::AcknowledgedAlarmActiveBackground,
         DisplayColor::AcknowledgedAlarmActiveText},
        {DisplayColor::AlarmResolvedBackground, DisplayColor::AlarmResolvedText,
         DisplayColor::AcknowledgedAlarmResolvedBackground,
         DisplayColor::AcknowledgedAlarmResolvedText},
        {DisplayColor::AlarmStaleBackground, DisplayColor::AlarmStaleText,
         DisplayColor::AcknowledgedAlarmStaleBackground, DisplayColor::AcknowledgedAlarmStaleText},
        {DisplayColor::AlarmUnresolvedBackground, DisplayColor::AlarmUnresolvedText,
         DisplayColor::AcknowledgedAlarmUnresolvedBackground,
         DisplayColor::AcknowledgedAlarmUnresolvedText},
    };
    // Column offset into kColors: exactly "-" picks columns 0 and 1. Any other text, the empty
    // string included, picks the acknowledged pair in columns 2 and 3.
    const size_t ack = acknowledged == "-" ? 0 : 2;
    // The position of the matching name in names.alarmStates is the row of kColors. For example,
    // the name at index 2 with "Ack?" showing "Y" gives kColors[2][2] and [2][3], the acknowledged
    // stale pair.
    for (size_t i = 0; i < names.alarmStates.size(); ++i) {
        if (state == names.alarmStates[i]) {
            return AlarmCellColors{colors.Get(kColors[i][ack]), colors.Get(kColors[i][ack + 1])};
        }
    }
    return std::nullopt;
}

std::optional<int> AlarmFrameIcon(ViewUpdateHint hint) {
    // The cleared bit is tested first, so a hint carrying both bits gives kAlarmsIcon.
    if (hint & hint::kUnseenAlarmCleared) {
        return kAlarmsIcon;
    }
    if (hint & hint::kNewUnseenAlarm) {
        return kUnseenAlarmsIcon;
    }
    return std::nullopt;
}

bool NeedsAcknowledge(const std::string& acknowledged) {
    // Only the first character counts: "Y" and "Yes" are acknowledged, while "", "-" and "N" still
    // need acknowledging.
    return acknowledged.empty() || acknowledged.front() != 'Y';
}

bool HasPendingNotification(const std::string& notification) {
    // An exact match with the stored text of the pending state; any other text, empty included, is
    // not pending.
    return notification == StoredText(NotificationState::Pending);
}

}  // namespace corvane
