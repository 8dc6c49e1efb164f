/*
 * Copies a text into a fixed buffer as one log line. Each UTF-8 character is decoded in turn: a
 * byte that starts no character becomes \xHH, a character that EscapeOf names becomes its escape,
 * and any other character is copied as its own bytes. Each piece is copied whole or not at all, so
 * the text is always cut between pieces.
 */
#include "log/LogLineText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/Utf8Text.h"

namespace corvane {
namespace {

// The escape of a character that must not stand as itself in a line, written into escape
// (at least 7 bytes); false for a character that stands as itself.
bool EscapeOf(char32_t c, char* escape) {
    switch (c) {
        case '\n':
            std::memcpy(escape, "\\n", 3);
            return true;
        case '\r':
            std::memcpy(escape, "\\r", 3);
            return true;
        case '\t':
            std::memcpy(escape, "\\t", 3);
            return true;
        default:
            break;
    }
    // Any other C0 control or DEL; for example 0x1B becomes \x1b, which is four bytes plus the
    // NUL.
    if (c < 0x20 || c == 0x7F) {
        std::snprintf(escape, 7, "\\x%02x", static_cast<unsigned>(c));
        return true;
    }
    if ((c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029) {
        std::snprintf(escape, 7, "\\u%04x", static_cast<unsigned>(c));
        return true;
    }
    return false;
}

}  // namespace

size_t CopyAsLogLine(std::string_view text, char* out, size_t room) {
    if (room == 0) {
        return 0;
    }
    size_t used = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t length = 0;
        const char32_t c = DecodeUtf8At(text, pos, length);
        char escape[7];
        const char* piece = text.data() + pos;
        size_t pieceLength = length;
        // A length of 0 is taken as a byte that starts no well-formed character. That byte is
        // escaped alone, and the scan moves on by one byte.
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<uint8_t>(text[pos]));
            piece = escape;
            pieceLength = 4;
            length = 1;
        } else if (EscapeOf(c, escape)) {
            piece = escape;
            pieceLength = std::strlen(escape);
        }
        // room - 1 keeps a byte for the NUL, so with room 1 only the NUL is written.
        if (used + pieceLength > room - 1) {
            break;
        }
        std::memcpy(out + used, piece, pieceLength);
        used += pieceLength;
        pos += length;
    }
    out[used] = '\0';
    return used;
}

}  // namespace corvane
