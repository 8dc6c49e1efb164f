/*
 * Remembers, per integer key, the rowid of each row a table recordset sought and, where allowed,
 * the values of its bound members packed into numbers, one text buffer and a null mask. Keep notes
 * a row just read, LoadValues puts kept values back into the members, and Wrote and OwnWriteDone
 * follow the recordset's own updates. Kept values count only while their epoch is current and the
 * change stamps still match those noted, so any other write starts a new epoch and leaves older
 * values unused.
 */
#include "store/DaoRememberedRows.h"

#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "store/DaoValue.h"

namespace corvane {

void CDaoRememberedRows::Start(DaoChangeStamps& stamps, DaoTableStamp& table,
                               std::vector<CDaoFieldExchange::FieldRef> fields, bool valuesKept) {
    stamps_ = &stamps;
    table_ = &table;
    fields_ = std::move(fields);
    KeepValues(valuesKept);
}

void CDaoRememberedRows::KeepValues(bool valuesKept) {
    // Values are kept for at most 64 members, since the null mask and the written-column masks
    // hold one bit per binding.
    valuesKept_ = valuesKept && fields_.size() <= 64;
    Forget();
}

void CDaoRememberedRows::Forget() {
    rows_.clear();
    ++epoch_;
}

void CDaoRememberedRows::Forget(int64_t key) {
    rows_.erase(key);
}

int64_t CDaoRememberedRows::RowidOf(int64_t key) const {
    const auto row = rows_.find(key);
    return row != rows_.end() ? row->second.rowid : 0;
}

bool CDaoRememberedRows::ValuesCurrent() const {
    // Current only while neither the any-table stamp nor this table's write count has moved since
    // NoteStamps; before Start there are no stamps and nothing is current.
    return stamps_ != nullptr && atAnyTable_ == stamps_->AnyTable() && atTable_ == table_->writes;
}

void CDaoRememberedRows::NoteStamps() {
    atAnyTable_ = stamps_->AnyTable();
    atTable_ = table_->writes;
}

void CDaoRememberedRows::OwnWriteDone() {
    // Accepts exactly one more write on this table with no change anywhere else, which is what
    // Step adds for a statement stamped to the table that changed a single row; any other movement
    // leaves the values stale.
    if (stamps_ != nullptr && atAnyTable_ == stamps_->AnyTable() &&
        atTable_ + 1 == table_->writes) {
        NoteStamps();
    }
}

bool CDaoRememberedRows::LoadValues(int64_t key, int64_t& rowid) {
    if (!valuesKept_ || !ValuesCurrent()) {
        return false;
    }
    const auto row = rows_.find(key);
    // A row known only by its rowid, or kept in an earlier epoch, has no usable values: valuesAt 0
    // never matches, since the epoch starts at 1 and only grows.
    if (row == rows_.end() || row->second.valuesAt != epoch_) {
        return false;
    }
    Restore(row->second);
    rowid = row->second.rowid;
    return true;
}

void CDaoRememberedRows::Keep(int64_t key, int64_t rowid) {
    if (stamps_ == nullptr) {
        return;
    }
    // At kMostRows rows a new key clears them all, so the map never grows past that count; a key
    // already present just replaces its entry.
    if (rows_.size() >= kMostRows && !rows_.contains(key)) {
        rows_.clear();
    }
    Row& row = rows_[key];
    row.rowid = rowid;
    row.valuesAt = 0;
    if (!valuesKept_) {
        return;
    }
    if (!ValuesCurrent()) {
        ++epoch_;  // what was kept before may be out of date
        NoteStamps();
    }
    if (Capture(scratch_, row, ~uint64_t{0}, false)) {
        std::swap(row.numbers, scratch_.numbers);
        std::swap(row.texts, scratch_.texts);
        row.nulls = scratch_.nulls;
        row.valuesAt = epoch_;
    }
}

void CDaoRememberedRows::Wrote(int64_t key, uint64_t written) {
    if (!valuesKept_ || !ValuesCurrent()) {
        return;
    }
    const auto found = rows_.find(key);
    if (found == rows_.end() || found->second.valuesAt != epoch_) {
        return;
    }
    Row& row = found->second;
    row.valuesAt = 0;  // until the written values are in
    // Columns outside written keep the row's stored values; written ones take the members' values
    // as the file stores them.
    if (Capture(scratch_, row, written, true)) {
        std::swap(row.numbers, scratch_.numbers);
        std::swap(row.texts, scratch_.texts);
        row.nulls = scratch_.nulls;
        row.valuesAt = epoch_;
    }
}

bool CDaoRememberedRows::Capture(Row& to, const Row& from, uint64_t fromMembers,
                                 bool membersWritten) const {
    // Per binding, numbers holds the integer, the date's ticks, or for text the end of its text in
    // texts. For a text "ab", an integer 5 and a text "cde": numbers [2, 5, 5], texts "abcde".
    to.numbers.resize(fields_.size());
    to.texts.clear();
    to.nulls = 0;
    size_t fromTextStart = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const uint64_t bit = uint64_t{1} << i;
        const bool member = (fromMembers & bit) != 0;
        int64_t& number = to.numbers[i];
        if (!member) {
            to.nulls |= from.nulls & bit;
            number = from.numbers[i];
        }
        const bool kept = std::visit(
            [&](auto* f) {
                using Field = std::remove_pointer_t<decltype(f)>;
                if constexpr (std::is_same_v<Field, DaoText>) {
                    const size_t fromTextEnd =
                        from.numbers.empty() ? 0 : static_cast<size_t>(from.numbers[i]);
                    if (!member) {
                        to.texts.append(from.texts, fromTextStart, fromTextEnd - fromTextStart);
                    } else if (f->IsNull() || (membersWritten && f->Value().empty())) {
                        to.nulls |= bit;  // empty text is written as null
                    } else {
                        to.texts += f->Value();
                    }
                    fromTextStart = fromTextEnd;
                    // A null or empty text still records its end, equal to the previous one, so
                    // the next text's slice stays aligned.
                    number = static_cast<int64_t>(to.texts.size());
                } else if (member && f->IsNull()) {
                    to.nulls |= bit;
                    number = 0;
                } else if (member) {
                    // A written date goes through its stored text form; if that text does not
                    // parse back, the capture fails and the row keeps no values.
                    if constexpr (std::is_same_v<Field, DaoDate>) {
                        WallTime time = f->Value();
                        // Stored as local time to the second.
                        if (membersWritten && !ParseDaoDate(FormatDaoDate(time), time)) {
                            return false;
                        }
                        number = time.time_since_epoch().count();
                    } else {
                        number = static_cast<int64_t>(f->Value());
                    }
                }
                return true;
            },
            fields_[i]);
        if (!kept) {
            return false;
        }
    }
    return true;
}

void CDaoRememberedRows::Restore(const Row& row) const {
    size_t textStart = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const bool null = ((row.nulls >> i) & 1) != 0;
        const int64_t number = row.numbers[i];
        std::visit(
            [&](auto* f) {
                using Field = std::remove_pointer_t<decltype(f)>;
                if constexpr (std::is_same_v<Field, DaoText>) {
                    const auto end = static_cast<size_t>(number);
                    if (null) {
                        f->LoadNull();
                    } else {
                        f->LoadText(std::string_view(row.texts).substr(textStart, end - textStart));
                    }
                    textStart = end;
                } else if (null) {
                    f->LoadNull();
                } else if constexpr (std::is_same_v<Field, DaoDate>) {
                    f->Load(WallTime(WallTime::duration(number)));
                } else if constexpr (std::is_same_v<Field, DaoBool>) {
                    f->Load(number != 0);
                } else {
                    using Value = std::remove_cvref_t<decltype(f->Value())>;
                    f->Load(static_cast<Value>(number));
                }
            },
            fields_[i]);
    }
}

}  // namespace corvane
