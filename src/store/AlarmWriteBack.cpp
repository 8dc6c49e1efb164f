#include <cstddef>
#include <deque>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "log/LogLevels.h"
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

// One alarm pass over the queue, whose lock the caller holds: the rows it writes, and the
// operations that wait for a later pass.
class CModelWriteBack::AlarmPass {
public:
    AlarmPass(CModelWriteBack& writeBack, ViewUpdateHint& hint);

    // Writes the queued operations in order; a database error leaves with the operation it
    // hit as the current one.
    void WriteAll();
    // Puts back what the pass told when its writes are lost; every operation stays queued.
    void Lost();
    // Drops every operation the pass handled, keeping what waits.
    void DropWritten() { DropHandledUpTo(count_); }
    // Logs the operation the database failed on and drops it with those handled before it.
    void DropFailed();

private:
    void Write(const CAlarm& a);
    void Acknowledge(const CAlarm& a);
    void CancelNotification(const CAlarm& a);
    // A new row, raised or in its resolved form.
    void AddRow(const CAlarm& a, int state);
    void Resolve(const CAlarm& a);
    // What a resolve finds of its alarm's rows.
    struct AlarmRows {
        bool matched = false;                     // any row of the alarm, raised or not
        bool due = false;                         // a raised row's notification is due
        std::vector<CAlarmsRS::Bookmark> active;  // the raised rows, newest first
    };
    AlarmRows FindRows(const CAlarm& a);
    // Resolves the raised row at bookmark; notified tells whether an earlier row of the same
    // resolve took its notification.
    void ResolveRow(CAlarmsRS::Bookmark row, const CAlarm& a, bool& notified);
    // Queued once the row is in the file, for a later pass.
    void AcknowledgeLater(int alarmId, WallTime time);
    // Drops what the pass handled up to first, keeping what waits.
    void DropHandledUpTo(size_t first);

    CModelWriteBack& wb_;
    ViewUpdateHint& hint_;
    const ViewUpdateHint editHint_;
    const CNameTables& names_;
    const ViewUpdateHint onEntry_;
    const bool unseenOnEntry_;
    std::deque<CAlarm>& queue_;
    const size_t count_;
    CAlarmsRS& rs_;
    size_t done_ = 0;
    // Resolves that wait for a notification of their alarm, and every operation of the same
    // alarm behind them: they stay queued, in order, for the next passes.
    std::set<AlarmKey> holding_;
    std::vector<size_t> held_;
};

CModelWriteBack::AlarmPass::AlarmPass(CModelWriteBack& writeBack, ViewUpdateHint& hint)
    : wb_(writeBack),
      hint_(hint),
      editHint_(writeBack.settings_.AutoUpdateSortOrder
                    ? hint::kAlarmsEdited | hint::kAlarmsAddedRemoved
                    : hint::kAlarmsEdited),
      names_(writeBack.model_.Names()),
      onEntry_(hint),
      unseenOnEntry_(writeBack.unseenAlarms_),
      queue_(writeBack.model_.AlarmQueue()),
      count_(queue_.size()),
      rs_(writeBack.db_.Alarms()) {}

void CModelWriteBack::AlarmPass::WriteAll() {
    for (; done_ < count_; ++done_) {
        const CAlarm a = queue_[done_];
        Write(a);
    }
}

void CModelWriteBack::AlarmPass::Write(const CAlarm& a) {
    if (a.operation == alarmop::kAcknowledge) {
        Acknowledge(a);
    } else if (a.operation == alarmop::kCancelNotification) {
        CancelNotification(a);
    } else if (holding_.contains(KeyOf(a))) {
        held_.push_back(done_);  // stays behind the resolve of its alarm that waits
    } else if (a.resolved == alarmresolve::kRaise) {
        AddRow(a, alarmresolve::kRaise);
    } else {
        Resolve(a);
    }
}

