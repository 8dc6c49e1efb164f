/*
 * Tracks the write outage that the header describes. WriteFailed counts failures. The first one is
 * logged, kept for ShowReport, and drops the connection's busy timeout to zero. Later failures
 * other than another program's lock are counted and summed up in a line at most once per
 * kRepeatLinePeriod. WriteSucceeded ends the outage, logs the count and restores
 * CDaoDatabase::kBusyTimeout. Failures are judged by the primary result code, the low byte of an
 * extended SQLite code.
 */
#include "store/DatabaseOutage.h"

#include <sqlite3.h>

#include <chrono>

#include "log/LogLevels.h"
#include "store/VorlinDatabase.h"

namespace corvane {
namespace {

bool IsLockedByAnother(const CDaoException& e) {
    // An extended code such as SQLITE_BUSY_SNAPSHOT, 517, masks to 5, which is SQLITE_BUSY.
    const int primary = e.Code() & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

bool CDatabaseOutage::RefusesWrites(const CDaoException& e) {
    switch (e.Code() & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return false;
    }
}

void CDatabaseOutage::WriteFailed(const CDaoException& e, const std::string& format) {
    const CDiagLogSource& log = db_.Log();
    const SteadyTime now = clock_.Steady();
    // The count is raised first, so it equals 1 only on the first failure of an outage.
    if (++failedWrites_ == 1) {
        log.Printf(loglevel::kAlways,
                   "The database refuses writes: %s. What it did not take is kept and tried "
                   "again on the next ticks",
                   e.Description().c_str());
        db_.Database().SetBusyTimeout(std::chrono::milliseconds::zero());
        report_.emplace(e, format);
        lastLine_ = now;
        failedSinceLine_ = 0;
        return;
    }
    // A lock failure still raises failedWrites_ but never counts toward the repeat line.
    if (IsLockedByAnother(e)) {
        return;
    }
    // A full disk fails every pass of every tick: a line a minute tells as much.
    ++failedSinceLine_;
    if (now - lastLine_ >= kRepeatLinePeriod) {
        log.Printf(loglevel::kNotice,
                   "The database still refuses writes: %s; %d writes failed in the last %lld s",
                   e.Description().c_str(), failedSinceLine_,
                   static_cast<long long>(
                       std::chrono::duration_cast<std::chrono::seconds>(now - lastLine_).count()));
        lastLine_ = now;
        failedSinceLine_ = 0;
    }
}

void CDatabaseOutage::ShowReport() {
    if (!report_) {
        return;
    }
    // Cleared before the box opens, so each kept report is shown only once.
    const auto report = std::move(*report_);
    report_.reset();
    ReportDaoException(report.first, report.second);
}

void CDatabaseOutage::WriteSucceeded() {
    if (failedWrites_ == 0) {
        return;
    }
    db_.Log().Printf(loglevel::kAlways, "The database takes writes again after %d failed writes",
                     failedWrites_);
    failedWrites_ = 0;
    db_.Database().SetBusyTimeout(CDaoDatabase::kBusyTimeout);
}

}  // namespace corvane
