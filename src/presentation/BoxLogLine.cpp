/*
 * Replaces each CR and LF with a space, so "a\r\nb" becomes "a  b".
 */
#include "presentation/BoxLogLine.h"

#include <algorithm>

namespace corvane {

std::string BoxLogLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

}  // namespace corvane
