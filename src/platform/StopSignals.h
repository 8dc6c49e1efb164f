#pragma once

#include <string>

namespace corvane {

// SIGTERM, SIGINT and SIGHUP ask the program to stop in order, at any moment of its run. Their
// handler does only what is safe there: it notes the request and writes the signal's number
// into a pipe, whose reading end the event loop watches.
bool IsStopSignal(int signalNumber);

// Catches the stop signals from now on; once caught, calling again changes nothing. error says
// why they could not be caught.
bool CatchStopSignals(std::string& error);
// The pipe's reading end; -1 while the signals are not caught.
int StopSignalFd();
// The last stop signal caught since CatchStopSignals; 0 when none came.
int StopSignalReceived();

// The program is stopping: the stop signals are ignored from now on, so that none cuts the stop
// or the exit after it short.
void IgnoreStopSignals();
// Back to the handlers there were before CatchStopSignals, the pipe closed.
void ReleaseStopSignals();

}  // namespace corvane
