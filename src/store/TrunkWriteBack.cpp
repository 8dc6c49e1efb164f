/*
 * Writes each trunk's pending changes from the model to the database during a tick.
 * UpdateTrunksInDatabase walks every trunk number under the trunk lock, and WriteTrunk takes the
 * change bits in a fixed order (switches, definition, state, usage), clearing each bit through
 * ledger_ before the write that belongs to it and wrapping that write in WriteRow. The definition
 * write may delete the trunk's row, and then nothing else of that trunk is written. Usage records
 * go to the requests table: WriteUsageRow adds or rewrites a row, and UpdateUsageRow updates its
 * state and raises or resolves busy alarms. Every write ORs view hint bits into hint for the views
 * to refresh.
 */
#include <cstdint>
#include <string>

#include "model/StoredStates.h"
#include "model/VorlinModel.h"
#include "store/DaoException.h"
#include "store/ModelWriteBack.h"
#include "store/VorlinDatabase.h"

namespace corvane {

namespace {

// Assigns a column when its value differs; true when it did.
template <typename Field, typename Value>
bool AssignIfDifferent(Field& field, const Value& value) {
    // A NULL column is always assigned and reported as changed, even when its stored value would
    // compare equal.
    if (!field.IsNull() && field.Value() == value) {
        return false;
    }
    field = value;
    return true;
}

// A model number into an Integer column; none (or anything beyond 16 bits) is NULL.
bool AssignNumberIfDifferent(DaoInt16& field, int value) {
    // Example: 40000 is above INT16_MAX, so the column becomes NULL; if it was NULL already,
    // nothing is written and false comes back, so no sort change is reported.
    if (value < INT16_MIN || value > INT16_MAX) {
        if (field.IsNull()) {
            return false;
        }
        field.SetNull();
        return true;
    }
    return AssignIfDifferent(field, static_cast<int16_t>(value));
}

// The talk, listen and inactive flags of both ends of a request row.
template <typename Recordset>
void WriteEndFlags(Recordset& rs, const TrunkUsageRecord& usage) {
    // Any nonzero flag in the model is stored as true.
    rs.m_End1Talk = usage.source.talk != 0;
    rs.m_End1Listen = usage.source.listen != 0;
    rs.m_End1Inactive = usage.source.inactive != 0;
    rs.m_End2Talk = usage.destination.talk != 0;
    rs.m_End2Listen = usage.destination.listen != 0;
    rs.m_End2Inactive = usage.destination.inactive != 0;
}

}  // namespace

void CModelWriteBack::UpdateTrunksInDatabase(ViewUpdateHint& hint) {
    constexpr const char* kError = "Error, updating Trunks data in database\nDescription: %s";
    // Taken once per pass, so every trunk of this pass sees the same AutoUpdateSortOrder.
    settings_ = sharedSettings_.Snapshot();
    {
        // The trunk lock is held for the whole pass and released before the outage report is
        // shown.
        auto lock = model_.LockTrunks();
        RunPass(ModelCollection::Trunks, kError, hint, [&] {
            // Only trunks with a pending change bit are written; the others cost nothing.
            for (int number = 0; number < kTrunkCount; ++number) {
                CTrunkData& trunk = model_.Trunks()[number];
                if (trunk.flags.HasChange()) {
                    WriteTrunk(number, trunk, hint);
                }
            }
        });
    }
    db_.Outage().ShowReport();
}

void CModelWriteBack::WriteTrunk(int number, CTrunkData& trunk, ViewUpdateHint& hint) {
    // With AutoUpdateSortOrder on, a state change also tells the views that sort columns changed.
    const ViewUpdateHint stateHint = settings_.AutoUpdateSortOrder
                                         ? hint::kTrunksEdited | hint::kTrunkSortColumns
                                         : hint::kTrunksEdited;
    const auto index = static_cast<int16_t>(number);
    if (trunk.flags.Test(trunkbit::kSwitches)) {
        ledger_.Clear(trunk.flags, trunkbit::kSwitches);
        CTrunksRS& rs = db_.Trunks();
        WriteRow(rs, "Trunk", number, [&] {
            // A trunk without a row is skipped, and no hint bit is set for it.
            if (rs.Seek(index)) {
                rs.Edit();
                rs.m_AutoTest = trunk.AutoTestEnabled();
                rs.m_Alarms = trunk.AlarmsEnabled();
                rs.m_Notify = trunk.NotificationsEnabled();
                rs.Update();
                hint |= hint::kTrunksEdited;
            }
        });
    }
    if (trunk.flags.Test(trunkbit::kDefinition)) {
        ledger_.Clear(trunk.flags, trunkbit::kDefinition);
        // Set by WriteTrunkDefinition for an undefined trunk; the state and usage bits are then
        // left set and not written in this call.
        bool gone = false;
        WriteRow(db_.Trunks(), "Trunk", number,
                 [&] { WriteTrunkDefinition(number, trunk, hint, gone); });
        if (gone) {
            return;
        }
    }
    if (trunk.flags.Test(trunkbit::kState)) {
        ledger_.Clear(trunk.flags, trunkbit::kState);
        CTrunks2RS& rs = db_.TrunkStates();
        // The mask keeps the index within 0..3 of the state names.
        const std::string& state = model_.Names().trunkStates[trunk.State() & 3];
        WriteRow(rs, "Trunk", number, [&] {
            // Nothing is written, and no hint set, when the row is missing or already holds this
            // state name.
            if (rs.Seek(index) && rs.m_State.Value() != state) {
                rs.Edit();
                rs.m_State = state;
                rs.Update();
                hint |= stateHint;
            }
        });
    }
    if (trunk.flags.Test(trunkbit::kUsage)) {
        ledger_.Clear(trunk.flags, trunkbit::kUsage);
        for (TrunkUsageRecord& usage : trunk.Usage()) {
            // Usage records whose flags are unset are skipped.
            if (!usage.flags.IsUnset()) {
                WriteTrunkUsage(number, usage, hint);
            }
        }
    }
}

void CModelWriteBack::WriteTrunkDefinition(int number, CTrunkData& trunk, ViewUpdateHint& hint,
                                           bool& gone) {
    CTrunksRS& rs = db_.Trunks();
    const auto index = static_cast<int16_t>(number);
    const bool found = rs.Seek(index);
    // An undefined trunk loses its row if it has one; MoveNext takes the cursor off the deleted
    // row. MarkTrunkAbsent is handed to ledger_.Later rather than called here, and gone is set
    // whether or not a row existed.
    if (trunk.IsUndefined()) {
        if (found) {
            rs.Delete();
            rs.MoveNext();
            hint |= hint::kTrunksNew;
        }
        ledger_.Later([this, number] { model_.MarkTrunkAbsent(number); });
        gone = true;
        return;
    }
    // A new row gets only its index; moving to the last-modified bookmark makes the row current,
    // so the switch columns read back are the values the table gave it, and those are copied into
    // the model.
    if (!found) {
        rs.AddNew();
        rs.m_TrunkIndex = index;
        rs.Update();
        rs.SetBookmark(rs.GetLastModifiedBookmark());
        trunk.SetAutoTestEnabled(rs.m_AutoTest);
        trunk.SetAlarmsEnabled(rs.m_Alarms);
        trunk.SetNotificationsEnabled(rs.m_Notify);
        hint |= hint::kTrunksNew;
        // For trunk 0 this passes -1.
        model_.FlagInspectTrunk(number - 1);
    }
    rs.Edit();
    rs.m_CanCascade = trunk.CanCascade();
    rs.m_UseFixed = trunk.UseFixed();
    rs.m_OOS = trunk.OutOfService() != 0;
    // State changes count toward sort columns only with AutoUpdateSortOrder on; end and fixed
    // columns always count. Example: End1Number going from 5 to 6 sets kTrunkSortColumns whatever
    // the setting.
    bool sortColumns = false;
    if (AssignIfDifferent(rs.m_State, model_.Names().trunkStates[trunk.State() & 3])) {
        sortColumns = sortColumns || settings_.AutoUpdateSortOrder;
    }
    sortColumns |= AssignNumberIfDifferent(rs.m_End1IntercomIndex, trunk.End1Intercom());
    sortColumns |= AssignNumberIfDifferent(rs.m_End1Number, trunk.End1Number());
    sortColumns |= AssignNumberIfDifferent(rs.m_End2IntercomIndex, trunk.End2Intercom());
    sortColumns |= AssignNumberIfDifferent(rs.m_End2Number, trunk.End2Number());
    sortColumns |= AssignNumberIfDifferent(rs.m_Fixed1IntercomIndex, trunk.Fixed1Intercom());
    sortColumns |= AssignIfDifferent(rs.m_Fixed1Function, FunctionCode(trunk.Fixed1FunctionType()));
    sortColumns |= AssignNumberIfDifferent(rs.m_Fixed1Number, trunk.Fixed1Number());
    sortColumns |= AssignNumberIfDifferent(rs.m_Fixed2IntercomIndex, trunk.Fixed2Intercom());
    sortColumns |= AssignIfDifferent(rs.m_Fixed2Function, FunctionCode(trunk.Fixed2FunctionType()));
    sortColumns |= AssignNumberIfDifferent(rs.m_Fixed2Number, trunk.Fixed2Number());
    rs.Update();
    hint |= hint::kTrunksEdited;
    if (sortColumns) {
        hint |= hint::kTrunkSortColumns;
    }
}

void CModelWriteBack::WriteTrunkUsage(int number, TrunkUsageRecord& usage, ViewUpdateHint& hint) {
    if (usage.flags.Test(recordbit::kFilled)) {
        ledger_.Clear(usage.flags, recordbit::kFilled);
        CRequestsRS& rs = db_.Requests();
        WriteRow(rs, "Trunk", number, [&] { WriteUsageRow(rs, number, usage, hint); });
    }
    if (usage.flags.Test(recordbit::kChanged)) {
        ledger_.Clear(usage.flags, recordbit::kChanged);
        CRequests2RS& rs = db_.RequestUpdates();
        WriteRow(rs, "Trunk", number, [&] { UpdateUsageRow(rs, usage, hint); });
    }
}

void CModelWriteBack::WriteUsageRow(CRequestsRS& rs, int number, TrunkUsageRecord& usage,
                                    ViewUpdateHint& hint) {
    // kNone means the usage has no request row yet, so one is added; a request number whose row is
    // not found writes nothing, sets no hint and raises no alarm.
    const bool add = usage.requestNumber == kNone;
    if (add) {
        rs.AddNew();
    } else if (rs.Seek(static_cast<int32_t>(usage.requestNumber))) {
        rs.Edit();
    } else {
        return;
    }
    rs.m_End1IntercomIndex = static_cast<int16_t>(usage.source.intercom);
    rs.m_End1Function = FunctionCode(usage.source.functionType);
    rs.m_End1Number = usage.source.number;
    rs.m_End2IntercomIndex = static_cast<int16_t>(usage.destination.intercom);
    rs.m_End2Function = FunctionCode(usage.destination.functionType);
    rs.m_End2Number = usage.destination.number;
    rs.m_State = StoredText(usage.state == TrunkUsageRecord::kInUse ? RequestState::Active
                                                                    : RequestState::Allocated);
    rs.m_Trunk1Index = static_cast<int16_t>(number);
    // Outside 0..kTrunkCount-1 the column is not assigned and keeps whatever the row already held.
    if (usage.cascadeTrunk >= 0 && usage.cascadeTrunk < kTrunkCount) {
        rs.m_Trunk2Index = static_cast<int16_t>(usage.cascadeTrunk);
    }
    rs.m_ActiveTime = usage.startTime;
    WriteEndFlags(rs, usage);
    rs.Update();
    if (add) {
        // The bookmark makes the new row current so m_RequestID reads its assigned ID; the old
        // request number is handed to ledger_.Keep before it is overwritten.
        rs.SetBookmark(rs.GetLastModifiedBookmark());
        ledger_.Keep(usage.requestNumber);
        usage.requestNumber = rs.m_RequestID;
    }
    // Set for an edited row as well as for an added one.
    hint |= hint::kRequestsNew;
    RaiseAlarm(devicetype::kRequest, usage.requestNumber, alarmcat::kBusy, alarmresolve::kResolve,
               {}, {}, 0, usage.startTime);
}

void CModelWriteBack::UpdateUsageRow(CRequests2RS& rs, TrunkUsageRecord& usage,
                                     ViewUpdateHint& hint) {
    if (!rs.Seek(static_cast<int32_t>(usage.requestNumber))) {
        // Its row was refused, or is gone: an ended usage frees its record all the same.
        if (usage.state == TrunkUsageRecord::kEnded) {
            // The state is handed to ledger_.Keep before it is overwritten, here and below.
            ledger_.Keep(usage.state);
            usage.state = TrunkUsageRecord::kFree;
        }
        return;
    }
    rs.Edit();
    const int requestId = rs.m_RequestID;
    // Read before the state column is overwritten, so the alarm choice below uses the row's
    // previous state.
    const bool wasQueued = rs.m_State.Value() == StoredText(RequestState::Queued);
    if (usage.state == TrunkUsageRecord::kEnded) {
        ledger_.Keep(usage.state);
        usage.state = TrunkUsageRecord::kFree;
        // A request that was still queued when its usage ended raises its busy alarm as
        // unresolved, at the end time.
        if (wasQueued) {
            RaiseAlarm(devicetype::kRequest, requestId, alarmcat::kBusy, alarmresolve::kUnresolved,
                       {}, {}, 0, usage.endTime);
        }
        rs.m_FinishedTime = usage.endTime;
        rs.m_State = StoredText(RequestState::Finished);
    } else {
        WriteEndFlags(rs, usage);
        // A queued request that now has a usage resolves its busy alarm.
        if (wasQueued) {
            RaiseAlarm(devicetype::kRequest, requestId, alarmcat::kBusy, alarmresolve::kResolve, {},
                       {}, 0);
        }
        rs.m_State = StoredText(usage.state == TrunkUsageRecord::kInUse ? RequestState::Active
                                                                        : RequestState::Allocated);
    }
    rs.Update();
    hint |= hint::kRequestsEdited;
}

}  // namespace corvane
