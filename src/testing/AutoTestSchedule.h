#pragma once

#include "platform/Clock.h"

namespace corvane {

class CVorlinDatabase;
class CVorlinModel;
class SharedSettings;

// Queues every trunk whose automatic testing is enabled once a day or once a week, when the
// local time of day first passes the set time. Called on every tick, before the sequencer.
// A set time that had already passed when the program started is not caught up that day.
class CAutoTestSchedule {
public:
    static constexpr int kDaily = 0, kWeekly = 1, kNever = 2;

    CAutoTestSchedule(CVorlinModel& model, CVorlinDatabase& db, const SharedSettings& settings,
                      const IClock& clock);

    void MarkTrunksForAutoTesting();

    // After the schedule was edited: the next call only records the day, so a new time that
    // has already passed today does not fire until tomorrow.
    void ResetDayLastSeen() { dayLastSeen_ = doneDay_ = {}; }

    // A local calendar date; all zero for none.
    struct Day {
        int year = 0, month = 0, day = 0;
        bool operator==(const Day&) const = default;
    };
    // All zero before the first call.
    Day DayLastSeen() const { return dayLastSeen_; }
    bool IsDoneToday() const { return dayLastSeen_ != Day{} && doneDay_ == dayLastSeen_; }

private:
    void QueueAllTrunks();

    CVorlinModel& model_;
    CVorlinDatabase& db_;
    const SharedSettings& settings_;
    const IClock& clock_;
    Day dayLastSeen_;
    // The date whose run is done, not its weekday: a clock set back across midnight comes
    // to that date again and must not run it twice.
    Day doneDay_;
};

}  // namespace corvane
