// The periodic steps of the archive scheme: moving closed rows and purging old ones.
#include "store/ArchiveScheme.h"

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "platform/Format.h"
#include "store/DaoException.h"
#include "store/DatabaseSchema.h"
#include "store/VorlinDatabase.h"

namespace corvane {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {

// Whether a period has passed; in whole seconds, where no period the settings hold overflows.
bool HasPassed(SteadyTime::duration elapsed, seconds period) {
    // Compares in whole seconds after rounding down: with a period of 60 s, 59.9 s elapsed counts
    // as 59 and is not yet due.
    return std::chrono::floor<seconds>(elapsed) >= period;
}

}  // namespace

// TaskPeriod and MoveAge are in minutes, PurgeAge in hours and DeleteDayFilesAge in days; a
// TaskPeriod of 1 gives 60 s and a PurgeAge of 168 gives 604800 s.
ArchivePolicy MakeArchivePolicy(const ArchiveSettings& inUse) {
    ArchivePolicy p;
    p.taskPeriod = minutes(inUse.TaskPeriod);
    p.moveAge = minutes(inUse.MoveAge);
    p.purgeAge = hours(inUse.PurgeAge);
    p.createDayFiles = inUse.CreateDayArchiveFiles;
    p.deleteDayFiles = inUse.DeleteDayArchiveFiles;
    p.deleteDayFilesAge = hours(24) * inUse.DeleteDayArchiveFilesAge;
    p.dailyTime = inUse.DailyDayArchiveTime;
    return p;
}

DaoValue MoveStepTimes::CutoffValue() const {
    // A null parameter matches no row in a comparison, so without a cutoff a move condition
    // selects nothing.
    return cutoff ? DaoValue::Date(*cutoff) : DaoValue();
}

CArchiveScheme::CArchiveScheme(CVorlinDatabase& db, const ArchiveKind& kind, const IClock& clock)
    : db_(db),
      kind_(kind),
      clock_(clock),
      // A day in the past, so the first tick runs every step.
      lastMoveCheck_(clock.Steady() - hours(24)),
      lastPurgeCheck_(clock.Steady() - hours(24)) {
    // Built once, in the layout's order, joined with ", "; the move and the day copies use the
    // same list on both sides.
    for (const auto& field : kind_.layout.fields) {
        columns_ += (columns_.empty() ? "" : ", ") + QuoteIdentifier(field.name);
    }
}

const CDiagLogSource& CArchiveScheme::Log() const {
    return db_.Log();
}

std::optional<MoveStepTimes> CArchiveScheme::BeginMoveStep(const ArchivePolicy& policy) {
    const SteadyTime now = clock_.Steady();
    if (!HasPassed(now - lastMoveCheck_, policy.taskPeriod)) {
        return std::nullopt;
    }
    // Set before the move runs, so a failing move is tried again only after a full period.
    lastMoveCheck_ = now;
    Log().Printf(loglevel::kTrace, "Checking for %s table archiving required", kind_.liveTable);
    const WallTime wall = clock_.Now();
    return MoveStepTimes{wall, TimeBefore(wall, policy.moveAge)};
}

void CArchiveScheme::LogMoveError(const CDaoException& e) {
    LogStepError("archiving", e);
}

void CArchiveScheme::LogStepError(const char* what, const CDaoException& e) {
    // The outage report takes a format whose %s receives the description.
    if (!TellOutage(e, StrFormat("Error during %s %s", kind_.noun, what) + "\nDescription: %s")) {
        Log().Printf(loglevel::kAlways, "Error during %s %s: %s", kind_.noun, what,
                     e.Description().c_str());
    }
}

bool CArchiveScheme::TellOutage(const CDaoException& e, const std::string& format) {
    // Any other failure returns false, and the caller logs it itself.
    if (!CDatabaseOutage::RefusesWrites(e)) {
        return false;
    }
    db_.Outage().WriteFailed(e, format);
    db_.Outage().ShowReport();
    return true;
}

bool CArchiveScheme::MoveRows(const std::string& condition, const std::vector<DaoValue>& params) {
    CDaoDatabase& db = db_.Database();
    try {
        CDaoTransaction transaction(db);
        // Columns by name: a table upgraded in place may hold them in another order.
        db.Execute("INSERT INTO " + QuoteIdentifier(kind_.archiveTable) + " (" + columns_ +
                       ") SELECT " + columns_ + " FROM " + QuoteIdentifier(kind_.liveTable) +
                       " WHERE " + condition,
                   params);
        // The delete below must remove exactly this many rows for the move to commit.
        const long copied = db.GetRecordsAffected();
        // Nothing to move: the empty transaction goes back, and false tells the caller no rows
        // moved.
        if (copied == 0) {
            return false;
        }
        db.Execute("DELETE FROM " + QuoteIdentifier(kind_.liveTable) + " WHERE " + condition,
                   params);
        const long deleted = db.GetRecordsAffected();
        if (deleted != copied) {
            // Rows would be lost or doubled: the transaction goes back.
            Log().Printf(loglevel::kNotice,
                         "Error Archiving, number copied %ld not equal to number deleted %ld",
                         copied, deleted);
            return false;
        }
        transaction.Commit();
        // Only a commit marks the database as taking writes again.
        db_.Outage().WriteSucceeded();
        Log().Printf(loglevel::kTrace, "Archiving, copied %ld records to %s table", copied,
                     kind_.archiveTable);
        Log().Printf(loglevel::kTrace, "Archiving, deleted %ld records from %s table", deleted,
                     kind_.liveTable);
        return true;
    } catch (const CDaoException& e) {
        LogMoveError(e);
        return false;
    }
}

void CArchiveScheme::Maintain(const ArchivePolicy& policy) {
    // Day files take the place of the purge; a policy never runs both.
    if (policy.createDayFiles) {
        DayStep(policy);
    } else {
        PurgeStep(policy);
    }
}

void CArchiveScheme::PurgeStep(const ArchivePolicy& policy) {
    const SteadyTime now = clock_.Steady();
    // The purge waits ten task periods: 600 s with a 60 s period.
    if (!HasPassed(now - lastPurgeCheck_, policy.taskPeriod * 10)) {
        return;
    }
    lastPurgeCheck_ = now;
    Log().Printf(loglevel::kTrace, "Checking for %s table deleting required", kind_.archiveTable);
    const std::optional<WallTime> cutoff = TimeBefore(clock_.Now(), policy.purgeAge);
    if (!cutoff) {
        return;  // kept for ever
    }
    CDaoDatabase& db = db_.Database();
    try {
        // A row whose purge column is null is never less than the cutoff, so it stays.
        db.Execute("DELETE FROM " + QuoteIdentifier(kind_.archiveTable) + " WHERE (" +
                       QuoteIdentifier(kind_.purgeColumn) + " < ?1)",
                   {DaoValue::Date(*cutoff)});
        const long deleted = db.GetRecordsAffected();
        // The outage is told of a success only when rows actually went.
        if (deleted > 0) {
            db_.Outage().WriteSucceeded();
            Log().Printf(loglevel::kTrace, "Archiving, deleted %ld records from %s table", deleted,
                         kind_.archiveTable);
        }
    } catch (const CDaoException& e) {
        LogStepError("archive deleting", e);
    }
}

}  // namespace corvane
