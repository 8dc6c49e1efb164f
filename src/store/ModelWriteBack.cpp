/*
 * Runs each write-back pass over one model collection inside a single database transaction, and
 * records what the pass changes in the model so that a lost transaction can undo it. RunPass
 * drives the frame. BeginPass opens the transaction, and the pass's own writes run next.
 * CommitPass then commits, or after a database exception EndFailedPass reports the error and still
 * tries to commit the rows written so far. During a pass the ledger gathers cleared change bits,
 * overwritten fields and deferred actions such as alarms. Committed runs the deferred actions, and
 * RolledBack restores the fields and bits. RowRefused lets the pass skip one rejected row, logging
 * it once, and keep going.
 */
#include "store/ModelWriteBack.h"

#include "log/LogLevels.h"
#include "model/VorlinModel.h"
#include "platform/Format.h"
#include "store/DaoException.h"
#include "store/DaoRecordset.h"
#include "store/FunctionCodes.h"
#include "store/VorlinDatabase.h"

namespace corvane {

CModelWriteBack::CModelWriteBack(CVorlinModel& model, CVorlinDatabase& db,
                                 const SharedSettings& settings)
    : model_(model), db_(db), sharedSettings_(settings), settings_(settings.Snapshot()) {}

void CModelWriteBack::PassLedger::Clear(ChangeFlags& flags, uint8_t bits) {
    if (flags.Test(bits)) {
        // Only the bits that were really set are recorded, so RolledBack re-marks exactly those.
        // For example, a mask of 0b0101 cleared with bits 0b0011 records 0b0001.
        cleared_.emplace_back(&flags, static_cast<uint8_t>(flags.Mask() & bits));
    }
    flags.Clear(bits);
}

void CModelWriteBack::PassLedger::Keep(int32_t& field) {
    // Stores the address together with the current value, so the field must outlive the pass until
    // Committed or RolledBack empties the list.
    kept_.emplace_back(&field, field);
}

void CModelWriteBack::PassLedger::Later(std::function<void()> action) {
    later_.push_back(std::move(action));
}

void CModelWriteBack::PassLedger::Committed() {
    std::vector<std::function<void()>> actions;
    // Swapping the list out first means an action that calls Later adds to a fresh list instead of
    // the one being iterated. Such new actions wait for the next Committed or RolledBack.
    actions.swap(later_);
    for (const auto& action : actions) {
        action();
    }
    cleared_.clear();
    kept_.clear();
}

void CModelWriteBack::PassLedger::RolledBack() {
    // Backwards, so that a value kept twice gets the one from before the pass.
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        *it->first = it->second;
    }
    for (auto& [flags, bits] : cleared_) {
        flags->Mark(bits);
    }
    cleared_.clear();
    kept_.clear();
    // Deferred actions are dropped unrun, so an alarm of a lost pass is raised later by the pass
    // that does write its rows.
    later_.clear();
}

std::string CModelWriteBack::FunctionCode(int type) {
    // Any type outside 0 to kFunctionTypes - 1, such as -1, gives an empty string instead of
    // indexing past the table.
    return type >= 0 && type < kFunctionTypes ? std::string(kFunctionCodes[type]) : std::string();
}

void CModelWriteBack::RaiseAlarm(int deviceType, int deviceIndex, int category, int resolved,
                                 std::string description, std::string context, int extra,
                                 std::optional<WallTime> at) {
    // The strings are moved into the closure, and the alarm reaches the model only when Committed
    // runs it after a successful commit. A given time is kept, so the alarm carries the moment the
    // change was noticed rather than the moment of writing.
    ledger_.Later([this, deviceType, deviceIndex, category, resolved,
                   description = std::move(description), context = std::move(context), extra, at] {
        if (at) {
            model_.AddAlarmAt(deviceType, deviceIndex, category, resolved, description, context,
                              extra, *at);
        } else {
            model_.AddAlarm(deviceType, deviceIndex, category, resolved, description, context,
                            extra);
        }
    });
}

