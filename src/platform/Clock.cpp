#include "platform/Clock.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace corvane {

// A signal ends poll() early; the time left is measured again. A poll that times out ends the
// wait even when the clock says time is left, so a clock that does not move cannot make it spin.
int IClock::Poll(pollfd& descriptor, SteadyTime deadline) const {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady());
        const auto timeout = std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX);
        const int n = ::poll(&descriptor, 1, static_cast<int>(timeout));
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

IClock& RealClock() {
    static SystemClock clock;
    return clock;
}

LocalTime ToLocalTime(WallTime time) {
    using namespace std::chrono;
    const auto since = time.time_since_epoch();
    auto secs = duration_cast<seconds>(since);
    auto millis = duration_cast<milliseconds>(since - secs).count();
    if (millis < 0) {
        millis += 1000;
        secs -= seconds(1);
    }
    const std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.millisecond = static_cast<int>(millis);
    out.weekday = tm.tm_wday + 1;
    return out;
}

std::optional<WallTime> TimeBefore(WallTime now, std::chrono::seconds age) {
    using namespace std::chrono;
    const seconds earliest = ceil<seconds>(WallTime::min().time_since_epoch());
    const seconds whole = floor<seconds>(now.time_since_epoch());
    if (age.count() < 0 || age > whole - earliest) {
        return std::nullopt;
    }
    return WallTime(duration_cast<WallTime::duration>(whole - age)) +
           (now.time_since_epoch() - whole);
}

}  // namespace corvane