void CModelWriteBack::AlarmPass::Acknowledge(const CAlarm& a) {
    if (!rs_.Seek(a.deviceIndex)) {
        return;
    }
    rs_.Edit();
    rs_.m_Acknowledged = true;
    rs_.m_AcknowledgedTime = a.time;
    if (wb_.settings_.AcknowledgeCancelsNotification &&
        rs_.m_Notification.Value() == StoredText(NotificationState::Pending)) {
        rs_.m_Notification = StoredText(NotificationState::Cancelled);
        rs_.m_NotificationTime = a.time;
    }
    rs_.Update();
    hint_ |= editHint_;
}

void CModelWriteBack::AlarmPass::CancelNotification(const CAlarm& a) {
    if (!rs_.Seek(a.deviceIndex)) {
        return;
    }
    rs_.Edit();
    rs_.m_Notification = NameOf(names_.notifyStates, a.notify);
    rs_.m_NotificationTime = a.time;
    rs_.Update();
    hint_ |= hint::kAlarmsEdited;
}

void CModelWriteBack::AlarmPass::AddRow(const CAlarm& a, int state) {
    rs_.AddNew();
    rs_.m_State = NameOf(names_.alarmStates, state);
    rs_.m_DeviceType = NameOf(names_.deviceTypes, a.deviceType);
    rs_.m_AlarmType = NameOf(names_.alarmCategories, a.category);
    rs_.m_DeviceInstance = a.deviceIndex;
    rs_.m_Description = a.description;
    rs_.m_Context = a.context;
    rs_.m_AlarmTime = a.time;
    rs_.m_Acknowledged = false;
    if (a.notify == 1) {
        rs_.m_Notification = StoredText(NotificationState::Pending);
        rs_.m_NotificationTime = a.time + a.notificationDelay;
    } else {
        rs_.m_Notification = StoredText(NotificationState::None);
    }
    if (state != alarmresolve::kRaise) {
        rs_.m_ResolvedTime = a.time;
    }
    rs_.Update();
    rs_.SetBookmark(rs_.GetLastModifiedBookmark());
    if (state != alarmresolve::kRaise && wb_.settings_.AutoAcknowledgeResolvedAlarms) {
        AcknowledgeLater(rs_.m_AlarmID, a.time);
    }
    hint_ |= hint::kAlarmsNew | hint::kNewUnseenAlarm;
    wb_.unseenAlarms_ = true;
}

void CModelWriteBack::AlarmPass::Resolve(const CAlarm& a) {
    const AlarmRows rows = FindRows(a);
    // A notification that was due before the resolve came is mailed before the resolve
    // overwrites it: the resolve, and every later operation of its alarm, wait for the
    // notification pass. So a raise and its resolve queued through an outage of the database,
    // and written in one pass, are mailed one after the other, as they would have been live.
    if (rows.due) {
        holding_.insert(KeyOf(a));
        held_.push_back(done_);
        return;
    }
    bool notified = false;
    for (const CAlarmsRS::Bookmark row : rows.active) {
        ResolveRow(row, a, notified);
    }
    if (!rows.matched && a.extra != 0) {
        AddRow(a, a.resolved);
    }
}

CModelWriteBack::AlarmPass::AlarmRows CModelWriteBack::AlarmPass::FindRows(const CAlarm& a) {
    const std::string& deviceType = NameOf(names_.deviceTypes, a.deviceType);
    const std::string& category = NameOf(names_.alarmCategories, a.category);
    AlarmRows rows;
    for (rs_.MoveLast(); !rs_.IsBOF(); rs_.MovePrev()) {
        if (rs_.m_DeviceType.Value() != deviceType || rs_.m_DeviceInstance != a.deviceIndex ||
            rs_.m_AlarmType.Value() != category) {
            continue;
        }
        rows.matched = true;
        if (rs_.m_State.Value() != names_.alarmStates[alarmresolve::kRaise]) {
            continue;
        }
        rows.active.push_back(rs_.GetBookmark());
        rows.due = rows.due ||
                   (rs_.m_Notification.Value() == StoredText(NotificationState::Pending) &&
                    (rs_.m_NotificationTime.IsNull() || rs_.m_NotificationTime.Value() <= a.time));
    }
    return rows;
}

