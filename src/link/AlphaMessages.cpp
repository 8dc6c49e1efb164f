/*
 * Builds Request Alphas messages and turns each paged reply into model updates. The caller keeps
 * the AlphaPageQuery it sent, because decoding needs its kind, start index, alpha size and page
 * size. HandleAlphasReply returns the start index for the next request, or 0 once the list is
 * read, so one query is followed by one reply at a time. Kind 7 asks for the matrix names instead
 * of a list.
 */
#include "link/AlphaMessages.h"

#include <algorithm>

#include "log/LogLevels.h"
#include "model/Alpha.h"
#include "platform/Format.h"

namespace corvane {

const std::array<AlphaListKind, 8>& AlphaListKinds() {
    // Built once on first use; each entry's type byte is its kind times 16.
    static const std::array<AlphaListKind, 8> kinds = {{
        {0, 0, "Point-To-Point"},
        {1, 16, "Party Lines"},
        {2, 32, "IFBs"},
        {3, 48, "Special Lists"},
        {4, 64, "Relays"},
        {5, 80, "ISOs"},
        {6, 96, "UPL Resources"},
        {8, 128, "IFB Special Lists"},
    }};
    return kinds;
}

bool IsAlphaListKind(int kind) {
    return kind >= 0 && kind <= 8 && kind != kMatrixNamesKind;
}

QuillexRequest RequestAlphasRequest(const AlphaPageQuery& q) {
    std::string line;
    int typeByte = 112;
    if (q.kind == kMatrixNamesKind) {
        line = StrFormat("Sending Matrix Names Query Message, Matrix = %d", q.matrix);
    } else {
        const auto& kinds = AlphaListKinds();
        const auto it = std::find_if(kinds.begin(), kinds.end(),
                                     [&](const AlphaListKind& k) { return k.kind == q.kind; });
        // A kind missing from the table sends type 0 and logs its name as "?".
        typeByte = it != kinds.end() ? it->typeByte : 0;
        line = StrFormat("Sending Request Alphas (%s) Message, Matrix = %d",
                         it != kinds.end() ? it->logName : "?", q.matrix);
    }
    // Kind 2 from start 256 gives the word 32 << 8 | 256 = 0x2100. Only the low 12 bits of the
    // start index are sent.
    return MakeRequest(QuillexMessageCode::kRequestAlphas, std::move(line))
        .Byte(q.matrix)
        .Word(static_cast<unsigned>(typeByte) << 8 | (static_cast<unsigned>(q.startIndex) & 0xFFF))
        .Byte(q.sizeCode * 16)
        .Byte(q.alphasPerPage);
}

Decoded<AlphaPage> DecodeAlphasReply(const AlphaPageQuery& q, ReplyBytes payload) {
    // The length check below is meaningless unless the alpha size and page size are positive.
    if (payload.size() < 2 || q.alphaSize <= 0 || q.alphasPerPage <= 0) {
        return Decoded<AlphaPage>::Refused(LengthFailure(kMatrixAlphasReplyName));
    }
    AlphaPage page;
    page.count = static_cast<int>(WordAt(payload, 0));
    const bool listKind = q.kind != kMatrixNamesKind;
    if (page.count < q.startIndex) {
        // The list shrank between two pages: there is nothing more to read.
        if (payload.size() != 2) {
            return Decoded<AlphaPage>::Refused(LengthFailure(kMatrixAlphasReplyName));
        }
        page.shrank = true;
        page.trimToCount = listKind;
        return page;
    }
    // Example: count 300, start 256, 128 per page gives min(128, 44) = 44 alphas, so 4-byte alphas
    // need exactly 2 + 176 = 178 bytes.
    const int expected = std::min(q.alphasPerPage, page.count - q.startIndex);
    const size_t size = static_cast<size_t>(q.alphaSize);
    if (payload.size() != 2 + static_cast<size_t>(expected) * size) {
        return Decoded<AlphaPage>::Refused(LengthFailure(kMatrixAlphasReplyName));
    }
    // Only the first page of a list trims it, so the model drops stale numbers once per pass.
    page.trimToCount = q.startIndex == 0 && listKind;
    for (int i = 0; i < expected; ++i) {
        const int number = q.startIndex + i;
        // The names reply carries every matrix; only the queried matrix's own name is kept.
        if (!listKind && number != q.matrix) {
            continue;
        }
        const ReplyBytes field = payload.subspan(2 + static_cast<size_t>(i) * size, size);
        AlphaEntry entry;
        entry.number = number;
        entry.text = TextOfField(field);
        entry.operation = field[0] == 0 ? alphaop::kDelete : alphaop::kStore;
        page.entries.push_back(std::move(entry));
    }
    // Count 300 from start 128 continues at 256, and from 256 it stops. A count ending exactly on
    // a page boundary asks for one more page, which returns no alphas.
    page.nextStart =
        page.count < q.startIndex + q.alphasPerPage ? 0 : q.startIndex + q.alphasPerPage;
    if (page.nextStart > 0xFFF) {
        page.nextStart = 0;  // beyond what the request's 12-bit start index can ask for
    }
    return page;
}

std::optional<int> HandleAlphasReply(const AlphaPageQuery& q, ReplyBytes payload,
                                     IQuillexModel& model, const CDiagLogSource& log) {
    log.Printf(loglevel::kTrace, "%s", kMatrixAlphasReplyName);
    const Decoded<AlphaPage> page = DecodeAlphasReply(q, payload);
    if (!page) {
        log.Printf(loglevel::kFailure, "%s", page.Failure().c_str());
        return std::nullopt;
    }
    if (page->shrank) {
        log.Printf(loglevel::kFailure, "%s: Count %d below start index %d", kMatrixAlphasReplyName,
                   page->count, q.startIndex);
    }
    // The trim goes before the page's entries.
    if (page->trimToCount) {
        model.AddAlpha(q.matrix, q.kind, page->count, "", alphaop::kDeleteFrom,
                       Numbering::ZeroBased);
    }
    for (const AlphaEntry& e : page->entries) {
        model.AddAlpha(q.matrix, q.kind, e.number, e.text, e.operation, Numbering::ZeroBased);
    }
    return page->nextStart;
}

}  // namespace corvane
