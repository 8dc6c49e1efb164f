/*
 * Encodes and decodes the little-endian byte stream of layout files. LayoutArchiveOut appends
 * words, dwords, counts and length-prefixed strings to a growing buffer, and LayoutArchiveIn reads
 * the same forms back from a byte span at a moving position. Every read first checks the bytes
 * left through Need, so a short or damaged file ends in a LayoutFormatError carrying the offset
 * where reading stopped. Text is stored in the ANSI code page and handed out as UTF-8.
 */
#include "graphics/LayoutArchiveBytes.h"

#include <algorithm>

#include "platform/AnsiCodePage.h"
#include "platform/Format.h"

namespace corvane {
namespace {

constexpr uint8_t kLongLength = 0xFF;
constexpr uint16_t kUnicodeMark = 0xFFFE;
constexpr uint16_t kWideLength = 0xFFFF;

}  // namespace

LayoutFormatError::LayoutFormatError(const std::string& what, size_t offset)
    : std::runtime_error(StrFormat("%s (at byte %zu)", what.c_str(), offset)), offset_(offset) {}

void LayoutArchiveOut::Word(uint16_t value) {
    bytes_ += static_cast<char>(value & 0xFF);
    bytes_ += static_cast<char>(value >> 8);
}

void LayoutArchiveOut::Dword(uint32_t value) {
    Word(static_cast<uint16_t>(value & 0xFFFF));
    Word(static_cast<uint16_t>(value >> 16));
}

// Counts below 0xFFFF take one word; larger ones write 0xFFFF as an escape and then a dword, e.g.
// 70000 gives FF FF 70 11 01 00.
void LayoutArchiveOut::Count(uint32_t count) {
    if (count < 0xFFFF) {
        Word(static_cast<uint16_t>(count));
    } else {
        Word(0xFFFF);
        Dword(count);
    }
}

void LayoutArchiveOut::String(std::string_view utf8) {
    const std::string ansi = Utf8ToAnsi(utf8);
    if (ansi.size() > UINT32_MAX) {
        throw LayoutFormatError("a text is too long to store", bytes_.size());
    }
    const auto length = static_cast<uint32_t>(ansi.size());
    // The prefix grows in three steps so that a word length never equals the Unicode mark or the
    // wide escape: a text of 0xFFFE characters already takes the dword form.
    if (length < kLongLength) {
        bytes_ += static_cast<char>(length);
    } else if (length < kUnicodeMark) {
        bytes_ += static_cast<char>(kLongLength);
        Word(static_cast<uint16_t>(length));
    } else {
        bytes_ += static_cast<char>(kLongLength);
        Word(kWideLength);
        Dword(length);
    }
    bytes_ += ansi;
}

void LayoutArchiveIn::Fail(const std::string& what) const {
    throw LayoutFormatError(what, pos_);
}

void LayoutArchiveIn::Need(size_t length) const {
    if (length > Remaining()) {
        Fail("the file ends early");
    }
}

uint8_t LayoutArchiveIn::Byte() {
    Need(1);
    return bytes_[pos_++];
}

uint16_t LayoutArchiveIn::Word() {
    Need(2);
    // Low byte first: the bytes 34 12 give 0x1234.
    const uint16_t value = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return value;
}

uint32_t LayoutArchiveIn::Dword() {
    const uint32_t low = Word();
    const uint32_t high = Word();
    return low | (high << 16);
}

uint32_t LayoutArchiveIn::Count() {
    const uint16_t count = Word();
    return count < 0xFFFF ? count : Dword();
}

uint32_t LayoutArchiveIn::StringLength() {
    const uint8_t length = Byte();
    if (length < kLongLength) {
        return length;
    }
    const uint16_t wide = Word();
    return wide < kWideLength ? wide : Dword();
}

std::string LayoutArchiveIn::String(size_t maxLength) {
    const size_t start = pos_;
    bool unicode = false;
    uint32_t length = 0;
    // A 0xFF byte followed by the Unicode mark starts a UTF-16 text; anything else is rewound and
    // read as an ANSI length prefix.
    if (Byte() == kLongLength && Word() == kUnicodeMark) {
        unicode = true;
        length = StringLength();
    } else {
        pos_ = start;
        length = StringLength();
    }
    const size_t size = unicode ? size_t{length} * 2 : length;
    // Checked before anything is allocated or read, so a huge length from a damaged file fails
    // here; a UTF-16 text of 5 characters needs 10 bytes.
    if (size > Remaining()) {
        Fail(StrFormat("a text of %u characters is longer than the rest of the file", length));
    }
    // Characters beyond maxLength are still consumed, so the position lands after the whole text.
    const size_t kept = std::min<size_t>(length, maxLength);
    if (!unicode) {
        const std::string_view ansi = Raw(length);
        return AnsiToUtf8(ansi.substr(0, kept));
    }
    std::u16string units(kept, u'\0');
    for (char16_t& unit : units) {
        unit = Word();
    }
    Raw((length - kept) * 2);
    return AnsiToUtf8(Utf16ToAnsi(units));
}

std::string_view LayoutArchiveIn::Raw(size_t length) {
    Need(length);
    const auto* data = reinterpret_cast<const char*>(bytes_.data() + pos_);
    pos_ += length;
    return {data, length};
}

}  // namespace corvane
