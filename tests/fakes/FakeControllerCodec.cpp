/*
 * Builds and reads the fake's two frame formats. Serial messages are code, number, payload and a
 * CRC-8, framed by 0xF0 and 0xF2 with 0xF1 escapes. UDP messages are a session word, code, a
 * status nibble packed with a 12-bit number, payload and a negated-sum checksum, framed by 0xD5
 * and 0xDD with 0xDA escapes. Each Body function lays out and checks a message, Wrap frames it,
 * Unwrap strips the framing and rejects any malformed frame, and Parse checks the check value and
 * splits the fields. Windows1252 encodes text through iconv.
 */
#include "fakes/FakeControllerCodec.h"

#include <iconv.h>

#include <stdexcept>

namespace corvane::testing::fakewire {
namespace {

// A byte in this set may appear inside a UDP frame only after 0xDA.
bool UdpSpecial(uint8_t b) {
    static const uint8_t kSpecial[] = {0x1A, 0x9E, 0xA5, 0xAD, 0xD5, 0xDA, 0xDD};
    for (const uint8_t s : kSpecial) {
        if (b == s) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Reflected bit-serial CRC: shift right, and XOR in 0xD9 whenever the dropped bit was 1. Feeding
// the body followed by its own CRC byte XORs the register to zero and keeps it there, which is the
// zero SerialParse checks for.
uint8_t Crc8(const std::vector<uint8_t>& bytes) {
    // Bit by bit, where the program uses a table.
    uint8_t crc = 0x5A;
    for (const uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x01) ? static_cast<uint8_t>((crc >> 1) ^ 0xD9)
                               : static_cast<uint8_t>(crc >> 1);
        }
    }
    return crc;
}

std::vector<uint8_t> SerialBody(const SerialMessage& m) {
    std::vector<uint8_t> body{m.code, m.number};
    body.insert(body.end(), m.payload.begin(), m.payload.end());
    body.push_back(Crc8(body));
    return body;
}

// Each of the three frame bytes inside the body becomes 0xF1 followed by the byte minus 0x80, so
// 0xF2 becomes 0xF1 0x72 and no frame byte appears unescaped.
std::vector<uint8_t> SerialWrap(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out{0xF0};
    for (const uint8_t b : body) {
        if (b == 0xF0 || b == 0xF1 || b == 0xF2) {
            out.push_back(0xF1);
            out.push_back(static_cast<uint8_t>(b - 0x80));
        } else {
            out.push_back(b);
        }
    }
    out.push_back(0xF2);
    return out;
}

// Rejects anything before the 0xF0, a second 0xF0, an escape outside 0x70..0x72, bytes after 0xF2,
// a missing end, or a body under three bytes (code, number, CRC).
std::optional<std::vector<uint8_t>> SerialUnwrap(const std::vector<uint8_t>& frame) {
    enum { kOutside, kInside, kEscaped, kDone } state = kOutside;
    std::vector<uint8_t> body;
    for (const uint8_t b : frame) {
        switch (state) {
            case kOutside:
                if (b != 0xF0) {
                    return std::nullopt;
                }
                state = kInside;
                break;
            case kInside:
                if (b == 0xF2) {
                    state = kDone;
                } else if (b == 0xF1) {
                    state = kEscaped;
                } else if (b == 0xF0) {
                    return std::nullopt;
                } else {
                    body.push_back(b);
                }
                break;
            case kEscaped:
                if (b < 0x70 || b > 0x72) {
                    return std::nullopt;
                }
                body.push_back(static_cast<uint8_t>(b + 0x80));
                state = kInside;
                break;
            case kDone:
                return std::nullopt;  // bytes after the end
        }
    }
    if (state != kDone || body.size() < 3) {
        return std::nullopt;
    }
    return body;
}

std::optional<SerialMessage> SerialParse(const std::vector<uint8_t>& frame) {
    const auto body = SerialUnwrap(frame);
    // The CRC over the whole body, including its CRC byte, must come out zero.
    if (!body || Crc8(*body) != 0) {
        return std::nullopt;
    }
    SerialMessage m;
    m.code = (*body)[0];
    m.number = (*body)[1];
    m.payload.assign(body->begin() + 2, body->end() - 1);
    return m;
}

// The two's complement of the byte sum, so body plus checksum sums to zero mod 256; bytes summing
// to 0x30 give 0xD0, and a zero sum gives 0.
uint8_t NegatedSum(const std::vector<uint8_t>& bytes) {
    uint8_t sum = 0;
    for (const uint8_t b : bytes) {
        sum = static_cast<uint8_t>(sum + b);
    }
    return static_cast<uint8_t>(256 - sum);
}

// The status fills the high nibble of the fourth byte and number bits 8..11 fill its low nibble,
// so status 8 with number 0x123 gives 0x81, 0x23.
std::vector<uint8_t> UdpBody(const UdpMessage& m) {
    std::vector<uint8_t> body{
        static_cast<uint8_t>(m.session / 256),
        static_cast<uint8_t>(m.session % 256),
        m.code,
        static_cast<uint8_t>((m.status & 0x0F) * 16 + (m.number / 256) % 16),
        static_cast<uint8_t>(m.number % 256),
    };
    body.insert(body.end(), m.payload.begin(), m.payload.end());
    body.push_back(NegatedSum(body));
    return body;
}

// Unlike the serial form, the escaped byte is kept as is, with 0xDA placed before it.
std::vector<uint8_t> UdpWrap(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out{0xD5};
    for (const uint8_t b : body) {
        if (UdpSpecial(b)) {
            out.push_back(0xDA);
        }
        out.push_back(b);
    }
    out.push_back(0xDD);
    return out;
}

std::optional<std::vector<uint8_t>> UdpUnwrap(const std::vector<uint8_t>& datagram) {
    // Both delimiters are required. An unescaped special byte inside, a 0xDA followed by a
    // non-special byte, or a trailing 0xDA is rejected, and the body needs at least six bytes:
    // five header bytes and the checksum.
    if (datagram.size() < 2 || datagram.front() != 0xD5 || datagram.back() != 0xDD) {
        return std::nullopt;
    }
    std::vector<uint8_t> body;
    bool escaped = false;
    for (size_t i = 1; i + 1 < datagram.size(); ++i) {
        const uint8_t b = datagram[i];
        if (escaped) {
            if (!UdpSpecial(b)) {
                return std::nullopt;
            }
            body.push_back(b);
            escaped = false;
        } else if (b == 0xDA) {
            escaped = true;
        } else if (UdpSpecial(b)) {
            return std::nullopt;
        } else {
            body.push_back(b);
        }
    }
    if (escaped || body.size() < 6) {
        return std::nullopt;
    }
    return body;
}

std::optional<UdpMessage> UdpParse(const std::vector<uint8_t>& datagram) {
    const auto body = UdpUnwrap(datagram);
    if (!body) {
        return std::nullopt;
    }
    // The checksum holds when every body byte, checksum included, sums to zero mod 256.
    uint8_t sum = 0;
    for (const uint8_t b : *body) {
        sum = static_cast<uint8_t>(sum + b);
    }
    if (sum != 0) {
        return std::nullopt;
    }
    UdpMessage m;
    m.session = static_cast<uint16_t>((*body)[0] * 256 + (*body)[1]);
    m.code = (*body)[2];
    m.status = (*body)[3] / 16;
    m.number = static_cast<uint16_t>(((*body)[3] % 16) * 256 + (*body)[4]);
    m.payload.assign(body->begin() + 5, body->end() - 1);
    return m;
}

std::vector<uint8_t> Windows1252(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    iconv_t cd = ::iconv_open("WINDOWS-1252", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("no WINDOWS-1252 converter");
    }
    std::string in = text;
    // Windows-1252 uses at most one byte per UTF-8 byte, so the input's length is enough, and the
    // unused tail is trimmed afterwards. A character with no mapping makes iconv fail, and the
    // function throws.
    std::vector<uint8_t> out(text.size());  // never more bytes than the UTF-8 has
    char* from = in.data();
    size_t fromLeft = in.size();
    char* to = reinterpret_cast<char*>(out.data());
    size_t toLeft = out.size();
    const size_t done = ::iconv(cd, &from, &fromLeft, &to, &toLeft);
    ::iconv_close(cd);
    if (done == static_cast<size_t>(-1)) {
        throw std::runtime_error("not a Windows-1252 text: " + text);
    }
    out.resize(out.size() - toLeft);
    return out;
}

}  // namespace corvane::testing::fakewire
