/*
 * Frames and parses discovery datagrams. A query is a bare header from QueryBody, wrapped by
 * Encode with start byte, escaping, checksum and end byte. A received datagram is unwrapped by
 * Decode, its header checked for flags and command, and its payload parsed into fixed fields and
 * two length-prefixed texts. The caller's reply is written only on success, and its source address
 * is carried over rather than read from the datagram.
 */
#include "link/DeviceFinderFrame.h"

#include "link/NetworkFrame.h"
#include "link/ReplyDecode.h"

namespace corvane {

namespace {

constexpr uint8_t kStart = QuillexNetworkFrame::kStart;
constexpr uint8_t kEscape = QuillexNetworkFrame::kEscape;
constexpr uint8_t kEnd = QuillexNetworkFrame::kEnd;

}  // namespace

std::vector<uint8_t> DeviceFinderFrame::QueryBody(int command, int sequence) {
    // Example: command 209 (0xD1) and sequence 300 (0x12C) give the bytes FF FF D1 01 2C; bits
    // that do not fit the 10- and 11-bit fields are dropped.
    return {
        static_cast<uint8_t>(kSession >> 8),
        static_cast<uint8_t>(kSession & 0xFF),
        static_cast<uint8_t>(command & 0xFF),
        static_cast<uint8_t>(((command >> 8) & 0x03) << 4 | ((sequence >> 8) & 0x07)),
        static_cast<uint8_t>(sequence & 0xFF),
    };
}

std::vector<uint8_t> DeviceFinderFrame::Encode(std::span<const uint8_t> body) {
    std::vector<uint8_t> wire;
    // Worst case: every body byte and the checksum escaped, plus start and end bytes.
    wire.reserve(4 + 2 * body.size());
    wire.push_back(kStart);
    const auto put = [&wire](uint8_t b) {
        if (QuillexNetworkFrame::IsEscaped(b)) {
            wire.push_back(kEscape);
        }
        wire.push_back(b);
    };
    for (const uint8_t b : body) {
        put(b);
    }
    // The checksum covers the unescaped body and is escaped like any body byte.
    put(NetworkFrameChecksum(body));
    wire.push_back(kEnd);
    return wire;
}

bool DeviceFinderFrame::Decode(std::span<const uint8_t> datagram, std::vector<uint8_t>& body) {
    body.clear();
    if (datagram.empty() || datagram[0] != kStart) {
        return false;
    }
    // Devices may leave the end byte off: the datagram's end closes the frame as well.
    for (size_t i = 1; i < datagram.size() && datagram[i] != kEnd; ++i) {
        const uint8_t b = datagram[i];
        // After an escape byte the next byte is taken literally, even when it has the start or end
        // value; a lone start byte inside the frame rejects it.
        if (b == kStart || (b == kEscape && ++i == datagram.size())) {
            body.clear();
            return false;
        }
        body.push_back(datagram[i]);
    }
    // The checksum goes last; a frame without one carries no body.
    if (body.empty()) {
        return false;
    }
    // The last unescaped byte is the checksum; it is dropped without being compared.
    body.pop_back();
    return true;
}

int DeviceFinderFrame::Command(std::span<const uint8_t> body) {
    return body[2] | ((body[3] >> 4) & 0x03) << 8;
}

int DeviceFinderFrame::Sequence(std::span<const uint8_t> body) {
    return (body[3] & 0x07) << 8 | body[4];
}

bool ParseDeviceFinderPayload(std::span<const uint8_t> payload, DeviceFinderReply& reply) {
    constexpr size_t kFixed = 10;
    // Ten fixed bytes plus at least the name's length byte.
    if (payload.size() < kFixed + 1) {
        return false;
    }
    DeviceFinderReply r;
    // Source address and command come from the caller, so the final move keeps them.
    r.sourceAddress = reply.sourceAddress;
    r.command = reply.command;
    r.deviceType = payload[0];
    r.active = (payload[1] & 0x01) != 0;
    r.connections1 = payload[2] << 8 | payload[3];
    r.connections2 = payload[4] << 8 | payload[5];
    r.partnerAddress = static_cast<uint32_t>(payload[6]) << 24 |
                       static_cast<uint32_t>(payload[7]) << 16 |
                       static_cast<uint32_t>(payload[8]) << 8 | payload[9];
    size_t at = kFixed;
    const auto text = [&payload, &at](std::string& out) {
        if (at >= payload.size()) {
            return false;
        }
        const size_t length = payload[at++];
        // Compared against what remains, which cannot wrap because at never exceeds the size here.
        if (length > payload.size() - at) {
            return false;
        }
        out = TextOfField(payload.subspan(at, length));
        at += length;
        return true;
    };
    if (!text(r.name) || !text(r.description)) {
        return false;
    }
    // Frame index and count are optional trailing bytes; without both they keep their defaults.
    if (payload.size() - at >= 2) {
        r.frameIndex = payload[at];
        r.frameCount = payload[at + 1];
    }
    reply = std::move(r);
    return true;
}

bool DecodeDeviceFinderReply(std::span<const uint8_t> datagram, DeviceFinderReply& reply) {
    std::vector<uint8_t> body;
    if (!DeviceFinderFrame::Decode(datagram, body) ||
        body.size() < DeviceFinderFrame::kMinReplyBody) {
        return false;
    }
    // Any of bits 3, 6 or 7 set in the fourth header byte marks a frame that is not a plain reply.
    if ((body[3] & DeviceFinderFrame::kFlagBits) != 0) {
        return false;
    }
    const int command = DeviceFinderFrame::Command(body);
    if (command != devicefinder::kAskIntercoms && command != devicefinder::kAskControllers) {
        return false;
    }
    DeviceFinderReply decoded;
    decoded.sourceAddress = reply.sourceAddress;
    decoded.command = command;
    if (!ParseDeviceFinderPayload(std::span(body).subspan(DeviceFinderFrame::kHeaderSize),
                                  decoded)) {
        return false;
    }
    reply = std::move(decoded);
    return true;
}

}  // namespace corvane
