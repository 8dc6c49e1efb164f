#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// True when every byte is 7-bit.
bool IsAscii(std::string_view text);

// The text as well-formed UTF-8: a byte that starts no well-formed sequence (a text stored
// before the link converted the controller's 8-bit bytes) becomes U+FFFD.
std::string ValidUtf8(std::string_view text);

// Well-formed UTF-8 cut into pieces of at most maxBytes (at least 4), never inside a
// character.
std::vector<std::string_view> SplitUtf8(std::string_view text, size_t maxBytes);

}  // namespace corvane