void CModelWriteBack::AlarmPass::ResolveRow(CAlarmsRS::Bookmark row, const CAlarm& a,
                                            bool& notified) {
    const AppSettings& settings = wb_.settings_;
    rs_.SetBookmark(row);
    rs_.Edit();
    rs_.m_State = NameOf(names_.alarmStates, a.resolved);
    rs_.m_ResolvedTime = a.time;
    if (settings.AutoAcknowledgeResolvedAlarms) {
        AcknowledgeLater(rs_.m_AlarmID, a.time);
    }
    const int kind = wb_.model_.GetAlarmSetupKind(rs_.m_DeviceType, rs_.m_AlarmType);
    const bool suppress = kind >= 0 && kind < setupkind::kCount &&
                          settings.SuppressNotificationForResolvedAlarms[kind];
    if (suppress && rs_.m_Notification.Value() == StoredText(NotificationState::Pending)) {
        rs_.m_Notification = StoredText(NotificationState::Suppressed);
        rs_.m_NotificationTime = a.time;
    } else if (a.notify == 1 && !notified) {
        rs_.m_Notification = StoredText(NotificationState::Pending);
        rs_.m_NotificationTime = a.time + a.notificationDelay;
        notified = true;
    } else if (a.notify == 1) {
        rs_.m_Notification = StoredText(NotificationState::Skipped);
        rs_.m_NotificationTime = a.time;
    } else {
        rs_.m_Notification = StoredText(NotificationState::None);
    }
    rs_.Update();
    hint_ |= editHint_;
}

void CModelWriteBack::AlarmPass::AcknowledgeLater(int alarmId, WallTime time) {
    CVorlinModel& model = wb_.model_;
    wb_.ledger_.Later([&model, alarmId, time] { model.AcknowledgeAlarm(alarmId, time); });
}

void CModelWriteBack::AlarmPass::Lost() {
    hint_ = onEntry_;
    wb_.unseenAlarms_ = unseenOnEntry_;
    wb_.model_.MarkDirty(ModelCollection::Alarms);
}

void CModelWriteBack::AlarmPass::DropFailed() {
    const CAlarm& a = queue_[done_];
    wb_.db_.Log().Printf(loglevel::kNotice,
                         "Alarm not written (operation %d, device type %d, index %d, category "
                         "%d, resolved %d): \"%s\" \"%s\"",
                         a.operation, a.deviceType, a.deviceIndex, a.category, a.resolved,
                         a.description.c_str(), a.context.c_str());
    DropHandledUpTo(done_ + 1);
}

void CModelWriteBack::AlarmPass::DropHandledUpTo(size_t first) {
    std::deque<CAlarm> left;
    for (const size_t i : held_) {
        left.push_back(std::move(queue_[i]));
    }
    left.insert(left.end(),
                std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(first)),
                std::make_move_iterator(queue_.end()));
    queue_.swap(left);
    if (!queue_.empty()) {
        wb_.model_.MarkDirty(ModelCollection::Alarms);
    }
}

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
    std::optional<CDaoTransaction> tx;
    if (!BeginPass(tx, ModelCollection::Alarms, kError)) {
        return;
    }
    AlarmPass pass(*this, hint);
    try {
        pass.WriteAll();
    } catch (const CDaoException& e) {
        if (!EndFailedPass(*tx, e, kError)) {
            pass.Lost();
            return;
        }
        pass.DropFailed();
        return;
    }
    if (!CommitPass(*tx, kError)) {
        pass.Lost();
        return;
    }
    pass.DropWritten();
}

}  // namespace corvane
