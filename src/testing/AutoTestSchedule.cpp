/*
 * Decides once per day when to queue automatic tests of every trunk, from the daily or weekly time
 * in the settings. MarkTrunksForAutoTesting is meant to be called repeatedly; doneDay_ keeps one
 * run per day.
 */
#include "testing/AutoTestSchedule.h"

#include <chrono>

#include "model/VorlinModel.h"
#include "settings/AppSettings.h"
#include "store/DaoException.h"
#include "store/VorlinDatabase.h"

namespace corvane {

CAutoTestSchedule::CAutoTestSchedule(CVorlinModel& model, CVorlinDatabase& db,
                                     const SharedSettings& settings, const IClock& clock)
    : model_(model), db_(db), settings_(settings), clock_(clock) {}

void CAutoTestSchedule::MarkTrunksForAutoTesting() {
    const AppSettings s = settings_.Snapshot();
    if (s.AutomaticTestMode == kNever) {
        return;
    }
    const LocalTime now = ToLocalTime(clock_.Now());
    const long timeOfDay = now.hour * 3600L + now.minute * 60L + now.second;
    const Day today{now.year, now.month, now.day};
    // On the first call the test time may already have passed; that day is then marked done
    // without queueing.
    const bool firstCall = dayLastSeen_ == Day{};
    dayLastSeen_ = today;
    if (doneDay_ == today) {
        return;
    }
    std::chrono::seconds setTime;
    if (s.AutomaticTestMode == kWeekly) {
        if (now.weekday != s.WeeklyTestDayInUse()) {
            return;
        }
        setTime = s.WeeklyTestTimeInUse();
    } else if (s.AutomaticTestMode == kDaily) {
        setTime = s.DailyTestTimeInUse();
    } else {
        return;
    }
    // Strictly after: with a set time of 7200 s, 02:00:00 waits and 02:00:01 queues.
    if (timeOfDay <= setTime.count()) {
        return;
    }
    // Marked before queueing, so a closed database or a failure still skips the rest of the day.
    doneDay_ = today;
    if (firstCall) {
        return;
    }
    QueueAllTrunks();
}

void CAutoTestSchedule::QueueAllTrunks() {
    if (!db_.IsOpen()) {
        return;
    }
    try {
        CTrunksRS& rs = db_.Trunks();
        rs.MoveFirst();
        while (!rs.IsEOF()) {
            // Refused for the trunks whose automatic testing is off.
            model_.QueueTrunkTest(true, rs.m_TrunkIndex.Value(), false, false);
            rs.MoveNext();
        }
    } catch (const CDaoException& e) {
        ReportDaoException(e, "Error, marking trunks for auto testing\nDescription: %s");
    }
}

}  // namespace corvane
