#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Texts are held in UTF-8; widths, cuts and padding count characters, never bytes, so that a
// character is never cut in two.

// The character of the sequence at pos and its length in bytes; length 0 when the bytes
// there are no UTF-8 (a stray, overlong or cut sequence, a surrogate).
char32_t DecodeUtf8At(std::string_view text, size_t pos, size_t& length);
void AppendUtf8(std::string& out, char32_t c);

// Characters of the text; each byte that is no UTF-8 counts as one.
size_t Utf8Length(std::string_view text);
// The bytes of the first count characters of the text (all of it when it is shorter).
size_t Utf8PrefixBytes(std::string_view text, size_t count);
// The text from character first on, at most count characters.
std::string Utf8Substr(std::string_view text, size_t first, size_t count);

}  // namespace corvane
