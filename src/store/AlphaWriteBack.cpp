/*
 * Writes the model's queued alpha operations into the Alphas table, under the model's alpha lock
 * and in one transaction opened by BeginPass. Each pass handles at most kAlphasPerPass operations,
 * then erases them from the front of the queue. A range delete runs as one SQL statement; a single
 * delete, edit or add goes through a seek on the packed key. While operations are left, the
 * changed hint is held in alphaCarry_ and the caller's hint goes back to its entry value, so the
 * views hear of the changes once the queue is empty. When the writes are lost, hint and carry are
 * put back and every operation stays queued.
 */
#include <cstddef>
#include <optional>
#include <string>

#include "log/LogLevels.h"
#include "model/VorlinModel.h"
#include "store/DaoException.h"
#include "store/ModelWriteBack.h"
#include "store/VorlinDatabase.h"

namespace corvane {

namespace {

// Packs the low 8 bits of intercom into the top byte, the low 8 bits of functionType into the next
// byte and the low 16 bits of number into the rest. For example, intercom 2, type 1 and number 10
// give 0x0201000A, which is 33619978; an intercom of 128 or more gives a negative key.
int32_t AsgnKey(const CAlpha& a) {
    const uint32_t key = (static_cast<uint32_t>(a.intercom) % 256u) << 24 |
                         (static_cast<uint32_t>(a.functionType) % 256u) << 16 |
                         static_cast<uint32_t>(a.number) % 65536u;
    return static_cast<int32_t>(key);
}

}  // namespace

void CModelWriteBack::UpdateAlphasInDatabase(ViewUpdateHint& hint) {
    {
        auto lock = model_.LockAlphas();
        WriteAlphaQueue(hint);
    }
    db_.Outage().ShowReport();
}

void CModelWriteBack::WriteAlphaQueue(ViewUpdateHint& hint) {
    constexpr const char* kError = "Error, updating Alphas in database\nDescription: %s";
    std::optional<CDaoTransaction> tx;
    if (!BeginPass(tx, ModelCollection::Alphas, kError)) {
        return;
    }
    const ViewUpdateHint onEntry = hint;
    // Kept so that lost() can restore the carry that this pass folded into hint.
    const ViewUpdateHint carried = alphaCarry_;
    hint |= alphaCarry_;
    alphaCarry_ = 0;
    auto& queue = model_.AlphaQueue();
    CAlphasRS& rs = db_.Alphas();
    // Puts hint and carry back as they were when the pass's writes are lost.
    auto lost = [&] {
        hint = onEntry;
        alphaCarry_ = carried;
        model_.MarkDirty(ModelCollection::Alphas);
    };
    size_t done = 0;
    try {
        // done counts the operations handled; when a statement throws, it still indexes the
        // operation that failed.
        for (; done < queue.size() && done < kAlphasPerPass; ++done) {
            const CAlpha& a = queue[done];
            if (a.operation == alphaop::kDeleteFrom) {
                // Removes every row of the intercom and function whose number is at or above
                // a.number; the views are told only when a row actually went.
                db_.Database().Execute(
                    "DELETE FROM Alphas WHERE IntercomIndex = ? AND Function = ? AND Number >= ?",
                    {DaoValue(a.intercom), DaoValue(FunctionCode(a.functionType)),
                     DaoValue(a.number)});
                if (db_.Database().GetRecordsAffected() > 0) {
                    hint |= hint::kAlphasChanged;
                }
                continue;
            }
            // A delete of a row that is not found does nothing; an edit or add of a missing row
            // inserts it.
            const bool found = rs.Seek(AsgnKey(a));
            if (found && a.operation == alphaop::kDelete) {
                rs.Delete();
                rs.MoveNext();
                hint |= hint::kAlphasChanged;
            } else if (found) {
                rs.Edit();
                rs.m_Alpha = a.text;
                rs.Update();
                hint |= hint::kAlphasEdited;
            } else if (a.operation != alphaop::kDelete) {
                rs.AddNew();
                rs.m_AsgnKey = AsgnKey(a);
                rs.m_IntercomIndex = static_cast<int16_t>(a.intercom);
                rs.m_Function = FunctionCode(a.functionType);
                rs.m_Number = static_cast<int16_t>(a.number);
                rs.m_Alpha = a.text;
                rs.Update();
                // Makes the added row the current one.
                rs.SetBookmark(rs.GetLastModifiedBookmark());
                hint |= hint::kAlphasChanged;
            }
        }
    } catch (const CDaoException& e) {
        // The failing record is dropped with the records before it once they are in the
        // file; when the commit fails too every record stays queued.
        if (!EndFailedPass(*tx, e, kError)) {
            lost();
            return;
        }
        const CAlpha& a = queue[done];
        db_.Log().Printf(loglevel::kNotice,
                         "Alpha of intercom %d, type %d, number %d not written: \"%s\"", a.intercom,
                         a.functionType, a.number, a.text.c_str());
        // Drops the failing operation together with those before it, which the ended pass kept in
        // the file.
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(done + 1));
        if (!queue.empty()) {
            model_.MarkDirty(ModelCollection::Alphas);
        }
        return;
    }
    if (!CommitPass(*tx, kError)) {
        lost();
        return;
    }
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(done));
    if (!queue.empty()) {
        // The rest follows on the next ticks; the views learn of the change at the end.
        alphaCarry_ = hint & hint::kAlphasChanged;
        hint = onEntry;
        model_.MarkDirty(ModelCollection::Alphas);
    }
}

}  // namespace corvane
