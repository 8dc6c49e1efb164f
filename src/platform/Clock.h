#pragma once

#include <chrono>
#include <ctime>
#include <optional>

struct pollfd;

namespace corvane {

using WallTime = std::chrono::system_clock::time_point;
using SteadyTime = std::chrono::steady_clock::time_point;

// Every time the system measures comes from a clock like this, so tests can move time.
// Intervals use the steady clock, dates the wall clock.
class IClock {
public:
    virtual ~IClock() = default;
    virtual WallTime Now() const = 0;
    virtual SteadyTime Steady() const = 0;
    // Waits for the descriptor's events until the deadline on this clock, as poll() does: 1
    // when they came, 0 at the deadline, -1 with errno on a failure. A test clock that moves
    // its time past the deadline ends the wait there.
    virtual int Poll(pollfd& descriptor, SteadyTime deadline) const;
};

class SystemClock final : public IClock {
public:
    WallTime Now() const override { return std::chrono::system_clock::now(); }
    SteadyTime Steady() const override { return std::chrono::steady_clock::now(); }
};

// The process-wide real clock.
IClock& RealClock();

// A wall time broken down in local time.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 0;  // 1 Sunday .. 7 Saturday
};

LocalTime ToLocalTime(WallTime time);

// The time an age before now, for "older than" limits; none when that lies before the
// earliest time a WallTime holds, so an age that long keeps everything for ever, and none
// for a negative age, which would reach into the future. Computed in whole seconds, so no
// age overflows.
std::optional<WallTime> TimeBefore(WallTime now, std::chrono::seconds age);

}  // namespace corvane
