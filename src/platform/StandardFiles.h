#pragma once

#include <string>

namespace corvane {

// A service manager may start the program with standard input, output or error closed. Each
// closed one is opened on /dev/null, before anything else opens a file: else the next file
// opened (the signal pipe, the log, the database) would take its number, and what is written
// to standard error would land in it. Returns what could not be opened, empty when all is well.
std::string OpenClosedStandardFiles();

}  // namespace corvane
