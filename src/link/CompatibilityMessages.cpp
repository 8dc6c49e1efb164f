/*
 * Asks the controller for compatibility rows, 31 or 255 depending on extended intercoms. The reply
 * holds four leading bytes, then six bytes per row, and is copied field by field into the caller's
 * records by position. The count given to the decoder must be the one requested, or the length
 * check refuses the reply.
 */
#include "link/CompatibilityMessages.h"

#include "link/QuillexMessageCode.h"
#include "log/LogLevels.h"

namespace corvane {

int CompatibilityCount(bool extendedIntercoms) {
    return extendedIntercoms ? 255 : 31;
}

QuillexRequest CompatibilityRequest(bool extendedIntercoms) {
    return MakeRequest(QuillexMessageCode::kCompatibility, "Sending Compatibility Message")
        .Byte(0)
        .Byte(CompatibilityCount(extendedIntercoms));
}

Decoded<std::vector<CompatibilityRow>> DecodeCompatibilityReply(ReplyBytes p, int count) {
    // For 31 rows the reply must be exactly 190 bytes; a negative count is refused.
    if (count < 0 || p.size() != static_cast<size_t>(count) * 6 + 4) {
        return Decoded<std::vector<CompatibilityRow>>::Refused(
            LengthFailure(kCompatibilityReplyName));
    }
    std::vector<CompatibilityRow> rows;
    // The four leading bytes are skipped unread, and no more than kQuillexMatrices rows are kept.
    for (size_t at = 4; at < p.size() && rows.size() < kQuillexMatrices; at += 6) {
        rows.push_back({p[at], p[at + 1], static_cast<int>(WordAt(p, at + 2)),
                        static_cast<int>(WordAt(p, at + 4))});
    }
    return rows;
}

std::optional<bool> HandleCompatibilityReply(ReplyBytes payload, int count,
                                             std::span<CAuthStat> records,
                                             const CDiagLogSource& log) {
    log.Printf(loglevel::kTrace, "%s", kCompatibilityReplyName);
    const auto rows = DecodeCompatibilityReply(payload, count);
    if (!rows) {
        log.Printf(loglevel::kFailure, "%s", rows.Failure().c_str());
        return std::nullopt;
    }
    bool changed = false;
    // Rows without a matching record, and records without a row, are left alone.
    for (size_t i = 0; i < rows->size() && i < records.size(); ++i) {
        const CompatibilityRow& row = (*rows)[i];
        CAuthStat& record = records[i];
        // Every setter runs, whatever the others report.
        changed |= record.SetState(row.state);
        changed |= record.SetByteValue(row.byteValue);
        changed |= record.SetWordValue1(row.wordValue1);
        changed |= record.SetWordValue2(row.wordValue2);
    }
    return changed;
}

}  // namespace corvane
