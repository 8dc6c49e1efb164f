/*
 * Converts text between a single-byte code page and UTF-8 or UTF-16. Bytes below 0x80 and from
 * 0xA0 to 0xFF stand for the code point of the same value. Bytes 0x80-0x9F go through a 32-entry
 * table. Decoding a byte never fails. Encoding searches the table backwards and writes '?' for any
 * character the page cannot hold, so a round trip keeps only characters the page has.
 */
#include "platform/AnsiCodePage.h"

#include <array>
#include <cstdint>

#include "platform/Utf8Text.h"

namespace corvane {
namespace {

// The characters of bytes 0x80-0x9F; every other byte is the code point of its value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// For example, byte 0xE9 lies outside the table range and becomes U+00E9.
char32_t CharOfByte(uint8_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte};
}

// The byte of a character, or '?' when the code page has none.
char ByteOfChar(char32_t c) {
    // These two ranges map to themselves, so the table is searched only for characters outside
    // them.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    // A linear search over the 32 entries; an entry at index i maps back to byte 0x80 + i.
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    // Each input byte gives at least one output byte, so the input size is a lower bound.
    out.reserve(ansi.size());
    for (char b : ansi) {
        AppendUtf8(out, CharOfByte(static_cast<uint8_t>(b)));
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // When DecodeUtf8At reports length 0, exactly one byte is replaced by '?' and skipped, so the
    // loop always moves forward and later valid sequences still decode.
    for (size_t pos = 0; pos < utf8.size();) {
        size_t length = 0;
        const char32_t c = DecodeUtf8At(utf8, pos, length);
        if (length == 0) {
            out += '?';
            ++pos;
        } else {
            out += ByteOfChar(c);
            pos += length;
        }
    }
    return out;
}

std::string Utf16ToAnsi(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        // A high surrogate followed by a low one is consumed as a unit; the character lies above
        // U+FFFF, which no code page byte covers.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            ++i;  // a pair stands for one character beyond the code page
            out += '?';
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out += '?';
        } else {
            out += ByteOfChar(unit);
        }
    }
    return out;
}

}  // namespace corvane
