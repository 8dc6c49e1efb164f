/*
 * Builds the request for a matrix's queued requests and turns the reply into entries stored in the
 * model. Matrices up to 30 use the short code with the matrix in one byte. Larger ones use the
 * extended code with matrix + 1 as a word. The reply is a run of seven-byte records, each set into
 * the model before the stale ones for that matrix are purged.
 */
#include "link/QueuedRequestMessages.h"

#include "log/LogLevels.h"
#include "platform/Format.h"

namespace corvane {

QuillexRequest QueuedRequestsRequest(int matrix) {
    std::string line = StrFormat("Sending Get Queued Requests Message, Matrix = %d", matrix);
    if (matrix <= 30) {
        // For example, matrix 30 is sent as Byte(30), while matrix 31 takes the extended form as
        // Word(32).
        return MakeRequest(QuillexMessageCode::kGetQueuedRequests, std::move(line)).Byte(matrix);
    }
    return MakeRequest(QuillexMessageCode::kGetQueuedRequestsExtended, std::move(line))
        .Word(static_cast<unsigned>(matrix + 1));
}

Decoded<std::vector<QueuedRequestEntry>> DecodeQueuedRequestsReply(ReplyBytes p) {
    // A length that is not a multiple of 7 refuses the whole reply. An empty payload gives no
    // entries, and the purge still runs.
    if (p.size() % 7 != 0) {
        return Decoded<std::vector<QueuedRequestEntry>>::Refused(
            LengthFailure(kQueuedRequestsReplyName));
    }
    std::vector<QueuedRequestEntry> entries;
    for (size_t at = 0; at < p.size(); at += 7) {
        QueuedRequestEntry e;
        e.source.intercom = p[at];
        e.source.number = static_cast<uint16_t>(WordAt(p, at + 1));
        // Byte 6 holds the flags: bit 0 talk, bit 1 listen, bit 6 inactive.
        e.source.talk = p[at + 6] & 1;
        e.source.listen = (p[at + 6] >> 1) & 1;
        e.source.inactive = (p[at + 6] >> 6) & 1;
        e.destination.intercom = p[at + 3];
        e.destination.functionType = static_cast<uint8_t>(p[at + 4] >> 4);
        // The high nibble of byte 4 is the function type, and its low nibble with byte 5 forms a
        // 12-bit number: 0x2A, 0x05 gives type 2 and number 0xA05.
        e.destination.number = static_cast<uint16_t>((p[at + 4] & 0x0F) << 8 | p[at + 5]);
        entries.push_back(e);
    }
    return entries;
}

bool HandleQueuedRequestsReply(int matrix, ReplyBytes payload, IQuillexModel& model,
                               const CDiagLogSource& log) {
    log.Printf(loglevel::kTrace, "%s", kQueuedRequestsReplyName);
    const auto reply = DecodeQueuedRequestsReply(payload);
    if (!reply) {
        log.Printf(loglevel::kFailure, "%s", reply.Failure().c_str());
        return false;
    }
    for (const QueuedRequestEntry& e : *reply) {
        model.SetQueuedRequest(e.source, e.destination, Numbering::ZeroBased);
    }
    model.PurgeStaleQueuedRequests(matrix, Numbering::ZeroBased);
    return true;
}

}  // namespace corvane
