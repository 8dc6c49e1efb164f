#include "mail/MailCharset.h"

#include <algorithm>
#include <cstdint>

namespace corvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence at the text's start (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF); 0 when there is none.
size_t SequenceLength(std::string_view text) {
    const auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    uint8_t low = 0x80;  // the bounds of the second byte
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(at(i))) {
            return 0;
        }
    }
    return length;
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
    while (!text.empty()) {
        const size_t length = SequenceLength(text);
        if (length == 0) {
            out += kReplacement;
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    while (!text.empty()) {
        text.remove_prefix(std::max<size_t>(SequenceLength(text), 1));
        ++count;
    }
    return count;
}

std::vector<std::string_view> SplitUtf8(std::string_view text, size_t maxBytes) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const size_t most = std::min(maxBytes, text.size());
        size_t end = most;
        while (end < text.size() && end > 0 && IsContinuation(static_cast<uint8_t>(text[end]))) {
            --end;
        }
        if (end == 0) {
            end = most;  // no character starts within reach: cut where the bound says
        }
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return pieces;
}

}  // namespace corvane
