/*
 * Decodes and encodes UTF-8 one code point at a time, and counts or cuts text by characters.
 * DecodeUtf8At checks each sequence strictly. StepAt wraps it so that a walk advances a single
 * byte over anything invalid. Utf8Length, Utf8PrefixBytes and Utf8Substr all walk through StepAt,
 * so they agree on where each character ends.
 */
#include "platform/Utf8Text.h"

#include <cstdint>

namespace corvane {
namespace {

// Bytes of the character at pos, counting a byte that is no UTF-8 as one.
size_t StepAt(std::string_view text, size_t pos) {
    size_t length = 0;
    DecodeUtf8At(text, pos, length);
    // Advancing at least one byte keeps the walks from looping forever on invalid bytes.
    return length == 0 ? 1 : length;
}

}  // namespace

char32_t DecodeUtf8At(std::string_view s, size_t pos, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[pos + i]); };
    length = 0;
    if (pos >= s.size()) {
        return 0;
    }
    const uint8_t lead = byte(0);
    size_t need = 0;
    char32_t c = 0;
    char32_t least = 0;
    // The lead byte picks the sequence length, its payload bits and the smallest value that length
    // may encode. For example, 0xC3 has top bits 110, giving need 2, c = 0x03 and least 0x80.
    if (lead < 0x80) {
        length = 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        need = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is rejected before any continuation byte is
    // read, so byte(i) never reads past s.
    if (pos + need > s.size()) {
        return 0;
    }
    for (size_t i = 1; i < need; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        // For C3 A9: c = (0x03 << 6) | 0x29 = 0xE9.
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // This rejects overlong forms (C0 80 decodes to 0, which is below 0x80), values past U+10FFFF,
    // and UTF-16 surrogates.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    length = need;
    return c;
}

// The inverse of DecodeUtf8At, choosing the byte count from the value's size; for example, 0xE9
// gives C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

size_t Utf8Length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos += StepAt(text, pos)) {
        ++count;
    }
    return count;
}

size_t Utf8PrefixBytes(std::string_view text, size_t count) {
    size_t pos = 0;
    // StepAt never steps past the end, so pos stops at text.size() even when count is larger.
    for (; pos < text.size() && count > 0; --count) {
        pos += StepAt(text, pos);
    }
    return pos;
}

std::string Utf8Substr(std::string_view text, size_t first, size_t count) {
    // Both offsets come from Utf8PrefixBytes, which never exceeds the size, so substr never
    // throws; a first past the end yields an empty string.
    const std::string_view rest = text.substr(Utf8PrefixBytes(text, first));
    return std::string(rest.substr(0, Utf8PrefixBytes(rest, count)));
}

}  // namespace corvane
