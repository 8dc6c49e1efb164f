#pragma once

namespace corvane::loglevel {

// The level of a log line: a source writes the lines whose level is at most its own. The
// settings offer 0 to 10; the program writes lines of these levels only.

// Faults and the main events of the program: written whenever the log is on.
inline constexpr int kAlways = 0;
// Worth knowing, handled on the spot: a row skipped, a text cut, a port reopened, a retry set.
inline constexpr int kNotice = 1;
// One step that failed and is retried or got past: a time-out, a bad or refused reply.
inline constexpr int kFailure = 2;
// The progress of each step: messages sent and replies handled, passes begun and ended.
inline constexpr int kTrace = 3;
// What crosses the wire: the bytes of a port, the commands and replies of a dialogue.
inline constexpr int kWire = 4;
// Every single transmission and reception, stale or partial replies included.
inline constexpr int kWireDetail = 5;

}  // namespace corvane::loglevel
