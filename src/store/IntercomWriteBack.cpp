/*
 * Writes the intercom part of the model back to the database: each intercom whose flags show a
 * change has its summary counts, alarm and notify switches, row and queued requests written. Each
 * kind has its own bit, which is cleared through ledger_ before that kind is written. Rows are
 * reached with Seek on the database's recordsets, added with AddNew when missing, and each write
 * goes through WriteRow with the intercom's number. A change of communication status raises an
 * alarm. noticedComStates_ holds, per intercom, a status already alarmed while its row was not
 * written, so that the later write compares with it and does not alarm twice.
 */
#include <string>

#include "log/LogLevels.h"
#include "model/StoredStates.h"
#include "model/VorlinModel.h"
#include "store/AlarmContext.h"
#include "store/DaoException.h"
#include "store/ModelWriteBack.h"
#include "store/VorlinDatabase.h"

namespace corvane {

namespace {

// False for text shorter than two characters, the empty string included: "O" compares unequal to
// "OK".
bool StartsWithOK(const std::string& text) {
    return text.compare(0, 2, "OK") == 0;
}

}  // namespace

void CModelWriteBack::UpdateIntercomsInDatabase(ViewUpdateHint& hint) {
    constexpr const char* kError = "Error, updating Intercoms data in database\nDescription: %s";
    // Taken once per pass, so every alarm context built in this pass uses the same alpha size.
    settings_ = sharedSettings_.Snapshot();
    {
        // Held over both callables, so the model's intercoms cannot change between the writes and
        // the noticing of unwritten statuses; it is released before the outage report is shown.
        auto lock = model_.LockIntercoms();
        RunPass(
            ModelCollection::Intercoms, kError, hint,
            [&] {
                // Intercoms without any change are skipped whole; which kinds get written is
                // decided bit by bit in WriteIntercom.
                for (int number = 0; number < kIntercomCount; ++number) {
                    CIntercomData& icom = model_.Intercoms()[number];
                    if (icom.flags.HasChange()) {
                        WriteIntercom(number, icom, hint);
                    }
                }
            },
            [&] { NoticeUnwrittenCommStates(); });
    }
    db_.Outage().ShowReport();
}

void CModelWriteBack::WriteIntercom(int number, CIntercomData& icom, ViewUpdateHint& hint) {
    // The four kinds are written in this order, each bit cleared just before its write; a kind
    // whose bit is clear is left alone.
    if (icom.flags.Test(intercombit::kSummary)) {
        ledger_.Clear(icom.flags, intercombit::kSummary);
        WriteSummaryCounts(number, icom, hint);
    }
    if (icom.flags.Test(intercombit::kSwitches)) {
        ledger_.Clear(icom.flags, intercombit::kSwitches);
        CIntercomsRS& rs = db_.Intercoms();
        WriteRow(rs, "Intercom", number, [&] {
            // Only an existing row takes the switches; a missing row is not added here, only in
            // WriteIntercomRow.
            if (rs.Seek(static_cast<int16_t>(number))) {
                rs.Edit();
                rs.m_Alarms = icom.AlarmsEnabled();
                rs.m_Notify = icom.NotificationsEnabled();
                rs.Update();
                hint |= hint::kIntercomsEdited;
            }
        });
    }
    if (icom.flags.Test(intercombit::kRow)) {
        ledger_.Clear(icom.flags, intercombit::kRow);
        WriteRow(db_.Intercoms(), "Intercom", number,
                 [&] { WriteIntercomRow(number, icom, hint); });
    }
    if (icom.flags.Test(intercombit::kRequests)) {
        ledger_.Clear(icom.flags, intercombit::kRequests);
        // Only records whose flags hold some bit are visited; WriteQueuedRequest decides from
        // those bits which writes each record gets.
        for (QueuedRequestRecord& record : icom.QueuedRequests()) {
            if (!record.flags.IsUnset()) {
                WriteQueuedRequest(number, record, hint);
            }
        }
    }
}

void CModelWriteBack::WriteSummaryCounts(int number, CIntercomData& icom, ViewUpdateHint& hint) {
    CSummaryRS& rs = db_.Summary();
    auto& counts = icom.SummaryCounts();
    // counts[to] holds the trunks from this intercom to intercom to, one row per pair, and only
    // entries flagged with kSummaryCountBit are written.
    for (int to = 0; to < kIntercomCount; ++to) {
        TrunkSummaryCounts& c = counts[to];
        if (!c.flags.Test(kSummaryCountBit)) {
            continue;
        }
        ledger_.Clear(c.flags, kSummaryCountBit);
        WriteRow(rs, "Intercom", number, [&] { WriteSummaryRow(number, to, c, hint); });
    }
}

void CModelWriteBack::WriteSummaryRow(int number, int to, const TrunkSummaryCounts& c,
                                      ViewUpdateHint& hint) {
    CSummaryRS& rs = db_.Summary();
    const bool found = rs.Seek(static_cast<int16_t>(number), static_cast<int16_t>(to));
    // A pair with no trunks keeps no row. An existing row is deleted and a missing one is not
    // added: counts for 2 to 5 going from 3 trunks to 0 delete row (2, 5), and going back to 1
    // adds it again.
    if (found && c.numTrunks == 0) {
        rs.Delete();
        // Moves the recordset off the row just deleted.
        rs.MoveNext();
        hint |= hint::kSummaryNew;
        return;
    }
    if (!found && c.numTrunks == 0) {
        return;
    }
    if (found) {
        rs.Edit();
    } else {
        // A new row gets its key, the two intercom numbers, before the counts are set.
        rs.AddNew();
        rs.m_FromIntercomIndex = static_cast<int16_t>(number);
        rs.m_ToIntercomIndex = static_cast<int16_t>(to);
    }
    rs.m_NumTrunks = static_cast<int16_t>(c.numTrunks);
    rs.m_NumAllocated = static_cast<int16_t>(c.numAllocated);
    rs.m_NumInUse = static_cast<int16_t>(c.numInUse);
    rs.m_NumMaint = static_cast<int16_t>(c.numMaint);
    rs.m_NumOOS = static_cast<int16_t>(c.numOOS);
    rs.Update();
    if (found) {
        hint |= hint::kSummaryEdited;
    } else {
        // Stands the recordset on the row just added.
        rs.SetBookmark(rs.GetLastModifiedBookmark());
        hint |= hint::kSummaryNew;
    }
}

void CModelWriteBack::WriteIntercomRow(int number, CIntercomData& icom, ViewUpdateHint& hint) {
    CIntercomsRS& rs = db_.Intercoms();
    // A missing row is added with only its number, so every other column takes its default. The
    // new row's alarm and notify switches are then copied into the model, so the model takes the
    // row's defaults rather than the other way round.
    if (!rs.Seek(static_cast<int16_t>(number))) {
        rs.AddNew();
        rs.m_IntercomIndex = static_cast<int16_t>(number);
        rs.Update();
        rs.SetBookmark(rs.GetLastModifiedBookmark());
        icom.SetAlarmsEnabled(rs.m_Alarms);
        icom.SetNotificationsEnabled(rs.m_Notify);
        hint |= hint::kIntercomsNew;
    }
    // Edited whether it was found or just added. Each column is assigned only when it differs, and
    // a new name also sets kIntercomNames.
    rs.Edit();
    if (rs.m_IntercomName.Value() != icom.Name()) {
        rs.m_IntercomName = icom.Name();
        hint |= hint::kIntercomNames;
    }
    if (rs.m_ConnType.Value() != icom.ConnType()) {
        rs.m_ConnType = icom.ConnType();
    }
    if (rs.m_IPAddr1.Value() != icom.IPAddress1()) {
        rs.m_IPAddr1 = icom.IPAddress1();
    }
    if (rs.m_IPAddr2.Value() != icom.IPAddress2()) {
        rs.m_IPAddr2 = icom.IPAddress2();
    }
    // A value of kNone leaves the stored column as it is; the same holds for the two columns
    // below.
    if (icom.CascadeCost() != kNone) {
        rs.m_CascadeCost = icom.CascadeCost();
    }
    if (icom.BaudRate() != kNone) {
        rs.m_BaudRate = icom.BaudRate();
    }
    if (icom.ControllerPort() != kNone) {
        rs.m_SerialPort = static_cast<int16_t>(icom.ControllerPort());
    }
    const std::string stored = rs.m_ComState.Value();
    const std::string& status = icom.CommStatus();
    // A status noticed while the row could not be written has had its alarm already.
    const auto noticed = noticedComStates_.find(number);
    // If "Timeout" was noticed and alarmed while the row was refused and is still the status,
    // nothing is raised here even though the row may still hold "OK".
    RaiseCommStateAlarm(number, noticed != noticedComStates_.end() ? noticed->second : stored,
                        status, false);
    // Should the row be refused, its next write compares with the status just told of.
    ledger_.Later([this, number, status] { noticedComStates_[number] = status; });
    if (stored != status) {
        rs.m_ComState = status;
    }
    // Should Update throw, the erase below is never registered, so only the Later that records the
    // status stays registered.
    rs.Update();
    ledger_.Later([this, number] { noticedComStates_.erase(number); });
    hint |= hint::kIntercomsEdited;
}

void CModelWriteBack::RaiseCommStateAlarm(int number, const std::string& from,
                                          const std::string& to, bool now) {
    // Nothing is raised when the status is unchanged, or when either side is empty, as for an
    // intercom's first status.
    if (from == to || from.empty() || to.empty()) {
        return;
    }
    const std::string context =
        FormatContextOneAlpha(settings_.AlphaSize, model_.GetIntercomName(number));
    // The new status alone decides raise or resolve: any status not starting with "OK" raises, and
    // one starting with it resolves.
    const bool lost = !StartsWithOK(to);
    const int resolved = lost ? alarmresolve::kRaise : alarmresolve::kResolve;
    const char* description = lost ? "Lost contact with intercom" : "Intercom connected";
    // extra is 1 only for a move to OK from a status that did not start with OK. "Timeout" to "OK"
    // gives 1, "OK" to "OK 2" gives 0, and "OK" to "Timeout" raises with 0.
    const int extra = lost || StartsWithOK(from) ? 0 : 1;
    // When now is set the alarm goes straight into the model; otherwise it goes through
    // RaiseAlarm, like the write-back's other alarms.
    if (now) {
        model_.AddAlarm(devicetype::kIntercom, number, alarmcat::kCommunication, resolved,
                        description, context, extra);
    } else {
        RaiseAlarm(devicetype::kIntercom, number, alarmcat::kCommunication, resolved, description,
                   context, extra);
    }
}

void CModelWriteBack::NoticeUnwrittenCommStates() {
    for (int number = 0; number < kIntercomCount; ++number) {
        const CIntercomData& icom = model_.Intercoms()[number];
        // Only intercoms whose row bit is still set are looked at. The first intercom whose row
        // cannot even be read ends the loop, so the failure is logged once.
        if (icom.flags.HasChange() && icom.flags.Test(intercombit::kRow) &&
            !NoticeCommState(number, icom)) {
            return;
        }
    }
}

bool CModelWriteBack::NoticeCommState(int number, const CIntercomData& icom) {
    const std::string& status = icom.CommStatus();
    auto noticed = noticedComStates_.find(number);
    // Stays empty when the row is missing, which RaiseCommStateAlarm takes as having no earlier
    // status.
    std::string before;
    if (noticed != noticedComStates_.end()) {
        before = noticed->second;
    } else {
        // Reading goes on while writing cannot (a lock, a full disk); when it cannot either,
        // the change is compared with the row when the row is written.
        try {
            CIntercomsRS& rs = db_.Intercoms();
            if (rs.Seek(static_cast<int16_t>(number))) {
                before = rs.m_ComState.Value();
            }
        } catch (const CDaoException& e) {
            db_.Log().Printf(loglevel::kFailure, "Intercom %d: its row cannot be read either: %s",
                             number, e.Description().c_str());
            return false;
        }
    }
    if (before == status) {
        return true;
    }
    // Logged only when both sides are set, which is the one case in which RaiseCommStateAlarm
    // raises.
    if (!before.empty() && !status.empty()) {
        db_.Log().Printf(loglevel::kNotice,
                         "Intercom %d: status \"%s\" noticed while the database refuses writes",
                         number, status.c_str());
    }
    // The status is recorded even when an empty side skips the alarm, so the later row write
    // compares with it.
    RaiseCommStateAlarm(number, before, status, true);
    noticedComStates_[number] = status;
    return true;
}

void CModelWriteBack::WriteQueuedRequest(int number, QueuedRequestRecord& record,
                                         ViewUpdateHint& hint) {
    // Filled is handled before changed, so a record that is both in one pass has its row and
    // requestNumber before UpdateQueuedRequestRow seeks it. A free record writes nothing under
    // either bit.
    if (record.flags.Test(recordbit::kFilled)) {
        ledger_.Clear(record.flags, recordbit::kFilled);
        if (record.state != QueuedRequestRecord::kFree) {
            CRequestsRS& rs = db_.Requests();
            WriteRow(rs, "Intercom", number,
                     [&] { AddQueuedRequestRow(rs, number, record, hint); });
        }
    }
    if (record.flags.Test(recordbit::kChanged)) {
        ledger_.Clear(record.flags, recordbit::kChanged);
        if (record.state != QueuedRequestRecord::kFree) {
            CRequests2RS& rs = db_.RequestUpdates();
            WriteRow(rs, "Intercom", number,
                     [&] { UpdateQueuedRequestRow(rs, number, record, hint); });
        }
    }
}

void CModelWriteBack::AddQueuedRequestRow(CRequestsRS& rs, int number, QueuedRequestRecord& record,
                                          ViewUpdateHint& hint) {
    // A new request starts Queued, with end 1's function code 0 and end 2's talk, listen and
    // inactive all off.
    rs.AddNew();
    rs.m_State = StoredText(RequestState::Queued);
    rs.m_RequestTime = record.queuedTime;
    rs.m_End1IntercomIndex = static_cast<int16_t>(number);
    rs.m_End1Function = FunctionCode(0);
    rs.m_End1Number = record.source.number;
    rs.m_End1Talk = record.source.talk != 0;
    rs.m_End1Listen = record.source.listen != 0;
    rs.m_End1Inactive = record.source.inactive != 0;
    rs.m_End2IntercomIndex = static_cast<int16_t>(record.destination.intercom);
    rs.m_End2Function = FunctionCode(record.destination.functionType);
    rs.m_End2Number = record.destination.number;
    rs.m_End2Talk = false;
    rs.m_End2Listen = false;
    rs.m_End2Inactive = false;
    rs.Update();
    // Stands on the added row so that its m_RequestID can be read into the record.
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    // The old number is kept on the ledger before the row's ID replaces it.
    ledger_.Keep(record.requestNumber);
    record.requestNumber = rs.m_RequestID;
    hint |= hint::kRequestsNew;
    // An inactive source raises no busy alarm yet; UpdateQueuedRequestRow raises it once the
    // source turns active.
    if (record.source.inactive == 0) {
        RaiseBusyAlarm(record.requestNumber, number, record.source.number, record.source.talk != 0,
                       record.source.listen != 0, record.destination.intercom,
                       record.destination.functionType, record.destination.number,
                       record.queuedTime);
    }
}

void CModelWriteBack::UpdateQueuedRequestRow(CRequests2RS& rs, int number,
                                             QueuedRequestRecord& record, ViewUpdateHint& hint) {
    if (!rs.Seek(static_cast<int32_t>(record.requestNumber))) {
        // Its row was refused, or is gone: an ended request leaves the queue all the same.
        if (record.state == QueuedRequestRecord::kEnded) {
            ledger_.Keep(record.state);
            record.state = QueuedRequestRecord::kFree;
        }
        return;
    }
    rs.Edit();
    // Read before any edit, and used for every alarm of this request below.
    const int requestId = rs.m_RequestID;
    if (record.state == QueuedRequestRecord::kQueued) {
        const bool wasInactive = rs.m_End1Inactive;
        const bool inactive = record.source.inactive != 0;
        rs.m_End1Talk = record.source.talk != 0;
        rs.m_End1Listen = record.source.listen != 0;
        rs.m_End1Inactive = inactive;
        // Turning active raises the busy alarm, with no time, only while the row is still Queued.
        // Turning inactive leaves the alarm unresolved. A source whose inactive state stays the
        // same raises nothing.
        if (wasInactive && !inactive && rs.m_State.Value() == StoredText(RequestState::Queued)) {
            RaiseBusyAlarm(requestId, number, record.source.number, record.source.talk != 0,
                           record.source.listen != 0, record.destination.intercom,
                           record.destination.functionType, record.destination.number,
                           std::nullopt);
        } else if (!wasInactive && inactive) {
            RaiseAlarm(devicetype::kRequest, requestId, alarmcat::kBusy, alarmresolve::kUnresolved,
                       {}, {}, 0);
        }
    } else {
        // Any state other than queued ends the request: the slot is freed, the row is marked
        // Finished with the end time, and the alarm is left unresolved at that time.
        ledger_.Keep(record.state);
        record.state = QueuedRequestRecord::kFree;
        rs.m_FinishedTime = record.endTime;
        rs.m_State = StoredText(RequestState::Finished);
        hint |= hint::kRequestsNew;
        RaiseAlarm(devicetype::kRequest, requestId, alarmcat::kBusy, alarmresolve::kUnresolved, {},
                   {}, 0, record.endTime);
    }
    rs.Update();
    hint |= hint::kRequestsEdited;
}

std::string CModelWriteBack::AlphaOf(int intercom, int functionType, int number) const {
    std::string alpha = db_.GetAlphaText(intercom, functionType, number);
    // With no alpha stored for the port, the model's display name for the function type and number
    // is used.
    return alpha.empty() ? CVorlinModel::GetAlphaDisplayName(functionType, number) : alpha;
}

void CModelWriteBack::RaiseBusyAlarm(int requestId, int end1Intercom, int end1Number, bool talk,
                                     bool listen, int end2Intercom, int end2FunctionType,
                                     int end2Number, std::optional<WallTime> at) {
    const std::string name1 = model_.GetIntercomName(end1Intercom);
    const std::string name2 = model_.GetIntercomName(end2Intercom);
    const std::string alpha1 = AlphaOf(end1Intercom, 0, end1Number);
    const std::string alpha2 = AlphaOf(end2Intercom, end2FunctionType, end2Number);
    std::string flags = "-/-";
    flags[0] = talk ? 'T' : '-';
    flags[2] = listen ? 'L' : '-';
    const std::string description = alpha1 + " : " + flags + " : " + alpha2;
    RaiseAlarm(devicetype::kRequest, requestId, alarmcat::kBusy, alarmresolve::kRaise, description,
               FormatContextFiveFields(settings_.AlphaSize, name1, name2, alpha1, flags, alpha2), 0,
               at);
}

}  // namespace corvane
