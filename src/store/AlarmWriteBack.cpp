#include <cstddef>
#include <deque>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/StoredStates.h"
#include "model/VorlinModel.h"
#include "store/DaoException.h"
#include "store/ModelWriteBack.h"
#include "store/VorlinDatabase.h"

namespace corvane {

namespace {

// An alarm as a resolve finds it: device type, device index, category.
using AlarmKey = std::tuple<int, int, int>;

AlarmKey KeyOf(const CAlarm& a) {
    return {a.deviceType, a.deviceIndex, a.category};
}

template <typename Table>
const std::string& NameOf(const Table& table, int index) {
    static const std::string none;
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[index] : none;
}

}  // namespace

void CModelWriteBack::UpdateAlarmsInDatabase(ViewUpdateHint& hint) {
    settings_ = sharedSettings_.Snapshot();
    {
        auto lock = model_.LockAlarms();
        WriteAlarmQueue(hint);
    }
    db_.Outage().ShowReport();
}

void CModelWriteBack::WriteAlarmQueue(ViewUpdateHint& hint) {
    constexpr const char* kError = "Error, updating Alarms in database\nDescription: %s";
    const ViewUpdateHint editHint = settings_.AutoUpdateSortOrder
                                        ? hint::kAlarmsEdited | hint::kAlarmsAddedRemoved
                                        : hint::kAlarmsEdited;
    const auto& names = model_.Names();
    const auto& notify = names.notifyStates;
    std::optional<CDaoTransaction> tx;
    if (!BeginPass(tx, ModelCollection::Alarms, kError)) {
        return;
    }
    const ViewUpdateHint onEntry = hint;
    const bool unseenOnEntry = unseenAlarms_;
    auto& queue = model_.AlarmQueue();
    const size_t count = queue.size();
    CAlarmsRS& rs = db_.Alarms();
    // Puts back what the pass told when its writes are lost; every operation stays queued.
    auto lost = [&] {
        hint = onEntry;
        unseenAlarms_ = unseenOnEntry;
        model_.MarkDirty(ModelCollection::Alarms);
    };
    size_t done = 0;
    // Resolves that wait for a notification of their alarm, and every operation of the same
    // alarm behind them: they stay queued, in order, for the next passes.
    std::set<AlarmKey> holding;
    std::vector<size_t> held;
    // Drops what the pass handled up to first, keeping what waits.
    auto handledUpTo = [&](size_t first) {
        std::deque<CAlarm> left;
        for (const size_t i : held) {
            left.push_back(std::move(queue[i]));
        }
        left.insert(left.end(),
                    std::make_move_iterator(queue.begin() + static_cast<std::ptrdiff_t>(first)),
                    std::make_move_iterator(queue.end()));
        queue.swap(left);
        if (!queue.empty()) {
            model_.MarkDirty(ModelCollection::Alarms);
        }
    };
    // Queued once the row is in the file, for a later pass.
    auto acknowledgeLater = [this](int alarmId, WallTime time) {
        ledger_.Later([this, alarmId, time] { model_.AcknowledgeAlarm(alarmId, time); });
    };
    // A new row, raised or in its resolved form.
    auto addRow = [&](const CAlarm& a, int state) {
        rs.AddNew();
        rs.m_State = NameOf(names.alarmStates, state);
        rs.m_DeviceType = NameOf(names.deviceTypes, a.deviceType);
        rs.m_AlarmType = NameOf(names.alarmCategories, a.category);
        rs.m_DeviceInstance = a.deviceIndex;
        rs.m_Description = a.description;
        rs.m_Context = a.context;
        rs.m_AlarmTime = a.time;
        rs.m_Acknowledged = false;
        if (a.notify == 1) {
            rs.m_Notification = StoredText(NotificationState::Pending);
            rs.m_NotificationTime = a.time + a.notificationDelay;
        } else {
            rs.m_Notification = StoredText(NotificationState::None);
        }
        if (state != alarmresolve::kRaise) {
            rs.m_ResolvedTime = a.time;
        }
        rs.Update();
        rs.SetBookmark(rs.GetLastModifiedBookmark());
        if (state != alarmresolve::kRaise && settings_.AutoAcknowledgeResolvedAlarms) {
            acknowledgeLater(rs.m_AlarmID, a.time);
        }
        hint |= hint::kAlarmsNew | hint::kNewUnseenAlarm;
        unseenAlarms_ = true;
    };
    try {
        for (; done < count; ++done) {
            const CAlarm a = queue[done];
            if (a.operation == alarmop::kAcknowledge) {
                if (rs.Seek(a.deviceIndex)) {
                    rs.Edit();
                    rs.m_Acknowledged = true;
                    rs.m_AcknowledgedTime = a.time;
                    if (settings_.AcknowledgeCancelsNotification &&
                        rs.m_Notification.Value() == StoredText(NotificationState::Pending)) {
                        rs.m_Notification = StoredText(NotificationState::Cancelled);
                        rs.m_NotificationTime = a.time;
                    }
                    rs.Update();
                    hint |= editHint;
                }
            } else if (a.operation == alarmop::kCancelNotification) {
                if (rs.Seek(a.deviceIndex)) {
                    rs.Edit();
                    rs.m_Notification = NameOf(notify, a.notify);
                    rs.m_NotificationTime = a.time;
                    rs.Update();
                    hint |= hint::kAlarmsEdited;
                }
            } else if (holding.contains(KeyOf(a))) {
                held.push_back(done);  // stays behind the resolve of its alarm that waits
            } else if (a.resolved == alarmresolve::kRaise) {
                addRow(a, alarmresolve::kRaise);
            } else {
                const std::string& deviceType = NameOf(names.deviceTypes, a.deviceType);
                const std::string& category = NameOf(names.alarmCategories, a.category);
                bool matched = false;
                bool due = false;
                std::vector<CAlarmsRS::Bookmark> active;  // newest first
                for (rs.MoveLast(); !rs.IsBOF(); rs.MovePrev()) {
                    if (rs.m_DeviceType.Value() != deviceType ||
                        rs.m_DeviceInstance != a.deviceIndex ||
                        rs.m_AlarmType.Value() != category) {
                        continue;
                    }
                    matched = true;
                    if (rs.m_State.Value() != names.alarmStates[alarmresolve::kRaise]) {
                        continue;
                    }
                    active.push_back(rs.GetBookmark());
                    due = due ||
                          (rs.m_Notification.Value() == StoredText(NotificationState::Pending) &&
                           (rs.m_NotificationTime.IsNull() ||
                            rs.m_NotificationTime.Value() <= a.time));
                }
                // A notification that was due before the resolve came is mailed before the
                // resolve overwrites it: the resolve, and every later operation of its alarm,
                // wait for the notification pass. So a raise and its resolve queued through an
                // outage of the database, and written in one pass, are mailed one after the
                // other, as they would have been live.
                if (due) {
                    holding.insert(KeyOf(a));
                    held.push_back(done);
                    continue;
                }
                bool notified = false;
                for (const CAlarmsRS::Bookmark row : active) {
                    rs.SetBookmark(row);
                    rs.Edit();
                    rs.m_State = NameOf(names.alarmStates, a.resolved);
                    rs.m_ResolvedTime = a.time;
                    if (settings_.AutoAcknowledgeResolvedAlarms) {
                        acknowledgeLater(rs.m_AlarmID, a.time);
                    }
                    const int kind = model_.GetAlarmSetupKind(rs.m_DeviceType, rs.m_AlarmType);
                    const bool suppress = kind >= 0 && kind < setupkind::kCount &&
                                          settings_.SuppressNotificationForResolvedAlarms[kind];
                    if (suppress &&
                        rs.m_Notification.Value() == StoredText(NotificationState::Pending)) {
                        rs.m_Notification = StoredText(NotificationState::Suppressed);
                        rs.m_NotificationTime = a.time;
                    } else if (a.notify == 1 && !notified) {
                        rs.m_Notification = StoredText(NotificationState::Pending);
                        rs.m_NotificationTime = a.time + a.notificationDelay;
                        notified = true;
                    } else if (a.notify == 1) {
                        rs.m_Notification = StoredText(NotificationState::Skipped);
                        rs.m_NotificationTime = a.time;
                    } else {
                        rs.m_Notification = StoredText(NotificationState::None);
                    }
                    rs.Update();
                    hint |= editHint;
                }
                if (!matched && a.extra != 0) {
                    addRow(a, a.resolved);
                }
            }
        }
    } catch (const CDaoException& e) {
        if (!EndFailedPass(*tx, e, kError)) {
            lost();
            return;
        }
        const CAlarm& a = queue[done];
        db_.Log().Printf(1,
                         "Alarm not written (operation %d, device type %d, index %d, category "
                         "%d, resolved %d): \"%s\" \"%s\"",
                         a.operation, a.deviceType, a.deviceIndex, a.category, a.resolved,
                         a.description.c_str(), a.context.c_str());
        handledUpTo(done + 1);
        return;
    }
    if (!CommitPass(*tx, kError)) {
        lost();
        return;
    }
    handledUpTo(count);
}

}  // namespace corvane
