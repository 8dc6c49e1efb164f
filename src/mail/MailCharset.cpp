/*
 * Byte-level UTF-8 helpers for mail text: a 7-bit test, a repair that replaces bytes which start
 * no sequence with U+FFFD by way of DecodeUtf8At, and a split into pieces of bounded size. The
 * split backs each cut up to the start of a character.
 */
#include "mail/MailCharset.h"

#include <algorithm>
#include <cstdint>

#include "platform/Utf8Text.h"

namespace corvane {
namespace {

// U+FFFD encoded as UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<uint8_t>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t length = 0;
        DecodeUtf8At(text, pos, length);
        // A zero length marks a byte that starts no well-formed sequence. Only that byte is
        // replaced, and decoding resumes at the next byte.
        if (length == 0) {
            out += kReplacement;
            ++pos;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

std::vector<std::string_view> SplitUtf8(std::string_view text, size_t maxBytes) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const size_t most = std::min(maxBytes, text.size());
        size_t end = most;
        // Backs the cut off while the byte there continues a character. For example, with maxBytes
        // 4 over "a" followed by a 4-byte character, end falls from 4 to 1, so the pieces are "a"
        // and then the whole character.
        while (end < text.size() && end > 0 && IsContinuation(static_cast<uint8_t>(text[end]))) {
            --end;
        }
        // end reaches 0 only when every byte from 1 up to the bound continues a character, which
        // well-formed input with maxBytes of at least 4 does not give.
        if (end == 0) {
            end = most;  // no character starts within reach: cut where the bound says
        }
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return pieces;
}

}  // namespace corvane
