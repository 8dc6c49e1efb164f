#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/SMTPMessage.h"

namespace corvane {

// The bytes of the mail outbox: a header line, then records that each change one entry.
// A record is its payload's length and CRC-32 (both 32-bit little-endian) and the payload: a
// kind byte, the entry's id (64-bit) and what the kind carries. Reading replays the records
// in order; the entries left are the messages still to deliver.
namespace outbox {

inline constexpr std::string_view kHeader = "Corvane outbox 1\n";
inline constexpr size_t kMaxRecordBytes = 1 << 20;
inline constexpr size_t kMaxFileBytes = 64 << 20;  // read no further
inline constexpr size_t kMaxEntries = 5000;
inline constexpr int kMaxAttempts = 1000;
inline constexpr size_t kMaxReplyBytes = 1000;  // a longer reply is cut when written

enum class RecordKind : uint8_t {
    kAdd = 1,      // the message itself
    kCommit = 2,   // its alarm row says it is handed on
    kAttempt = 3,  // an attempt failed: the count so far, the server's last reply and, when
                   // some recipients have it, those it has still to reach
    kEndSent = 4,  // its final "." is going to the server: it may be delivered from now on;
                   // with the recipients that end will not reach
    kRemove = 5,   // delivered or given up
};

}  // namespace outbox

// What the records after its add record say of a message.
struct OutboxState {
    int attempts = 0;
    std::string lastReply;
    // The recipients it has still to reach; none: every recipient of the message.
    std::optional<std::vector<std::string>> waiting;
    bool committed = false;
    bool endSent = false;
    std::vector<std::string> endWaiting;  // of those, the ones the end that was sent leaves out
};

// One message the outbox holds, with what the file says of it.
struct OutboxEntry : OutboxState {
    uint64_t id = 0;
    std::unique_ptr<CSMTPMessage> message;  // its m_nOutboxId is the id

    // The recipients it has still to reach.
    std::vector<std::string> Waiting() const;
};

// What a read of the file kept.
struct OutboxContents {
    std::vector<OutboxEntry> entries;  // oldest first
    uint64_t highestId = 0;
    size_t soundBytes = 0;  // up to the end of the last record that could be read
    std::string damage;     // why the rest could not be read; empty when all could
};

OutboxContents ReadOutbox(std::string_view bytes);

std::string OutboxAddRecord(uint64_t id, const CSMTPMessage& message);
std::string OutboxCommitRecord(uint64_t id);
std::string OutboxAttemptRecord(uint64_t id, int attempts, std::string_view reply,
                                const std::optional<std::vector<std::string>>& waiting = {});
std::string OutboxEndSentRecord(uint64_t id, const std::vector<std::string>& endWaiting = {});
std::string OutboxRemoveRecord(uint64_t id);

// A record of any payload: its length, its CRC-32 and the payload.
std::string FramedOutboxRecord(std::string_view payload);

// The records that give the entry as it stands, after its add record.
std::string OutboxStateRecords(uint64_t id, const OutboxState& state);

}  // namespace corvane
