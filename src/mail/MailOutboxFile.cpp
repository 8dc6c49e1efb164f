/*
 * Encodes and decodes the outbox file. Each change becomes a framed record of length, CRC-32 and
 * payload, and reading replays the records in order into a map of live entries. The Put helpers
 * and PayloadReader mirror each other, so the field order in the record builders must match
 * ReadMessage and Apply exactly. ReadOutbox checks the header, walks the frames, stops at the
 * first record that fails any check and reports how far the file was sound. OutboxStateRecords
 * lets a rewrite give each entry as one add record followed by the few records that restore its
 * state.
 */
#include "mail/MailOutboxFile.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "platform/Format.h"

namespace corvane {
namespace {

using outbox::RecordKind;

// Table for the common CRC-32, built at compile time; each entry is one byte value run through
// eight reflected shift-and-xor steps.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The all-ones start value and final xor give the usual CRC-32, which for "123456789" is
// 0xCBF43926.
uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) {
        c = kCrcTable[(c ^ static_cast<uint8_t>(b)) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Little-endian, as wide as its type.
template <typename Unsigned>
void PutInt(std::string& out, Unsigned value) {
    // e.g. PutU32 of 0x01020304 appends the bytes 04 03 02 01; PutU64 appends eight bytes the same
    // way.
    for (size_t i = 0; i < sizeof value; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void PutU32(std::string& out, uint32_t value) {
    PutInt(out, value);
}

void PutU64(std::string& out, uint64_t value) {
    PutInt(out, value);
}

// Four length bytes, then the text with no terminator, so "ab" takes 6 bytes.
void PutText(std::string& out, std::string_view text) {
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.append(text);
}

void PutTexts(std::string& out, const std::vector<std::string>& texts) {
    PutU32(out, static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts) {
        PutText(out, text);
    }
}

// Each address is its display name, then its address text, the order PayloadReader::Addresses
// reads them in.
void PutAddresses(std::string& out, const std::vector<CSMTPAddress>& list) {
    PutU32(out, static_cast<uint32_t>(list.size()));
    for (const CSMTPAddress& a : list) {
        PutText(out, a.m_sFriendlyName);
        PutText(out, a.m_sEmailAddress);
    }
}

// Every payload starts with one kind byte and the eight-byte id, nine bytes in all. That is the
// whole payload of commit and remove records.
std::string Payload(RecordKind kind, uint64_t id) {
    std::string payload(1, static_cast<char>(kind));
    PutU64(payload, id);
    return payload;
}

// Reads what a payload carries; every read fails once the bytes run out.
class PayloadReader {
public:
    explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}

    bool U32(uint32_t& value) { return Int(value); }
    bool U64(uint64_t& value) { return Int(value); }
    // The length is checked against the bytes left before copying, so a bad length fails instead
    // of reading past the payload.
    bool Text(std::string& text) {
        uint32_t size = 0;
        if (!U32(size) || size > bytes_.size()) {
            return false;
        }
        text.assign(bytes_.substr(0, size));
        bytes_.remove_prefix(size);
        return true;
    }
    bool Texts(std::vector<std::string>& texts) {
        uint32_t count = 0;
        // Each text takes at least its length.
        if (!U32(count) || count > bytes_.size() / 4) {
            return false;
        }
        // The bound checked above keeps this resize within what the payload could hold: with 10
        // bytes left, at most 2 texts.
        texts.resize(count);
        for (std::string& text : texts) {
            if (!Text(text)) {
                return false;
            }
        }
        return true;
    }
    bool Addresses(std::vector<CSMTPAddress>& list) {
        uint32_t count = 0;
        // Each address takes at least its two lengths.
        if (!U32(count) || count > bytes_.size() / 8) {
            return false;
        }
        // With 20 bytes left the bound above allows at most 2 addresses, so a bad count cannot
        // force a large allocation.
        list.resize(count);
        for (CSMTPAddress& a : list) {
            if (!Text(a.m_sFriendlyName) || !Text(a.m_sEmailAddress)) {
                return false;
            }
        }
        return true;
    }
    bool Done() const { return bytes_.empty(); }

private:
    template <typename Unsigned>
    bool Int(Unsigned& value) {
        // Fails without consuming anything when fewer bytes remain than the integer's width;
        // otherwise it builds the value little-endian, the inverse of PutInt.
        if (bytes_.size() < sizeof value) {
            return false;
        }
        value = 0;
        for (size_t i = 0; i < sizeof value; ++i) {
            value |= static_cast<Unsigned>(static_cast<uint8_t>(bytes_[i])) << (8 * i);
        }
        bytes_.remove_prefix(sizeof value);
        return true;
    }

    std::string_view bytes_;
};

// Reads the fields in exactly the order OutboxAddRecord writes them, and any short field gives
// nullopt. The tag travels as its 64-bit unsigned bit pattern and is cast back to int64_t.
std::optional<CSMTPMessage> ReadMessage(PayloadReader& in) {
    CSMTPMessage m;
    uint64_t tag = 0;
    std::string body;
    uint32_t extraCount = 0;
    if (!in.U64(tag) || !in.Text(m.m_From.m_sFriendlyName) || !in.Text(m.m_From.m_sEmailAddress) ||
        !in.Text(m.m_sSubject) || !in.Text(m.m_sXMailer) || !in.Text(m.m_ReplyTo.m_sFriendlyName) ||
        !in.Text(m.m_ReplyTo.m_sEmailAddress) || !in.Text(body) || !in.Addresses(m.m_To) ||
        !in.Addresses(m.m_Cc) || !in.Addresses(m.m_Bcc) || !in.U32(extraCount)) {
        return std::nullopt;
    }
    m.m_nTag = static_cast<int64_t>(tag);
    m.SetBody(std::move(body));
    // The extra-header count is not bounded in advance; a Text read fails once the bytes run out,
    // which ends the loop.
    for (uint32_t i = 0; i < extraCount; ++i) {
        std::string line;
        if (!in.Text(line)) {
            return std::nullopt;
        }
        m.m_ExtraHeaders.push_back(std::move(line));
    }
    return m;
}

// live is a std::map keyed by id, so entries come out in id order, which is the order they were
// added, since the outbox only raises ids.
struct Replay {
    std::map<uint64_t, OutboxEntry> live;
    uint64_t highestId = 0;
};

// Applies one payload; false when it cannot be read or does not fit what came before.
bool Apply(std::string_view payload, Replay& replay, std::string& why) {
    // The kind byte is skipped here and read on its own below. An empty payload gives a reader
    // over nothing, so the id read fails.
    PayloadReader in(payload.substr(payload.empty() ? 0 : 1));
    uint64_t id = 0;
    // Id 0 is refused; the outbox gives ids from 1.
    if (payload.empty() || !in.U64(id) || id == 0) {
        why = "a record without an entry";
        return false;
    }
    const auto kind = static_cast<RecordKind>(static_cast<uint8_t>(payload[0]));
    const auto found = replay.live.find(id);
    OutboxEntry* entry = found == replay.live.end() ? nullptr : &found->second;
    switch (kind) {
        case RecordKind::kAdd: {
            std::optional<CSMTPMessage> message = ReadMessage(in);
            // The whole payload must be used: trailing bytes make the record unreadable even when
            // the message itself parsed.
            if (!message || !in.Done()) {
                why = "a message that cannot be read";
                return false;
            }
            if (entry != nullptr) {
                return true;  // an id is added once; a second add changes nothing
            }
            // kMaxEntries bounds live entries, not add records, so a removed id frees its slot.
            if (replay.live.size() >= outbox::kMaxEntries) {
                why = StrFormat("more than %zu messages", outbox::kMaxEntries);
                return false;
            }
            OutboxEntry added;
            added.id = id;
            added.message = std::make_unique<CSMTPMessage>(std::move(*message));
            added.message->m_nOutboxId = id;
            replay.live.emplace(id, std::move(added));
            replay.highestId = std::max(replay.highestId, id);
            return true;
        }
        case RecordKind::kAttempt: {
            uint32_t attempts = 0;
            std::string reply;
            std::optional<std::vector<std::string>> waiting;
            // The waiting list is present only when bytes remain after the reply. A record with no
            // list keeps the earlier list; a list with a count of zero sets it to empty.
            if (!in.U32(attempts) || !in.Text(reply) ||
                attempts > static_cast<uint32_t>(outbox::kMaxAttempts) ||
                (!in.Done() && !in.Texts(waiting.emplace())) || !in.Done()) {
                why = "an attempt that cannot be read";
                return false;
            }
            if (entry != nullptr) {
                entry->attempts = static_cast<int>(attempts);
                entry->lastReply = std::move(reply);
                if (waiting) {
                    entry->waiting = std::move(waiting);
                }
                // The attempt ended without the server taking it.
                entry->endSent = false;
                entry->endWaiting.clear();
            }
            return true;
        }
        case RecordKind::kEndSent: {
            std::vector<std::string> endWaiting;
            // The same optional tail as an attempt record; with no list, endWaiting stays empty.
            if ((!in.Done() && !in.Texts(endWaiting)) || !in.Done()) {
                why = "an end mark that cannot be read";
                return false;
            }
            if (entry != nullptr) {
                entry->endSent = true;
                entry->endWaiting = std::move(endWaiting);
            }
            return true;
        }
        case RecordKind::kCommit:
        case RecordKind::kRemove:
            // Commit and remove payloads are exactly the nine bytes of kind and id.
            if (!in.Done()) {
                why = "a record longer than its kind";
                return false;
            }
            // A record of an entry no longer held changes nothing.
            if (entry == nullptr) {
                return true;
            }
            if (kind == RecordKind::kCommit) {
                entry->committed = true;
            } else {
                replay.live.erase(found);
            }
            return true;
    }
    // Reached only for a kind byte outside 1 to 5, since every case returns.
    why = StrFormat("a record of unknown kind %u", static_cast<unsigned>(payload[0] & 0xFF));
    return false;
}

// Callers pass at least four bytes; with fewer, value stays 0.
uint32_t ReadU32(std::string_view bytes) {
    uint32_t value = 0;
    PayloadReader(bytes).U32(value);
    return value;
}

}  // namespace

OutboxContents ReadOutbox(std::string_view bytes) {
    OutboxContents contents;
    // An empty input is an empty outbox with no damage.
    if (bytes.empty()) {
        return contents;
    }
    // Bytes that do not start with kHeader keep no entries at all.
    if (bytes.substr(0, outbox::kHeader.size()) != outbox::kHeader) {
        contents.damage = "it does not begin as an outbox";
        return contents;
    }
    const bool oversized = bytes.size() > outbox::kMaxFileBytes;
    // Only the first kMaxFileBytes are read. A record crossing that mark looks cut short, and the
    // oversized message below then replaces that damage text.
    bytes = bytes.substr(0, outbox::kMaxFileBytes);
    Replay replay;
    size_t at = outbox::kHeader.size();
    contents.soundBytes = at;
    while (at < bytes.size()) {
        const std::string_view rest = bytes.substr(at);
        std::string why;
        // Each record needs its 8-byte frame (length and CRC) before anything is known of it.
        if (rest.size() < 8) {
            why = "a record cut short";
        } else {
            const uint32_t size = ReadU32(rest);
            const uint32_t crc = ReadU32(rest.substr(4));
            if (size > outbox::kMaxRecordBytes) {
                why = StrFormat("a record of %u bytes", size);
            } else if (rest.size() - 8 < size) {
                why = "a record cut short";
            } else if (Crc32(rest.substr(8, size)) != crc) {
                why = "a record that fails its check";
            } else if (Apply(rest.substr(8, size), replay, why)) {
                // Example: a commit record has a 9-byte payload, so at moves on by 17 and
                // soundBytes marks that end.
                at += 8 + size;
                contents.soundBytes = at;
                continue;
            }
        }
        // Where one record cannot be read, where the next begins is not known either.
        contents.damage = StrFormat("%s at byte %zu", why.c_str(), at);
        break;
    }
    if (oversized) {
        contents.damage = StrFormat("it is larger than %zu bytes", outbox::kMaxFileBytes);
    }
    // highestId comes from the add records replayed, including those of entries removed later in
    // the same file.
    contents.highestId = replay.highestId;
    for (auto& [id, entry] : replay.live) {
        contents.entries.push_back(std::move(entry));
    }
    return contents;
}

// e.g. a remove of id 7 has a 9-byte payload, giving a 17-byte record whose first four bytes are
// 09 00 00 00.
std::string FramedOutboxRecord(std::string_view payload) {
    std::string record;
    PutU32(record, static_cast<uint32_t>(payload.size()));
    PutU32(record, Crc32(payload));
    record.append(payload);
    return record;
}

// ReadMessage reads the fields in this order; changing one side without the other makes add
// records written earlier unreadable.
std::string OutboxAddRecord(uint64_t id, const CSMTPMessage& message) {
    std::string payload = Payload(RecordKind::kAdd, id);
    PutU64(payload, static_cast<uint64_t>(message.m_nTag));
    for (const std::string* text :
         {&message.m_From.m_sFriendlyName, &message.m_From.m_sEmailAddress, &message.m_sSubject,
          &message.m_sXMailer, &message.m_ReplyTo.m_sFriendlyName,
          &message.m_ReplyTo.m_sEmailAddress, &message.GetBody()}) {
        PutText(payload, *text);
    }
    PutAddresses(payload, message.m_To);
    PutAddresses(payload, message.m_Cc);
    PutAddresses(payload, message.m_Bcc);
    PutU32(payload, static_cast<uint32_t>(message.m_ExtraHeaders.size()));
    for (const std::string& line : message.m_ExtraHeaders) {
        PutText(payload, line);
    }
    return FramedOutboxRecord(payload);
}

std::string OutboxCommitRecord(uint64_t id) {
    return FramedOutboxRecord(Payload(RecordKind::kCommit, id));
}

std::string OutboxAttemptRecord(uint64_t id, int attempts, std::string_view reply,
                                const std::optional<std::vector<std::string>>& waiting) {
    std::string payload = Payload(RecordKind::kAttempt, id);
    // Clamped into 0..kMaxAttempts because Apply refuses a larger count, which would make the rest
    // of the file count as damaged.
    PutU32(payload, static_cast<uint32_t>(std::clamp(attempts, 0, outbox::kMaxAttempts)));
    PutText(payload, reply.substr(0, outbox::kMaxReplyBytes));
    // An absent list writes nothing after the reply, which the replay reads as keeping the earlier
    // list; an empty list writes a zero count.
    if (waiting) {
        PutTexts(payload, *waiting);
    }
    return FramedOutboxRecord(payload);
}

std::string OutboxEndSentRecord(uint64_t id, const std::vector<std::string>& endWaiting) {
    std::string payload = Payload(RecordKind::kEndSent, id);
    // An empty list is left off, since the reader gives an empty list either way.
    if (!endWaiting.empty()) {
        PutTexts(payload, endWaiting);
    }
    return FramedOutboxRecord(payload);
}

std::string OutboxRemoveRecord(uint64_t id) {
    return FramedOutboxRecord(Payload(RecordKind::kRemove, id));
}

// Order matters: during replay the attempt record clears endSent, so the end mark must follow it.
// A record is written only for state that differs from the defaults.
std::string OutboxStateRecords(uint64_t id, const OutboxState& state) {
    std::string records;
    if (state.committed) {
        records += OutboxCommitRecord(id);
    }
    if (state.attempts > 0 || !state.lastReply.empty() || state.waiting) {
        records += OutboxAttemptRecord(id, state.attempts, state.lastReply, state.waiting);
    }
    if (state.endSent) {
        records += OutboxEndSentRecord(id, state.endWaiting);
    }
    return records;
}

// No stored list means every recipient of the message, so message must be set.
std::vector<std::string> OutboxEntry::Waiting() const {
    return waiting ? *waiting : message->Recipients();
}

}  // namespace corvane
