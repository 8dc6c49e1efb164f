/*
 * Turns alarm events into CAlarm entries on the model's alarm queue for the write-back. AddAlarmAt
 * first checks that the device may raise alarms and maps it to a setup kind. That kind then
 * indexes the settings that decide whether the alarm is made, whether it notifies, and how long
 * the notice waits. AcknowledgeAlarm and CancelAlarmNotification queue their operations by alarm
 * key with none of these checks. Each push happens under LockAlarms and marks the alarm collection
 * dirty.
 */
#include <algorithm>
#include <utility>

#include "model/VorlinModel.h"
#include "settings/AppSettings.h"

namespace corvane {

bool CVorlinModel::AddAlarm(int deviceType, int deviceIndex, int category, int resolved,
                            std::string description, std::string context, int extra) {
    // Stamps the alarm with the clock's current wall time.
    return AddAlarmAt(deviceType, deviceIndex, category, resolved, std::move(description),
                      std::move(context), extra, clock_.Now());
}

bool CVorlinModel::AddAlarmAt(int deviceType, int deviceIndex, int category, int resolved,
                              std::string description, std::string context, int extra,
                              WallTime time) {
    bool notifyAllowed = true;
    int kind = kNone;
    // The switches of intercoms and trunks are atomics, read here without a lock.
    switch (deviceType) {
        case devicetype::kQuillex:
        case devicetype::kTonexa:
        case devicetype::kRT2M:
            // These devices exist once, so only index 1 is accepted.
            if (deviceIndex != 1) {
                return false;
            }
            kind = deviceType == devicetype::kQuillex  ? setupkind::kQuillex
                   : deviceType == devicetype::kTonexa ? setupkind::kTonexa
                                                       : setupkind::kRT2M;
            break;
        case devicetype::kIntercom: {
            const CIntercomData* intercom =
                IsIntercomNumber(deviceIndex) ? &intercoms_[deviceIndex] : nullptr;
            if (intercom == nullptr || !intercom->AlarmsEnabled()) {
                return false;
            }
            notifyAllowed = intercom->NotificationsEnabled();
            kind = setupkind::kIntercom;
            break;
        }
        case devicetype::kTrunk: {
            const CTrunkData* trunk = IsTrunkNumber(deviceIndex) ? &trunks_[deviceIndex] : nullptr;
            if (trunk == nullptr || !trunk->AlarmsEnabled()) {
                return false;
            }
            // A trunk raises only test failures and test errors, each with its own setup kind. Any
            // other category queues nothing.
            if (category == alarmcat::kTestFailure) {
                kind = setupkind::kTrunkTestFailures;
            } else if (category == alarmcat::kTestError) {
                kind = setupkind::kTrunkTestErrors;
            } else {
                return false;
            }
            notifyAllowed = trunk->NotificationsEnabled();
            break;
        }
        case devicetype::kRequest:
            // Requests have no per-device switch, so notifyAllowed stays true.
            kind = setupkind::kRequestBusy;
            break;
        default:
            return false;
    }

    // One snapshot is taken, so every setting below comes from the same version.
    const AppSettings settings = settings_.Snapshot();
    if (!settings.GenerateAlarm[kind]) {
        return false;
    }
    bool notify = false;
    std::chrono::seconds delay{0};
    if (notifyAllowed) {
        if (resolved == alarmresolve::kRaise) {
            notify = settings.GenerateNotification[kind];
            // The delay lets the write-back suppress the notice of an alarm that resolves soon.
            if (notify && settings.SuppressNotificationForResolvedAlarms[kind]) {
                // Negative delays clamp to 0, so a setting of -5 gives no delay.
                delay = std::chrono::seconds(std::max(0, settings.NotificationDelayTime[kind]));
            }
        } else {
            // Every resolved value other than kRaise, so both kResolve and kUnresolved, takes the
            // resolved-notification setting.
            notify = settings.GenerateResolvedNotification[kind];
        }
    }

    CAlarm alarm;
    alarm.operation = alarmop::kRaiseOrResolve;
    alarm.deviceType = deviceType;
    alarm.deviceIndex = deviceIndex;
    alarm.category = category;
    alarm.resolved = resolved;
    alarm.notify = notify ? 1 : 0;
    alarm.description = std::move(description);
    alarm.time = time;
    alarm.notificationDelay = delay;
    alarm.context = std::move(context);
    alarm.extra = extra;
    // The lock covers only the push and the dirty mark, because the checks above read no alarm
    // state.
    auto lock = LockAlarms();
    alarms_.push_back(std::move(alarm));
    MarkDirty(ModelCollection::Alarms);
    return true;
}

bool CVorlinModel::AcknowledgeAlarm(int alarmKey, WallTime time) {
    CAlarm alarm;
    alarm.operation = alarmop::kAcknowledge;
    // deviceIndex carries the alarm's key, while deviceType and category stay kNone.
    alarm.deviceIndex = alarmKey;
    alarm.time = time;
    auto lock = LockAlarms();
    alarms_.push_back(std::move(alarm));
    MarkDirty(ModelCollection::Alarms);
    return true;
}

bool CVorlinModel::CancelAlarmNotification(int alarmKey, NotificationState state, WallTime time) {
    CAlarm alarm;
    alarm.operation = alarmop::kCancelNotification;
    alarm.deviceIndex = alarmKey;
    // notify carries the NotificationState to set.
    alarm.notify = static_cast<int32_t>(state);
    alarm.time = time;
    auto lock = LockAlarms();
    alarms_.push_back(std::move(alarm));
    MarkDirty(ModelCollection::Alarms);
    return true;
}

}  // namespace corvane