bool CModelWriteBack::RowRefused(CDaoRecordset& rs, const char* kind, int number,
                                 const CDaoException& e) {
    // The engine undoes the one statement, unless a trigger of another's rolled back it all.
    if (!IsRowRefused(e) || !db_.Database().InTransaction()) {
        return false;
    }
    // Ends the recordset's pending edit so that the next row's edit starts clean.
    rs.CancelUpdate();
    const std::string row = RowName(rs, kind, number);
    std::string& told = refusedRows_[row];
    // Logs only when this row's description differs from the last one logged, so a refusal
    // repeated every tick is logged once. WriteRow erases the entry once the row is written, so a
    // later refusal logs again.
    if (told != e.Description()) {
        told = e.Description();
        db_.Log().Printf(loglevel::kNotice,
                         "%s: the database refuses the row, which stays as it is: %s", row.c_str(),
                         e.Description().c_str());
    }
    return true;
}

std::string CModelWriteBack::RowName(const CDaoRecordset& rs, const char* kind, int number) {
    return StrFormat("%s %d, %s", kind, number, rs.GetTableName().c_str());
}

void CModelWriteBack::RunPass(ModelCollection collection, const char* format, ViewUpdateHint& hint,
                              const std::function<void()>& writeAll,
                              const std::function<void()>& unwritten) {
    std::optional<CDaoTransaction> tx;
    const auto refused = [&] {
        tx.reset();  // what the pass noticed is compared with the rows as they are in the file
        model_.MarkDirty(collection);
        if (unwritten) {
            unwritten();
        }
    };
    if (!BeginPass(tx, collection, format)) {
        refused();
        return;
    }
    // Keeps the hint bits as they were on entry, so that bits ORed in by writes that were then
    // rolled back can be taken back.
    const ViewUpdateHint onEntry = hint;
    try {
        writeAll();
    } catch (const CDaoException& e) {
        // When EndFailedPass manages to commit the work done before the error, the hint keeps the
        // bits of those written rows.
        if (!EndFailedPass(*tx, e, format)) {
            hint = onEntry;
        }
        refused();
        return;
    }
    if (!CommitPass(*tx, format)) {
        hint = onEntry;
        refused();
    }
}

bool CModelWriteBack::BeginPass(std::optional<CDaoTransaction>& tx, ModelCollection collection,
                                const char* format) {
    try {
        // If the constructor throws, tx stays empty, and RunPass returns before dereferencing it.
        tx.emplace(db_.Database());
        return true;
    } catch (const CDaoException& e) {
        db_.Outage().WriteFailed(e, format);
        model_.MarkDirty(collection);
        return false;
    }
}

bool CModelWriteBack::CommitPass(CDaoTransaction& tx, const char* format) {
    try {
        tx.Commit();
    } catch (const CDaoException& e) {
        // The transaction rolls back when tx goes; the model takes back what the pass did.
        db_.Outage().WriteFailed(e, format);
        ledger_.RolledBack();
        return false;
    }
    // Deferred alarms are raised before the outage hears of the success.
    ledger_.Committed();
    db_.Outage().WriteSucceeded();
    return true;
}

bool CModelWriteBack::EndFailedPass(CDaoTransaction& tx, const CDaoException& e,
                                    const char* format) {
    // Reported before the commit attempt, so a failing commit reports a second error.
    db_.Outage().WriteFailed(e, format);
    try {
        tx.Commit();
    } catch (const CDaoException& commit) {
        // Rolled back: the pass's changes are kept for the next, as the outage's lines say.
        db_.Outage().WriteFailed(commit, format);
        ledger_.RolledBack();
        return false;
    }
    // Unlike CommitPass, this path does not call WriteSucceeded, because the pass ended on an
    // error.
    ledger_.Committed();
    return true;
}

}  // namespace corvane
