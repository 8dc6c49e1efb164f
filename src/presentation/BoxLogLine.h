#pragma once

#include <string>

namespace corvane {

// A box's lines as one log line.
std::string BoxLogLine(std::string text);

}  // namespace corvane
