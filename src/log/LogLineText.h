#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

// Every log message is one line, whatever texts of peers and files it quotes: the text goes
// into out (room bytes, NUL included) with each control character escaped (\n, \r, \t, else
// \xHH; C1 controls and the line and paragraph separators as \uHHHH) and each byte that is no
// UTF-8 as \xHH. Cut where the room ends, never inside a character or an escape. Returns the
// characters written before the NUL.
size_t CopyAsLogLine(std::string_view text, char* out, size_t room);

}  // namespace corvane
